/*
 * Refuses, by throwing recordio::Refusal, a typed line or a pair of built file names that cannot
 * name a file as typed, before any file is opened. check_typed_line tests the raw line for length
 * and control bytes. check_file_names tests the last path component of each name against the
 * system limit. Both show the offending name through shown.
 */
#include "driver/typed_name.hpp"

#include <string>

#include "recordio/printable.hpp"
#include "recordio/refusal.hpp"

namespace talvore::driver {
namespace {

constexpr std::size_t kShownCharacters = 60;  // of a name too long to show whole
constexpr std::size_t kExtensionLength = 4;   // ".dad", ".res"

// The name as a diagnostic shows it: control bytes escaped, trailing blanks
// dropped, a long one cut with "...".
std::string shown(std::string_view name) {
  // Trailing blanks go first, so a blank-padded buffer is shown by its typed text; an all-blank
  // name becomes empty because npos + 1 wraps to 0.
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  if (name.size() <= kShownCharacters) return recordio::printable(name);
  return recordio::printable(name.substr(0, kShownCharacters)) + "...";
}

// Built once for the messages of both checks.
const std::string kLimit = std::to_string(kLongestFileName);

}  // namespace

void check_typed_line(std::string_view line, bool cut) {
  // A cut line is refused even when the part that was kept is within the limit.
  if (cut || line.size() > kLongestTypedLine) {
    throw recordio::Refusal{"the typed name \"" + shown(line) + "\" is longer than " + kLimit +
                            " characters, the longest file name the system allows: no file was opened; "
                            "type a shorter name"};
  }
  if (recordio::holds_control_byte(line)) {
    std::size_t at = 0;
    while (!recordio::holds_control_byte(line.substr(at, 1))) ++at;
    throw recordio::Refusal{"the typed name \"" + shown(line) + "\" holds a control character (" +
                            recordio::printable(line.substr(at, 1)) +
                            "): no file was opened; type the base name of the data file in printable characters"};
  }
}

void check_file_names(const FileNames& names) {
  for (const std::string& name : {names.data, names.report}) {
    const std::size_t slash = name.rfind('/');
    // Measures the part after the last slash, or the whole name when there is none:
    // "dir/caso1.res" counts 9.
    const std::size_t last = name.size() - (slash == std::string::npos ? 0 : slash + 1);
    if (last > kLongestFileName) {
      throw recordio::Refusal{"the file name \"" + shown(name) + "\" is longer than " + kLimit +
                              " characters, the longest file name the system allows: no file was opened; "
                              "type a base name of at most " +
                              std::to_string(kLongestFileName - kExtensionLength) + " characters"};
    }
  }
}

}  // namespace talvore::driver
