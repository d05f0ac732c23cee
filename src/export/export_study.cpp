#include "export/export_study.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "export/export_kinds.hpp"
#include "export/findings_text.hpp"
#include "export/number_text.hpp"
#include "export/run_status.hpp"
#include "export/study_results.hpp"
#include "export/system_export.hpp"
#include "input/data_rejected.hpp"
#include "recordio/interruption.hpp"
#include "recordio/io_error.hpp"
#include "recordio/open_file.hpp"
#include "recordio/printable.hpp"
#include "recordio/refusal.hpp"
#include "recordio/whole_file.hpp"
#include "solve/diagnostics.hpp"
#include "solve/solve_study.hpp"
#include "solve/study_kind.hpp"
#include "study/study_error.hpp"

namespace talvore::exports {
namespace {

using recordio::printable;

// The summary's first part: the status, and the totals of a schedule; then
// the data check's findings, as the likely cause of a run that stopped.
std::string outcome_words(const StudyResults& r) {
  const std::string status(run_status(r.outcome, r.history).name);
  std::string words = r.converged() ? status + ", thermal cost " + rounded(r.thermal_cost) + " $, water value " +
                                          rounded(r.water_value) + " $/Hm3"
                                    : status + " (no schedule, no CSV)";
  if (!r.warnings.empty()) words += (r.converged() ? "; " : "; likely cause, ") + printable(findings_words(r.warnings));
  return words;
}

// The same for a system study: its thermal cost (a system has a water value
// per reservoir and interval, which its files give).
std::string outcome_words(const SystemExport& r) {
  const std::string status(run_status(r.outcome, r.history).name);
  std::string words = r.converged() ? status + ", thermal cost " + rounded(r.results.thermal_cost) + " $"
                                    : status + " (no schedule, no CSV)";
  if (!r.warnings.empty()) words += (r.converged() ? "; " : "; likely cause, ") + printable(system_findings_words(r));
  return words;
}

// Why a file of an export's name is not replaced; empty when it may be.
std::string refusal_to_replace(const std::string& path, const ExportKind& kind, bool force) {
  mode_t mode = 0;
  switch (existing_file(path, kind, mode)) {
    case Existing::nothing:
    case Existing::earlier_export:
    case Existing::folder:  // the rename fails, and says why
      return "";
    case Existing::not_regular:
      return recordio::not_a_regular_file("the file", path, mode) +
             ": it was left as it was and nothing was written in its place; remove or rename it and run again";
    case Existing::other_file:
      if (force) return "";
      return printable(path) + " is not a " + std::string(kind.words) +
             " written by talvore-export (it does not begin as they do): it was left as it was and nothing was "
             "written in its place; move it away, or " + std::string(recordio::kGiveForce);
  }
  return "";
}

// The files of a study, in the folder where they go: two studies whose files
// would be the same are told apart by it.
std::string output_identity(const std::string& output) {
  std::error_code ignored;
  const std::filesystem::path path(output.empty() ? "." : output);
  std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(path).parent_path(), ignored);
  return (folder / path.filename()).string();
}

}  // namespace

StudyPaths study_paths(const std::string& typed, const std::string& output_folder) {
  StudyPaths p;
  if (solve::is_study_file(typed)) {  // a study file is named whole
    p.kind = solve::StudyKind::study_file;
    p.name = solve::without_extension(typed, solve::kStudyFileExtension);
    p.data = typed;
  } else {
    p.name = solve::without_extension(typed, solve::kDataFileExtension);
    p.data = p.name + std::string(solve::kDataFileExtension);
  }
  p.output = output_folder.empty()
                 ? p.name
                 : (std::filesystem::path(output_folder) / std::filesystem::path(p.name).filename()).string();
  return p;
}

int export_study(const std::string& typed, const Options& options, std::FILE* summary, std::FILE* diagnostics,
                 ExportedNames& exported) {
  const StudyPaths paths = study_paths(typed, options.output_folder);
  const std::string shown_name = printable(paths.name);

  // Two studies of one run whose files have the same names (a/m and b/m with
  // -o out): the second would replace what the first just wrote.
  const std::string identity = output_identity(paths.output);
  if (const auto earlier = exported.find(identity); earlier != exported.end()) {
    std::fprintf(diagnostics,
                 "talvore-export: error: the files of %s would be those of %s, written just before (%s.*): %s was "
                 "not exported; export the two to different folders, or give them different names\n",
                 shown_name.c_str(), printable(earlier->second).c_str(), printable(paths.output).c_str(),
                 shown_name.c_str());
    std::fprintf(summary, "%s: not solved (exit status %d); nothing written\n", shown_name.c_str(),
                 recordio::kRefusedStatus);
    return recordio::kRefusedStatus;
  }

  // A data file's results, or a study file's.
  std::optional<StudyResults> results;
  std::optional<SystemExport> system;
  try {
    const solve::SolvedStudy solved = solve::solve_silently(paths.kind, paths.data, diagnostics);
    if (paths.kind == solve::StudyKind::study_file) {
      system.emplace(collect_system_export(paths.name, paths.data, solved));
    } else {
      results.emplace(collect_results(paths.name, paths.data, solved));
    }
  } catch (const study::StudyError& e) {
    std::fprintf(diagnostics, "talvore: error: %s\n", e.message().c_str());
    std::fprintf(summary, "%s: not solved (exit status %d); nothing written\n", shown_name.c_str(),
                 study::kStudyErrorStatus);
    return study::kStudyErrorStatus;
  } catch (const recordio::IoError& e) {
    solve::print_diagnostic(diagnostics, e);
    std::fprintf(summary, "%s: not solved (exit status %d); nothing written\n", shown_name.c_str(), e.number);
    return e.number;
  } catch (const input::DataRejected& e) {
    solve::print_diagnostic(diagnostics, e);
    std::fprintf(summary, "%s: not solved (exit status %d); nothing written\n", shown_name.c_str(),
                 input::kRejectedStatus);
    return input::kRejectedStatus;
  } catch (const recordio::Refusal& e) {
    std::fprintf(diagnostics, "talvore: error: %s\n", e.message.c_str());
    std::fprintf(summary, "%s: not solved (exit status %d); nothing written\n", shown_name.c_str(),
                 recordio::kRefusedStatus);
    return recordio::kRefusedStatus;
  } catch (const recordio::Interrupted& e) {
    std::fprintf(summary, "%s: interrupted (exit status %d); nothing written\n", shown_name.c_str(),
                 recordio::kInterruptedStatusBase + e.signal);
    return recordio::kInterruptedStatusBase + e.signal;
  }
  const bool converged = system ? system->converged() : results->converged();
  int status = solve::exit_status(system ? system->outcome : results->outcome);

  std::string written, failed;  // the files, each after a blank
  auto add = [](std::string& list, const std::string& path) {
    list += ' ';
    list += printable(path);
  };
  int interrupted = 0;
  for (const ExportKind& kind : export_kinds()) {
    if (!(options.*kind.wanted) || (kind.needs_schedule && !converged)) continue;
    const std::string path = paths.output + std::string(kind.extension);
    if (interrupted != 0) {
      add(failed, path);
      continue;
    }
    if (const std::string refusal = refusal_to_replace(path, kind, options.force); !refusal.empty()) {
      std::fprintf(diagnostics, "talvore-export: error: %s\n", refusal.c_str());
      add(failed, path);
      status = std::max(status, recordio::kRefusedStatus);
      continue;
    }
    try {
      recordio::write_whole_file(path, system ? kind.system_text(*system, options) : kind.text(*results, options));
      add(written, path);
    } catch (const recordio::WriteFailure& f) {
      std::fprintf(diagnostics, "talvore-export: cannot write %s: %s\n", printable(f.path).c_str(), f.reason.c_str());
      add(failed, path);
      status = std::max(status, recordio::error::write_failed);
    } catch (const recordio::Interrupted& e) {
      interrupted = e.signal;
      add(failed, path);
    }
  }
  if (!written.empty() || !failed.empty()) exported.emplace(identity, paths.name);
  std::string line = shown_name + ": ";
  if (interrupted != 0) {
    status = recordio::kInterruptedStatusBase + interrupted;
    line += "interrupted (exit status " + std::to_string(status) + ")";
  } else {
    line += system ? outcome_words(*system) : outcome_words(*results);
  }
  line += written.empty() ? "; nothing written" : "; wrote" + written;
  if (!failed.empty()) line += "; not written:" + failed;
  std::fprintf(summary, "%s\n", line.c_str());
  return status;
}

}  // namespace talvore::exports
