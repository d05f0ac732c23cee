#include "export/export_study.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "driver/diagnostics.hpp"
#include "driver/phases.hpp"
#include "export/csv_file.hpp"
#include "export/html_page.hpp"
#include "export/json_file.hpp"
#include "export/number_text.hpp"
#include "export/output_file.hpp"
#include "export/run_status.hpp"
#include "export/silent_solve.hpp"
#include "export/study_results.hpp"
#include "input/data_rejected.hpp"
#include "recordio/io_error.hpp"

namespace talvore::exports {
namespace {

constexpr std::string_view kDataExtension = ".dad";

struct Export {
  const char* extension;
  std::string (*text)(const StudyResults&);
};

// The summary's first part: the status, and the totals of a schedule.
std::string outcome_words(const StudyResults& r) {
  const std::string status(run_status(r.outcome, r.history).name);
  if (!r.converged()) return status + " (no schedule, no CSV)";
  return status + ", thermal cost " + rounded(r.thermal_cost) + " $, water value " + rounded(r.water_value) +
         " $/Hm3";
}

}  // namespace

StudyPaths study_paths(const std::string& typed, const std::string& output_folder) {
  StudyPaths p;
  p.name = typed;
  if (p.name.size() >= kDataExtension.size() &&
      p.name.compare(p.name.size() - kDataExtension.size(), kDataExtension.size(), kDataExtension) == 0)
    p.name.erase(p.name.size() - kDataExtension.size());
  p.data = p.name + std::string(kDataExtension);
  p.output = output_folder.empty()
                 ? p.name
                 : (std::filesystem::path(output_folder) / std::filesystem::path(p.name).filename()).string();
  return p;
}

int export_study(const std::string& typed, const Options& options, std::FILE* summary, std::FILE* diagnostics) {
  const StudyPaths paths = study_paths(typed, options.output_folder);
  driver::SolvedStudy study;
  try {
    solve_silently(paths.data, diagnostics, study);
  } catch (const recordio::IoError& e) {
    driver::print_diagnostic(diagnostics, e);
    std::fprintf(summary, "%s: not solved (exit status %d); nothing written\n", paths.name.c_str(), e.number);
    return e.number;
  } catch (const input::DataRejected& e) {
    driver::print_diagnostic(diagnostics, e);
    std::fprintf(summary, "%s: not solved (exit status %d); nothing written\n", paths.name.c_str(),
                 input::kRejectedStatus);
    return input::kRejectedStatus;
  }
  const StudyResults results = collect_results(paths.name, paths.data, study);
  int status = driver::exit_status(results.outcome);

  std::vector<Export> exports;
  if (options.csv && results.converged()) exports.push_back({".csv", csv_text});
  if (options.json) exports.push_back({".json", json_text});
  if (options.html) exports.push_back({".html", html_page});
  std::string written, failed;
  for (const Export& e : exports) {
    const std::string path = paths.output + e.extension;
    try {
      write_whole_file(path, e.text(results));
      written += " " + path;
    } catch (const WriteFailure& f) {
      std::fprintf(diagnostics, "talvore-export: cannot write %s: %s\n", f.path.c_str(), f.reason.c_str());
      failed += " " + path;
      status = std::max(status, recordio::error::write_failed);
    }
  }
  std::string line = paths.name + ": " + outcome_words(results);
  line += written.empty() ? "; nothing written" : "; wrote" + written;
  if (!failed.empty()) line += "; not written:" + failed;
  std::fprintf(summary, "%s\n", line.c_str());
  return status;
}

}  // namespace talvore::exports
