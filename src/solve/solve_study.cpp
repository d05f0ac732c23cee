/*
 * Solves a study of either kind and keeps what the report and exit status need. A data file is
 * read through its input unit, checked, built into a model and solved. A study file is read whole
 * and checked before its units open, then echoed and solved, and its results are computed after
 * the progress line is gone. Both routes print the check's warnings before the solve starts.
 * solve_study adds the closing blame when the run did not converge after warnings. SilentUnits
 * gives the export the same route with the report and console discarded.
 */
#include "solve/solve_study.hpp"

#include <cerrno>
#include <optional>
#include <utility>

#include "input/read_data.hpp"
#include "model/results_report.hpp"
#include "recordio/layout.hpp"
#include "recordio/open_file.hpp"
#include "recordio/progress_line.hpp"
#include "recordio/units.hpp"
#include "recordio/write_statement.hpp"
#include "solve/diagnostics.hpp"
#include "study/check_study.hpp"
#include "study/read_study.hpp"
#include "system/report.hpp"

namespace talvore::solve {
namespace {

// Reads the title record and writes the report's banner with it.
void read_title(recordio::InputUnit& data, recordio::OutputUnit& report, std::string& title) {
  static const recordio::Layout kBanner{
      "(/,/,80('-'),/,/,38X,'TALVORE',/,38X,7('='),/,/,20X,'Programacao Hidrotermica de Curto Prazo',/,/,80('-'),/,/,11X,A80,/,/)"};
  input::read_title(data, title);
  recordio::write(report, kBanner, title);
}

// units.open comes first, because data() and report() are only used after it.
void solve_data_file(const std::string& path, StudyUnits& units, std::FILE* diagnostics, SolvedStudy& solved) {
  units.open(path);
  recordio::InputUnit& data = units.data();
  recordio::OutputUnit& report = units.report();
  solved.data_file = std::make_unique<DataFileSolution>();
  DataFileSolution& s = *solved.data_file;
  // The title record is read first, so the banner heads the report before anything read_data
  // writes.
  read_title(data, report, s.md.title);
  input::read_data(data, report, s.md);

  // The check runs on the whole data once read_data has filled s.md; its findings are kept in
  // s.warnings for the closing blame.
  s.warnings = model::check_data(s.md);
  std::vector<std::string> lines;
  for (const model::Finding& warning : s.warnings) lines.push_back(model::message(warning));
  print_warnings(diagnostics, lines, data.name());

  // The progress line of a long run, on a terminal's standard error; gone
  // however the solve ends.
  const recordio::progress::Run progress(data.name());
  model::build_model(s.md, s.model, report);
  solved.outcome = model::outer_loop(s.md, s.model, s.state, report, units.console());
}

void solve_study_file(const std::string& path, StudyUnits& units, std::FILE* diagnostics, SolvedStudy& solved) {
  // A missing study file is reported like an unopened data file, with the data file's unit number
  // and ENOENT, before read_study is tried.
  if (!recordio::file_exists(path)) throw recordio::file_not_opened(recordio::unit::data_file, path, ENOENT);
  study::SystemStudy read = study::read_study(path);
  std::vector<std::string> warnings = study::check_study(read);
  print_warnings(diagnostics, warnings, path);

  // The units open only after the study has been read and checked.
  units.open(path);
  recordio::OutputUnit& report = units.report();
  // `read` and `warnings` are moved into the solution and are not used after this line.
  solved.system = std::make_unique<SystemSolution>(std::move(read), std::move(warnings));
  SystemSolution& s = *solved.system;
  system::write_study_echo(s.model, s.settings, s.state.xext, report);
  {
    // The progress line of a long run, as for a data file; gone before the
    // results are written.
    const recordio::progress::Run progress(path);
    solved.outcome = system::system_outer_loop(s.model, s.settings, s.state, report, units.console());
  }
  s.results = system::compute_results(s.model, s.state);
}

// talvore-export's units: the study opened as talvore opens it, the report
// and the console discarding their lines.
class SilentUnits : public StudyUnits {
 public:
  // The discarding units keep the report and console unit numbers that talvore uses.
  SilentUnits()
      : report_(recordio::OutputUnit::discarding(recordio::unit::report)),
        console_(recordio::OutputUnit::discarding(recordio::unit::console_out)) {}
  // The input unit is built only when open is called; emplace replaces any earlier one.
  void open(const std::string& path) override { data_.emplace(recordio::unit::data_file, path); }
  recordio::InputUnit& data() override { return *data_; }
  recordio::OutputUnit& report() override { return report_; }
  recordio::OutputUnit& console() override { return console_; }

 private:
  std::optional<recordio::InputUnit> data_;
  recordio::OutputUnit report_;
  recordio::OutputUnit console_;
};

}  // namespace

SystemSolution::SystemSolution(study::SystemStudy read, std::vector<std::string> check_lines)
    : study(std::move(read)),
      warnings(std::move(check_lines)),
      model(study, system::kRecipeHessian),
      settings(system::choose_settings(study.solver)) {
  state.xext = system::starting_point(model);
}

SolvedStudy solve_study(StudyKind kind, const std::string& path, StudyUnits& units, std::FILE* diagnostics) {
  SolvedStudy solved;
  solved.kind = kind;
  if (kind == StudyKind::data_file) {
    solve_data_file(path, units, diagnostics, solved);
  } else {
    solve_study_file(path, units, diagnostics, solved);
  }
  // Only the solution of the given kind is filled, so the warning count comes from that one.
  const std::size_t warnings = kind == StudyKind::data_file ? solved.data_file->warnings.size()
                                                            : solved.system->warnings.size();
  // The blame line is written only for a run without convergence that had at least one warning.
  if (!solved.converged() && warnings > 0) blame_warnings(diagnostics, warnings, path);
  return solved;
}

SolvedStudy solve_silently(StudyKind kind, const std::string& path, std::FILE* diagnostics) {
  SilentUnits units;
  return solve_study(kind, path, units, diagnostics);
}

void write_results_report(const SolvedStudy& solved, recordio::OutputUnit& report) {
  // The renderer is chosen by which solution is present; when data_file is empty, system is used.
  if (solved.data_file) {
    const DataFileSolution& s = *solved.data_file;
    model::write_results_report(s.md, s.model, s.state, report);
  } else {
    const SystemSolution& s = *solved.system;
    system::write_system_results(s.model, s.settings, s.state, s.results, report);
  }
}

int exit_status(sqp::OuterOutcome outcome) {
  switch (outcome) {
    case sqp::OuterOutcome::converged: return 0;
    case sqp::OuterOutcome::qp_failed: return 2;
    case sqp::OuterOutcome::limit_exceeded: return 3;
  }
  // Reached only by a value outside the three enumerators, which exits with 0.
  return 0;
}

}  // namespace talvore::solve
