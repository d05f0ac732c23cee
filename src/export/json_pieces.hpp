#pragma once
// The parts of a run record that a data file's and a study file's records
// share: the outer iterations and the middle of a long run left out of them.

#include <nlohmann/json.hpp>
#include <vector>

#include "model/outer_loop.hpp"

namespace talvore::exports {

using Json = nlohmann::ordered_json;

/// One object per outer iteration: its number, QP iterations, whether the QP converged, the step norm.
Json iterations_json(const std::vector<model::OuterIteration>& history);

/// The middle of a long run, which the record sums up instead of listing; null when nothing was left out.
Json left_out_json(const model::LeftOutIterations& out);

}  // namespace talvore::exports
