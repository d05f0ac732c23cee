/*
 * Solves a study in-process as the program does: the outer loop from the recipe's starting point,
 * lines discarded, results filled only on convergence.
 */
#include "system/solve.hpp"

#include "recordio/output_unit.hpp"
#include "system/recipe.hpp"

namespace talvore::testing {

SolvedStudy solve_study(const study::SystemStudy& s, system::HessianForm form) {
  SolvedStudy out;
  // Copied to the heap so the model's reference to it stays valid when the struct moves.
  out.study = std::make_unique<study::SystemStudy>(s);
  out.model = std::make_unique<system::SystemModel>(*out.study, form);
  recordio::OutputUnit report = recordio::OutputUnit::discarding(4);
  recordio::OutputUnit console = recordio::OutputUnit::discarding(-1);
  out.state.xext = system::starting_point(*out.model);
  out.outcome = system::system_outer_loop(*out.model, system::choose_settings(s.solver), out.state, report, console);
  if (out.outcome == sqp::OuterOutcome::converged) out.results = system::compute_results(*out.model, out.state);
  return out;
}

}  // namespace talvore::testing
