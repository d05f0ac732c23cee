/*
 * Carries one data-file study through its phases once its files are open. read_title writes the
 * banner. solve_study reads the data, prints the data check's warnings, builds the model and runs
 * the outer loop into a SolvedStudy. run_phases then writes the results report or blames the
 * warnings, and exit_status turns the loop's outcome into the process status.
 */
#include "driver/phases.hpp"

#include "input/read_data.hpp"
#include "model/data_check.hpp"
#include "model/results_report.hpp"
#include "recordio/layout.hpp"
#include "recordio/printable.hpp"
#include "recordio/progress_line.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::driver {

std::string read_title(recordio::InputUnit& data, recordio::OutputUnit& report) {
  static const recordio::Layout kBanner{
      "(/,/,80('-'),/,/,38X,'TALVORE',/,38X,7('='),/,/,20X,'Programacao Hidrotermica de Curto Prazo',/,/,80('-'),/,/,11X,A80,/,/)"};
  // The title buffer starts as kTitleLength blanks, a fixed-length field for input::read_title to
  // fill.
  std::string title(input::kTitleLength, ' ');
  input::read_title(data, title);
  recordio::write(report, kBanner, title);
  return title;
}

void solve_study(recordio::InputUnit& data, recordio::OutputUnit& report, recordio::OutputUnit& console,
                 const std::string& title, std::FILE* diagnostics, SolvedStudy& study) {
  // The title goes into the model data before read_data fills the rest of study.md.
  study.md.title = title;
  input::read_data(data, report, study.md);

  // Said before the solve, which may take long or fail without a word of why.
  study.warnings = model::check_data(study.md);
  for (const model::Finding& warning : study.warnings)
    std::fprintf(diagnostics, "talvore: warning: %s, file %s\n", model::message(warning).c_str(),
                 recordio::printable(data.name()).c_str());
  // Flushed so the warnings appear before a long or failing solve, even on a buffered stream.
  std::fflush(diagnostics);

  // The progress line of a long run, on a terminal's standard error; gone
  // however the solve ends.
  const recordio::progress::Run progress(data.name());
  model::build_model(study.md, study.model, report);
  study.outcome = model::outer_loop(study.md, study.model, study.state, report, console);
}

void blame_warnings(const SolvedStudy& study, const std::string& data_file, std::FILE* diagnostics) {
  // Nothing is said when the loop converged or when the check found nothing to blame.
  if (study.outcome == sqp::OuterOutcome::converged || study.warnings.empty()) return;
  // One warning reads "the warning above is", several read "the warnings above are".
  const bool one = study.warnings.size() == 1;
  std::fprintf(diagnostics, "talvore: warning: the run ended without a schedule: the %s above %s its likely cause, file %s\n",
               one ? "warning" : "warnings", one ? "is" : "are", recordio::printable(data_file).c_str());
}

sqp::OuterOutcome run_phases(recordio::InputUnit& data, recordio::OutputUnit& report,
                               recordio::OutputUnit& console, const std::string& title, std::FILE* diagnostics) {
  SolvedStudy study;
  solve_study(data, report, console, title, diagnostics, study);
  if (study.outcome == sqp::OuterOutcome::converged) {
    model::write_results_report(study.md, study.model, study.state, report);
  } else {
    blame_warnings(study, data.name(), diagnostics);
  }
  return study.outcome;
}

int exit_status(sqp::OuterOutcome outcome) {
  switch (outcome) {
    case sqp::OuterOutcome::converged: return 0;
    case sqp::OuterOutcome::qp_failed: return 2;
    case sqp::OuterOutcome::limit_exceeded: return 3;
  }
  // An outcome that matches none of the three cases falls through to 0.
  return 0;
}

}  // namespace talvore::driver
