#include "export/run_status.hpp"

namespace talvore::exports {

RunStatus run_status(model::OuterOutcome outcome) {
  switch (outcome) {
    case model::OuterOutcome::converged:
      return {"converged", "converged"};
    case model::OuterOutcome::qp_failed:
      return {"qp_iteration_limit", "a quadratic programme reached its iteration limit"};
    case model::OuterOutcome::limit_exceeded:
      return {"outer_iteration_limit", "the outer loop reached its iteration limit"};
  }
  return {"unknown", "ended in an unknown way"};
}

}  // namespace talvore::exports
