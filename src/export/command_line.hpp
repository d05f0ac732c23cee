#pragma once
// The command line of talvore-export:
//
//   talvore-export [--csv] [--json] [--html] [--text] [--decimal-comma] [--force] [-o DIR] NAME...
//   talvore-export --version
//
// Without --csv, --json, --html or --text the first three files are written.
// --decimal-comma writes the CSV with ';' between fields and ',' as the
// decimal point, for spreadsheets set to Portuguese and most of Europe. A file of an
// export's name is replaced only when it is an earlier export of that kind,
// or with --force. "--" ends the options (a NAME may then start with '-').

#include <string>
#include <vector>

namespace talvore::exports {

struct Options {
  bool csv = false;
  bool json = false;
  bool html = false;
  bool text = false;               ///< --text: NAME.txt, the planner's summary
  bool decimal_comma = false;      ///< --decimal-comma: the CSV with ';' separators and ',' decimals
  bool force = false;              ///< --force: replace a file of an export's name whatever it holds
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
