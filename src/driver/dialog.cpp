/*
 * Asks at the console for a data file's base name and builds the data and report names from it.
 * The prompt loop reads one line, refuses an overlong or control-bearing line and over-long names,
 * then builds the names with file_names_for. It returns once the data file exists, or nothing when
 * the user declines another try.
 */
#include "driver/dialog.hpp"

#include "driver/typed_name.hpp"
#include "recordio/layout.hpp"
#include "recordio/open_file.hpp"
#include "recordio/read_statement.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::driver {
namespace {

constexpr std::size_t kNameField = 14;        // the name fields hold 14 characters
constexpr std::size_t kLongestFittingBase = 10;  // 10 + ".dad" fills the field

// Overwrites positions i.. of a 14-character field with `text`, dropping what falls beyond it.
void overwrite(std::string& field, std::size_t i, std::string_view text) {
  for (std::size_t k = 0; k < text.size() && i + k < field.size(); ++k) field[i + k] = text[k];
}

std::string without_trailing_blanks(std::string text) {
  // For empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

FileNames file_names_for(const std::string& typed) {
  std::string line = without_trailing_blanks(typed);
  std::size_t blank = line.find(' ');
  std::string base = line.substr(0, blank);
  if (base.size() > kLongestFittingBase) return {base + ".dad", base + ".res"};

  // Example: "caso1 xyzabc" gives the data name "caso1.dad bc" and the report name "caso1.resabc",
  // since ".dad " overwrites five positions and ".res" only four.
  std::string fname = line.substr(0, kNameField);
  fname.resize(kNameField, ' ');
  std::string rname = fname;
  // A 10-character base with nothing after it puts i at 10, so ".dad " loses its blank at the
  // field's end.
  std::size_t i = fname.find(' ');  // 0-based; the line begins with a blank or is empty: 0
  overwrite(fname, i, ".dad ");
  overwrite(rname, i, ".res");
  return {without_trailing_blanks(fname), without_trailing_blanks(rname)};
}

std::optional<FileNames> ask_for_data_file(recordio::OutputUnit& console, recordio::InputUnit& keyboard) {
  static const recordio::Layout kPrompt{
      "(/,/,/,10X,'Digite nome do arquivo de dados (.dad):  ',/,10X,38('-'),/,/,/,20X,' Arquivo:____________',$)"};
  static const recordio::Layout kNotFound{
      "(/,/,/,/,' Arquivo nao encontrado',/,/,' Deseja fornecer novo nome de arquivo? (s/n)___',$)"};
  static const recordio::Layout kLine{"(A)"};
  for (;;) {
    recordio::write(console, kPrompt);
    std::string typed(kLongestTypedLine, ' ');
    recordio::read(keyboard, kLine, typed);
    // The typed record is checked before any name is built, so a refused line never reaches
    // file_exists.
    check_typed_line(keyboard.record(), keyboard.line_cut());
    FileNames names = file_names_for(typed);
    check_file_names(names);
    if (recordio::file_exists(names.data)) return names;

    recordio::write(console, kNotFound);
    std::string answer(1, ' ');
    recordio::read(keyboard, kLine, answer);
    // Only a single s or S tries again; any other answer, a blank one included, ends the dialog
    // with no names.
    if (answer != "s" && answer != "S") return std::nullopt;
  }
}

}  // namespace talvore::driver
