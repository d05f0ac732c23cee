#include "driver/phases.hpp"

#include <vector>

#include "input/model_data.hpp"
#include "input/read_data.hpp"
#include "model/data_check.hpp"
#include "model/model.hpp"
#include "model/outer_loop.hpp"
#include "model/results_report.hpp"

namespace talvore::driver {

model::OuterOutcome run_phases(recordio::InputUnit& data, recordio::OutputUnit& report,
                               recordio::OutputUnit& console, const std::string& title, std::FILE* diagnostics) {
  input::ModelData md;
  md.title = title;
  input::read_data(data, report, md);

  // Said before the solve, which may take long or fail without a word of why.
  const std::vector<std::string> warnings = model::check_data(md);
  for (const std::string& warning : warnings)
    std::fprintf(diagnostics, "talvore: warning: %s, file %s\n", warning.c_str(), data.name().c_str());
  std::fflush(diagnostics);

  model::Model model;
  model::build_model(md, model, report);

  model::OuterState state;
  const model::OuterOutcome outcome = model::outer_loop(md, model, state, report, console);
  if (outcome == model::OuterOutcome::converged) {
    model::write_results_report(md, model, state, report);
  } else if (!warnings.empty()) {
    std::fprintf(diagnostics, "talvore: warning: the run ended without a schedule: the %s above %s its likely cause, file %s\n",
                 warnings.size() == 1 ? "warning" : "warnings", warnings.size() == 1 ? "is" : "are",
                 data.name().c_str());
  }
  return outcome;
}

int exit_status(model::OuterOutcome outcome) {
  switch (outcome) {
    case model::OuterOutcome::converged: return 0;
    case model::OuterOutcome::qp_failed: return 2;
    case model::OuterOutcome::limit_exceeded: return 3;
  }
  return 0;
}

}  // namespace talvore::driver
