#pragma once
// The command line: the help, the version, and studies named as arguments,
// which run without the dialog. With no argument the program holds the
// dialog as it always did.

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "driver/dialog.hpp"

namespace talvore::driver {

/// What the arguments ask for.
struct CommandLine {
  enum class Action { dialog, help, version, studies, usage_error };
  Action action = Action::dialog;
  std::vector<std::string> names;  ///< studies: the study names, in order
  std::string unknown;             ///< usage_error: the option not understood
};

/// Reads the arguments (the program's own name excluded) from left to right:
/// the first of --help (or -h), --version and an unknown option decides;
/// otherwise every argument is a study name. After "--" every argument is a
/// name, even one that begins with '-'.
CommandLine parse_command_line(std::span<const char* const> arguments);

/// The two file names of a study named on the command line. A study file
/// (solve::is_study_file) is read as named, its report the name with .res
/// for .toml. Otherwise a trailing ".dad" is dropped; the folders of a path
/// are kept as written and the name in the last folder is taken as if typed
/// at the prompt (file_names_for): "dir/caso1" and "dir/caso1.dad" both read
/// dir/caso1.dad and write dir/caso1.res.
FileNames file_names_for_argument(const std::string& argument);

/// The program from its arguments: the dialog, the help, the version or
/// every named study in turn. Returns the exit status; with several names the
/// largest of theirs.
int run_command_line(std::span<const char* const> arguments, const char* version, std::FILE* console_in,
                     std::FILE* console_out, std::FILE* diagnostics);

}  // namespace talvore::driver
