// talvore-export: the schedules of studies as CSV, JSON and a chart page,
// solved by the very code that writes talvore's report.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "driver/fpmode.hpp"
#include "export/command_line.hpp"
#include "export/export_study.hpp"
#include "recordio/io_error.hpp"

namespace {

// Beyond every status a study can end with (all below 100).
constexpr int kUsageStatus = 100;

}  // namespace

int main(int argc, char** argv) {
  using namespace talvore;
  driver::flush_denormals_to_zero();
  std::signal(SIGPIPE, SIG_IGN);  // a closed standard output is a write error, not the end of the process

  exports::Options options;
  try {
    options = exports::parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const exports::UsageError& e) {
    std::fprintf(stderr, "talvore-export: %s\n%s", e.message.c_str(), exports::usage_text());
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
      std::fprintf(stderr, "talvore-export: cannot create %s: %s\n", options.output_folder.c_str(),
                   error.message().c_str());
      return recordio::error::write_failed;
    }
  }

  int status = 0;
  for (const std::string& name : options.names) {
    status = std::max(status, exports::export_study(name, options, stdout, stderr));
    std::fflush(stdout);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "talvore-export: the summary could not be written to standard output\n");
    status = std::max(status, recordio::error::write_failed);
  }
  return status;
}
