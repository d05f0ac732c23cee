#include "driver/phases.hpp"

#include "input/model_data.hpp"
#include "input/read_data.hpp"
#include "model/model.hpp"
#include "model/outer_loop.hpp"
#include "model/results_report.hpp"

namespace talvore::driver {

void run_phases(recordio::InputUnit& data, recordio::OutputUnit& report, recordio::OutputUnit& console,
                const std::string& title) {
  input::ModelData md;
  md.title = title;
  input::read_data(data, report, md);

  model::Model model;
  model::build_model(md, model, report);

  model::OuterState state;
  if (model::outer_loop(md, model, state, report, console) == model::OuterOutcome::converged) {
    model::write_results_report(md, model, state, report);
  }
}

}  // namespace talvore::driver
