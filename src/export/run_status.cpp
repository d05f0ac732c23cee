#include "export/run_status.hpp"

namespace talvore::exports {

RunStatus run_status(model::OuterOutcome outcome, bool index_not_a_number) {
  switch (outcome) {
    case model::OuterOutcome::converged:
      return {"converged", "converged"};
    case model::OuterOutcome::qp_failed:
      if (index_not_a_number)
        return {"qp_not_a_number", "a quadratic programme stopped: its convergence index was not a number"};
      return {"qp_iteration_limit", "a quadratic programme reached its iteration limit"};
    case model::OuterOutcome::limit_exceeded:
      return {"outer_iteration_limit", "the outer loop reached its iteration limit"};
  }
  return {"unknown", "ended in an unknown way"};
}

RunStatus run_status(model::OuterOutcome outcome, const std::vector<model::OuterIteration>& history) {
  return run_status(outcome, !history.empty() && history.back().qp_index_not_a_number);
}

}  // namespace talvore::exports
