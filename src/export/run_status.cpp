/*
 * Maps a run's outcome to a record name and a sentence for people; the history overload works out
 * how a QP failed from the last outer iteration and hands it to the outcome overload, the only
 * place that holds the texts.
 */
#include "export/run_status.hpp"

namespace talvore::exports {

RunStatus run_status(sqp::OuterOutcome outcome, QpFailure failure) {
  switch (outcome) {
    case sqp::OuterOutcome::converged:
      return {"converged", "converged"};
    case sqp::OuterOutcome::qp_failed:
      if (failure == QpFailure::index_not_a_number)
        return {"qp_not_a_number", "a quadratic programme stopped: its convergence index was not a number"};
      if (failure == QpFailure::not_finite)
        return {"qp_not_finite", "a quadratic programme gave results that are not finite numbers (infinite or NaN)"};
      return {"qp_iteration_limit", "a quadratic programme reached its iteration limit"};
    case sqp::OuterOutcome::limit_exceeded:
      return {"outer_iteration_limit", "the outer loop reached its iteration limit"};
  }
  // Reached only for a value outside the enumerators, since every case above returns.
  return {"unknown", "ended in an unknown way"};
}

RunStatus run_status(sqp::OuterOutcome outcome, const std::vector<sqp::OuterIteration>& history) {
  // With no history there is nothing to tell failures apart, so a QP failure is reported as the
  // iteration limit.
  if (history.empty()) return run_status(outcome, QpFailure::iteration_limit);
  const sqp::OuterIteration& last = history.back();
  // not_finite is tested before the index flag, so a last iteration with both set is reported as
  // not finite.
  return run_status(outcome, last.not_finite             ? QpFailure::not_finite
                             : last.qp_index_not_a_number ? QpFailure::index_not_a_number
                                                          : QpFailure::iteration_limit);
}

}  // namespace talvore::exports
