#include "driver/phases.hpp"

#include "input/read_data.hpp"
#include "model/results_report.hpp"
#include "recordio/layout.hpp"
#include "recordio/read_statement.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::driver {

std::string read_title(recordio::InputUnit& data, recordio::OutputUnit& report) {
  static const recordio::Layout kTitleRecord{"(A80)"};
  static const recordio::Layout kBanner{
      "(/,/,80('-'),/,/,38X,'TALVORE',/,38X,7('='),/,/,20X,'Programacao Hidrotermica de Curto Prazo',/,/,80('-'),/,/,11X,A80,/,/)"};
  std::string title(input::kTitleLength, ' ');
  recordio::read(data, kTitleRecord, title);
  recordio::write(report, kBanner, title);
  return title;
}

void solve_study(recordio::InputUnit& data, recordio::OutputUnit& report, recordio::OutputUnit& console,
                 const std::string& title, SolvedStudy& study) {
  study.md.title = title;
  input::read_data(data, report, study.md);
  model::build_model(study.md, study.model, report);
  study.outcome = model::outer_loop(study.md, study.model, study.state, report, console);
}

model::OuterOutcome run_phases(recordio::InputUnit& data, recordio::OutputUnit& report,
                               recordio::OutputUnit& console, const std::string& title) {
  SolvedStudy study;
  solve_study(data, report, console, title, study);
  if (study.outcome == model::OuterOutcome::converged)
    model::write_results_report(study.md, study.model, study.state, report);
  return study.outcome;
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
