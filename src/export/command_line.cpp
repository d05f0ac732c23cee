/*
 * Turns talvore-export's argument list into Options in one left-to-right pass, and supplies the
 * usage text printed for help. Any argument that does not start with '-', and a lone "-", is a
 * study name; after "--" every argument is a name. An unknown option, "-o" without a folder, or no
 * name at all (unless help or version was asked) throws UsageError with the reason.
 */
#include "export/command_line.hpp"

#include "recordio/printable.hpp"

namespace talvore::exports {

const char* usage_text() {
  return "usage: talvore-export [--csv] [--json] [--html] [--text] [--decimal-comma]\n"
         "                      [--force] [-o DIR] NAME...\n"
         "Solves NAME.dad, or a system's study file NAME.toml, as talvore does,\n"
         "silently, and writes NAME.csv (the schedule),\n"
         "NAME.json (the run record) and NAME.html (a page with charts); all three\n"
         "unless some are named. --text writes NAME.txt, a plain-text summary.\n"
         "--decimal-comma writes the CSV with ';' separators and ',' decimals.\n"
         "-o DIR puts the files in DIR instead of beside the data.\n"
         "A file of those names is replaced only when it is an earlier export of its\n"
         "kind; --force replaces it whatever it holds.\n"
         "talvore-export --version prints the program's version.\n";
}

Options parse_command_line(const std::vector<std::string>& arguments) {
  Options options;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // An empty argument counts as a name here, and so does "-", so "talvore-export -" names a
    // study called "-".
    if (options_end || a.empty() || a[0] != '-' || a == "-") {
      options.names.push_back(a);
    } else if (a == "--") {
      options_end = true;
    } else if (a == "--csv") {
      options.csv = true;
    } else if (a == "--json") {
      options.json = true;
    } else if (a == "--html") {
      options.html = true;
    } else if (a == "--text") {
      options.text = true;
    } else if (a == "--decimal-comma") {
      options.decimal_comma = true;
    } else if (a == "--force") {
      options.force = true;
    } else if (a == "-h" || a == "--help") {
      // Each flag is set only while the other is still false, so "--version --help" leaves version
      // true and help false.
      options.help = !options.version;  // the first of --help and --version decides, as for talvore
    } else if (a == "--version") {
      options.version = !options.help;
    } else if (a == "-o") {
      // Checked before ++i so that "-o" as the last argument never reads past the vector.
      if (i + 1 == arguments.size()) throw UsageError{"-o needs a folder"};
      options.output_folder = arguments[++i];
      if (options.output_folder.empty()) throw UsageError{"-o needs a folder"};
    } else {
      throw UsageError{recordio::unknown_option(a)};
    }
  }
  // When no kind is asked for, csv, json and html are written; text is never turned on by default.
  if (!options.csv && !options.json && !options.html && !options.text) options.csv = options.json = options.html = true;
  // Help and version need no name, since the caller prints and stops.
  if (options.names.empty() && !options.help && !options.version) throw UsageError{"no study named"};
  return options;
}

}  // namespace talvore::exports
