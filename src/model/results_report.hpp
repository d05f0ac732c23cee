#pragma once
// The results report of a converged run: the converged variables, the unit
// functions in data-file units, the schedule per interval and the totals.

#include "input/model_data.hpp"
#include "model/model.hpp"
#include "model/outer_loop.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::model {

/// Whether every number the results report would print is finite: the
/// converged point, its duals, the unit functions, the schedule and its
/// totals. A run whose results are not is no solution (the outer loop ends
/// it as a QP failure).
bool results_are_finite(const input::ModelData& md, const Model& model, const OuterState& state);

void write_results_report(const input::ModelData& md, const Model& model, const OuterState& state,
                          recordio::OutputUnit& report);

}  // namespace talvore::model
