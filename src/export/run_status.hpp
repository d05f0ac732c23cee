#pragma once
// How a study's run ended, in the words of the exports: the one place that
// names each outcome of the outer loop.

#include <string_view>
#include <vector>

#include "sqp/outer_state.hpp"

namespace talvore::exports {

struct RunStatus {
  std::string_view name;   ///< the status field of the run record, e.g. "converged"
  std::string_view words;  ///< what happened, in plain words, for the page
};

/// How the QP that ended a run without a schedule failed.
enum class QpFailure { iteration_limit, index_not_a_number, not_finite };

/// `failure` is only read when the outcome is a QP failure.
RunStatus run_status(sqp::OuterOutcome outcome, QpFailure failure);

/// The status of a study's run, from its outcome and its last outer iteration.
RunStatus run_status(sqp::OuterOutcome outcome, const std::vector<sqp::OuterIteration>& history);

}  // namespace talvore::exports
