#include "driver/system_run.hpp"

#include <string_view>

#include "driver/phases.hpp"
#include "recordio/printable.hpp"
#include "recordio/progress_line.hpp"
#include "recordio/units.hpp"
#include "study/check_study.hpp"
#include "study/read_study.hpp"
#include "system/outer_loop.hpp"
#include "system/recipe.hpp"
#include "system/report.hpp"
#include "system/results.hpp"

namespace talvore::driver {
namespace {

constexpr std::string_view kStudyExtension = ".toml";

// The form of the Hessian: its diagonal, the fastest of the three on the
// generated systems and the course's examples (bench/system.sh).
constexpr system::HessianForm kHessian = system::HessianForm::diagonal;

}  // namespace

FileNames system_file_names(const std::string& argument) {
  std::string base = argument;
  if (base.size() >= kStudyExtension.size() &&
      base.compare(base.size() - kStudyExtension.size(), kStudyExtension.size(), kStudyExtension) == 0) {
    base.resize(base.size() - kStudyExtension.size());
  }
  return {argument, base + ".res"};
}

int run_system_study(Units& units, const FileNames& names, std::FILE* diagnostics) {
  const study::SystemStudy s = study::read_study(names.data);
  const std::vector<std::string> warnings = study::check_study(s);
  for (const std::string& warning : warnings)
    std::fprintf(diagnostics, "talvore: warning: %s, file %s\n", warning.c_str(),
                 recordio::printable(names.data).c_str());
  std::fflush(diagnostics);

  // The study stays open as the data file does: the report can then be
  // neither the study itself nor a file another run is writing.
  units.data.emplace(recordio::unit::data_file, names.data);
  units.report.emplace(recordio::unit::report, names.report, *units.data);
  recordio::OutputUnit& report = *units.report;

  const system::SystemModel model(s, kHessian);
  const system::SystemSettings settings = system::choose_settings(s.solver);
  system::SystemState state;
  state.xext = system::starting_point(model);
  system::write_study_echo(model, settings, state.xext, report);
  sqp::OuterOutcome outcome;
  {
    // The progress line of a long run, as for a data file; gone before the
    // results are written.
    const recordio::progress::Run progress(names.data);
    outcome = system::system_outer_loop(model, settings, state, report, units.console);
  }
  if (outcome == sqp::OuterOutcome::converged) {
    system::write_system_results(model, settings, state, system::compute_results(model, state), report);
  } else if (!warnings.empty()) {
    const bool one = warnings.size() == 1;
    std::fprintf(diagnostics,
                 "talvore: warning: the run ended without a schedule: the %s above %s its likely cause, file %s\n",
                 one ? "warning" : "warnings", one ? "is" : "are", recordio::printable(names.data).c_str());
  }
  return exit_status(outcome);
}

}  // namespace talvore::driver
