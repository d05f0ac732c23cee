#pragma once
// A system study's side of the outer loop (sqp/outer_loop.hpp), around the
// operating point xext:
//
//   every QP        built at xext (programme.hpp), solved with the
//                   predictor-corrector over the banded factor; its Hessian
//                   weighted by the previous QP's duals, the first by the
//                   recipe's estimated duals; the first started by the
//                   recipe (recipe.hpp), every later one where the previous
//                   one ended; each solved to what its step needs
//                   (qp_tolerance)
//   converged       when the step's largest component is at most epsext on a
//                   QP solved to epsln itself (final_accuracy); unlike a data
//                   file's loop, the converging step is taken too: the point
//                   is then as close to the fixed point as the QP's duals
//                   are, which belong to the stepped point
//   otherwise       the full step
//   the report      each outer iteration under its number; from trace level
//                   2 the QP's lower bounds, cost vectors and losses, its
//                   solution, duals and dual slacks (also of a QP that failed)
//                   and the new point; "laco" for the data file's "la\xe7o"
//                   (the report is in UTF-8)

#include <vector>

#include "recordio/output_unit.hpp"
#include "sqp/outer_state.hpp"
#include "system/model.hpp"
#include "system/recipe.hpp"

namespace talvore::system {

/// What the loop leaves behind: the loop's state and the point.
struct SystemState : sqp::OuterState {
  std::vector<double> xext;  ///< the operating point, per unit: the converged point at the end (its step taken)
};

/// Runs the loop from state.xext (the starting point). Throws
/// recordio::Interrupted at the start of an outer iteration or of a Newton
/// step when the user interrupted the run.
sqp::OuterOutcome system_outer_loop(const SystemModel& model, const SystemSettings& settings, SystemState& state,
                                    recordio::OutputUnit& report, recordio::OutputUnit& console);

}  // namespace talvore::system
