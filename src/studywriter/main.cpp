// talvore-study: writes a complete data file (NAME.dad) for a study described
// by its physical data alone, or with --toml the study file (NAME.toml) of a
// data file. See docs/data-file.md, "Writing a study with talvore-study".
//
//   talvore-study [--force] DESCRIPTION [OUTPUT.dad]
//   talvore-study --toml [--force] DATA.dad [OUTPUT.toml]
//   talvore-study --version
//
// Exit status 0 when the file is written, 1 when the study is refused or the
// file exists (without --force) or is not a regular file, 2 for a usage
// error, 38 when a write is refused, 41 when memory runs out, 130 and 143
// when interrupted (tool_run.hpp).

#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "recordio/interruption.hpp"
#include "recordio/out_of_memory.hpp"
#include "recordio/printable.hpp"
#include "studywriter/tool_run.hpp"

namespace {

// Memory can run out before main, while the libraries' static layouts are
// made: from the very start the program then ends with status 41 and its
// line, not by SIGABRT.
[[gnu::constructor(101)]] void end_with_status_41_from_the_start() {
  talvore::recordio::end_with_status_41_when_memory_runs_out("talvore-study");
}

constexpr const char* kUsage =
    "usage: talvore-study [--force] DESCRIPTION [OUTPUT.dad]\n"
    "       talvore-study --toml [--force] DATA.dad [OUTPUT.toml]\n"
    "       talvore-study --version\n";

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  talvore::recordio::handle_signals();
  bool force = false;
  bool toml = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--force") {
      force = true;
    } else if (arg == "--toml") {
      toml = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "talvore-study " TALVORE_VERSION "\n" << std::flush;
      return std::cout ? 0 : 1;
    } else if (arg.starts_with("-") && arg != "-") {
      std::cerr << "talvore-study: " << talvore::recordio::unknown_option(arg) << "\n" << kUsage;
      return talvore::studywriter::kUsageStatus;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty() || paths.size() > 2) {
    std::cerr << kUsage;
    return talvore::studywriter::kUsageStatus;
  }
  namespace fs = std::filesystem;
  const fs::path input = paths[0];
  const fs::path output =
      paths.size() == 2 ? fs::path(paths[1]) : fs::path(input).replace_extension(toml ? ".toml" : ".dad");
  using talvore::studywriter::Writes;
  return talvore::studywriter::run_study_writer(input, output, force, stdout, stderr,
                                                toml ? Writes::study_file : Writes::data_file);
}
