#include "driver/phases.hpp"

#include "input/model_data.hpp"
#include "input/read_data.hpp"
#include "model/model.hpp"
#include "model/outer_loop.hpp"
#include "model/results_report.hpp"

namespace talvore::driver {

model::OuterOutcome run_phases(recordio::InputUnit& data, recordio::OutputUnit& report,
                               recordio::OutputUnit& console, const std::string& title) {
  input::ModelData md;
  md.title = title;
  input::read_data(data, report, md);

  model::Model model;
  model::build_model(md, model, report);

  model::OuterState state;
  const model::OuterOutcome outcome = model::outer_loop(md, model, state, report, console);
  if (outcome == model::OuterOutcome::converged) model::write_results_report(md, model, state, report);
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
