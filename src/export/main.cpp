// talvore-export: the schedules of studies as CSV, JSON and a chart page,
// solved by the very code that writes talvore's report.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "export/command_line.hpp"
#include "export/export_study.hpp"
#include "recordio/interruption.hpp"
#include "recordio/io_error.hpp"
#include "recordio/out_of_memory.hpp"
#include "recordio/printable.hpp"
#include "recordio/progress_line.hpp"
#include "solve/fpmode.hpp"

namespace {

// Memory can run out before main, while the libraries' static layouts are
// made: from the very start the program then ends with status 41 and its
// line, not by SIGABRT.
[[gnu::constructor(101)]] void end_with_status_41_from_the_start() {
  talvore::recordio::end_with_status_41_when_memory_runs_out("talvore-export");
}

// Beyond every status a study can end with (all below 100).
constexpr int kUsageStatus = 100;
constexpr const char* kProgram = "talvore-export";

int export_all(const talvore::exports::Options& options) {
  using namespace talvore;
  int status = 0;
  exports::ExportedNames exported;
  for (const std::string& name : options.names) {
    status = std::max(status, exports::export_study(name, options, stdout, stderr, exported));
    std::fflush(stdout);
    if (const int signal = recordio::pending_interrupt(); signal != 0) {
      std::fprintf(stderr, "%s: interrupted (signal %d): no more files were written\n", kProgram, signal);
      return recordio::kInterruptedStatusBase + signal;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace talvore;
  solve::flush_denormals_to_zero();
  std::signal(SIGPIPE, SIG_IGN);  // a closed standard output is a write error, not the end of the process
  // Ctrl-C and kill end the run at its next safe point, a file-size limit
  // refuses the write: a temporary file is never left behind.
  recordio::handle_signals();
  recordio::progress::show_on_terminal(stderr, kProgram);

  exports::Options options;
  try {
    options = exports::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const exports::UsageError& e) {
    std::fprintf(stderr, "%s: %s\n%s", kProgram, recordio::printable(e.message).c_str(), exports::usage_text());
    return kUsageStatus;
  }
  if (options.help) {
    std::fputs(exports::usage_text(), stdout);
    return std::fflush(stdout) == 0 ? 0 : recordio::error::write_failed;
  }
  if (options.version) {
    std::fputs("talvore-export " TALVORE_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : recordio::error::write_failed;
  }
  if (!options.output_folder.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.output_folder, error);
    if (error) {
      std::fprintf(stderr, "%s: cannot create %s: %s\n", kProgram, recordio::printable(options.output_folder).c_str(),
                   error.message().c_str());
      return recordio::error::write_failed;
    }
  }

  int status = 0;
  try {
    status = export_all(options);
  } catch (const std::bad_alloc&) {  // the file being made is not written; those written stay whole
    recordio::print_out_of_memory(stderr, kProgram);
    return recordio::error::out_of_memory;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: the summary could not be written to standard output\n", kProgram);
    status = std::max(status, recordio::error::write_failed);
  }
  return status;
}
