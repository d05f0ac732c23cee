#pragma once
// The command line of talvore-export:
//
//   talvore-export [--csv] [--json] [--html] [-o DIR] NAME...
//   talvore-export --version
//
// Without --csv, --json or --html all three files are written. "--" ends
// the options (a NAME may then start with '-').

#include <string>
#include <vector>

namespace talvore::exports {

struct Options {
  bool csv = false;
  bool json = false;
  bool html = false;
  std::string output_folder;       ///< -o DIR; empty: each study's files beside its data file
  std::vector<std::string> names;  ///< base names of the studies, in order
  bool help = false;               ///< -h or --help: print the usage and stop
  bool version = false;            ///< --version: print the program's version and stop
};

/// A command line that cannot be run: the message says why.
struct UsageError {
  std::string message;
};

/// Reads the arguments after the program's name. Throws UsageError.
Options parse_command_line(const std::vector<std::string>& arguments);

/// The usage text, ending with a line feed.
const char* usage_text();

}  // namespace talvore::exports
