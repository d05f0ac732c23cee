/*
 * Turns the program's arguments into one action and carries it out. parse_command_line picks help,
 * version, a usage error or a list of studies; file_names_for_argument maps each study name to its
 * data and report files; run_command_line runs them through run_program. Help and version text go
 * to the console stream through print, which turns a failed write into an error status. A usage
 * error goes to the diagnostics stream with status 1. Several studies run in argument order, and
 * the command returns the largest status unless an interruption stops it early.
 */
#include "driver/command_line.hpp"

#include <algorithm>
#include <string_view>

#include "driver/interrupt.hpp"
#include "driver/run.hpp"
#include "recordio/io_error.hpp"
#include "recordio/printable.hpp"
#include "recordio/units.hpp"
#include "solve/study_kind.hpp"

namespace talvore::driver {
namespace {

constexpr int kUsageError = 1;  ///< exit status of an argument not understood

constexpr const char kUsage[] =
    "Usage: talvore              asks for the study's base name at a prompt\n"
    "       talvore NAME...      runs each study NAME without the dialog\n"
    "       talvore NAME.toml    runs the system study of a study file\n"
    "       talvore --help       prints this help\n"
    "       talvore --version    prints the version\n";

constexpr const char kAbout[] =
    "\n"
    "TALVORE schedules one thermal and one hydro unit over a short horizon: the\n"
    "cheapest thermal schedule that serves the load of every interval plus the\n"
    "transmission losses and turbines a target volume of water, found by\n"
    "sequential quadratic programming.\n"
    "\n"
    "A study NAME is read from NAME.dad and its report written to NAME.res next\n"
    "to it (NAME may be a path; a trailing .dad is accepted). A study file\n"
    "NAME.toml describes a system of several thermal units and hydro plants with\n"
    "reservoirs (docs/study-file.md); its report is NAME.res too. The console shows\n"
    "one line per quadratic programme and the outcome; warnings about the data\n"
    "and errors go to standard error.\n"
    "\n"
    "Exit status: 0 a schedule was found, or the user declined at the prompt;\n"
    "2 a quadratic programme stopped without converging; 3 the outer iteration\n"
    "limit was reached; 1 rejected data or a usage error; 24, 29, 38, 64 the\n"
    "input or output error of that number. With several names, the largest.\n"
    "\n"
    "Writing a study and reading its report: docs/data-file.md and\n"
    "docs/report.md in the program's sources.\n";

// Writes `text` to the console stream; a refused write is error 38, as for
// every other console line.
int print(std::FILE* console_out, std::FILE* diagnostics, const std::string& text) {
  std::fputs(text.c_str(), console_out);
  // Both the flush result and the stream's error flag are tested, so a failure left by the earlier
  // fputs is still caught; a write that succeeds returns status 0.
  if (std::fflush(console_out) == 0 && !std::ferror(console_out)) return 0;
  const recordio::IoError refused{recordio::error::write_failed, recordio::unit::console_out, "stdout", ""};
  std::fprintf(diagnostics, "talvore: severe (%d): %s\n", refused.number, refused.message().c_str());
  return refused.number;
}

}  // namespace

CommandLine parse_command_line(std::span<const char* const> arguments) {
  CommandLine line;
  bool options_end = false;
  for (const char* argument : arguments) {
    const std::string_view a(argument);
    // A lone "-" also counts as an option here and ends as a usage error. After "--", every
    // argument, dash or not, is a study name, so {"--", "-x"} runs a study named -x.
    if (!options_end && !a.empty() && a.front() == '-') {
      if (a == "--") {
        options_end = true;
        continue;
      }
      line.action = a == "--help" || a == "-h"  ? CommandLine::Action::help
                    : a == "--version"          ? CommandLine::Action::version
                                                : CommandLine::Action::usage_error;
      if (line.action == CommandLine::Action::usage_error) line.unknown = a;
      // The first option decides the whole command: names gathered before it are dropped and later
      // arguments are never looked at, so {"a", "--help"} only prints help.
      line.names.clear();
      return line;
    }
    line.names.emplace_back(a);
  }
  if (!line.names.empty()) line.action = CommandLine::Action::studies;
  return line;
}

// A study file keeps its own path as the data name and gets the report beside it, with .res in
// place of its extension; any other argument loses a trailing data-file extension first.
FileNames file_names_for_argument(const std::string& argument) {
  if (solve::is_study_file(argument))
    return {argument, solve::without_extension(argument, solve::kStudyFileExtension) + ".res",
            solve::StudyKind::study_file};
  const std::string name = solve::without_extension(argument, solve::kDataFileExtension);
  const std::size_t slash = name.rfind('/');
  // The folder part, up to and including the last slash, is set aside so file_names_for sees only
  // the base name, then put back in front of both names; runs/case.dad gives folder runs/ and base
  // case.
  const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
  const FileNames in_folder = file_names_for(name.substr(folder.size()));
  return {folder + in_folder.data, folder + in_folder.report};
}

int run_command_line(std::span<const char* const> arguments, const char* version, std::FILE* console_in,
                     std::FILE* console_out, std::FILE* diagnostics) {
  const CommandLine line = parse_command_line(arguments);
  switch (line.action) {
    case CommandLine::Action::dialog: return run_program(console_in, console_out, diagnostics);
    case CommandLine::Action::help: return print(console_out, diagnostics, std::string(kUsage) + kAbout);
    case CommandLine::Action::version: return print(console_out, diagnostics, std::string("talvore ") + version + "\n");
    case CommandLine::Action::usage_error:
      // The unknown option is passed through recordio::unknown_option before printing, and the
      // usage text follows it on the diagnostics stream.
      std::fprintf(diagnostics, "talvore: %s\n%s", recordio::unknown_option(line.unknown).c_str(), kUsage);
      return kUsageError;
    case CommandLine::Action::studies: break;
  }
  // Statuses are combined by maximum, so studies ending 0, 3 and 2 make the command return 3.
  int worst = 0;
  for (const std::string& name : line.names) {
    const int status = run_program(console_in, console_out, diagnostics, file_names_for_argument(name));
    // An interruption ends the whole command, not only the study it met.
    if (status > kInterruptedStatusBase) return status;
    worst = std::max(worst, status);
  }
  return worst;
}

}  // namespace talvore::driver
