/*
 * Reads one named column of numbers from a CSV file that a study refers to. csv_path turns the
 * name written in the study into a path under the study's folder, refusing names that are empty,
 * absolute, hold a control byte or contain a ".." part. read_csv_column reads the whole file,
 * drops a UTF-8 byte-order mark and splits the file into lines. It then finds the requested column
 * in the header and parses that column row by row with fields_of and parse_number. Errors about
 * the file or its header are thrown against the study's line; errors in a data row are thrown
 * against the CSV file and its line.
 */
#include "study/csv_column.hpp"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "recordio/printable.hpp"
#include "study/message_text.hpp"
#include "study/study_error.hpp"
#include "study/whole_file.hpp"

namespace talvore::study {
namespace {

// Only spaces and tabs count as blanks; line ends have already been removed.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The fields of one line: split at the commas outside quotes; a quoted field
// loses its quotes and reads "" as one quote; blanks around a field go.
std::vector<std::string> fields_of(std::string_view line) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted_field = false, inside_quotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inside_quotes) {
      if (c != '"') {
        field += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else {
        inside_quotes = false;
      }
    } else if (c == ',') {
      fields.push_back(quoted_field ? field : std::string(trimmed(field)));
      field.clear();
      quoted_field = false;
    } else if (c == '"' && trimmed(field).empty()) {
      field.clear();
      quoted_field = inside_quotes = true;
    } else if (!(quoted_field && (c == ' ' || c == '\t'))) {
      field += c;
    }
  }
  // The last field has no comma after it, so it is pushed here; an empty line therefore yields one
  // empty field.
  fields.push_back(quoted_field ? field : std::string(trimmed(field)));
  return fields;
}

// A number of the cell, in the C locale's form: an optional sign, digits with
// a decimal point, an optional exponent. False for anything else, and for a
// value that is not finite.
bool parse_number(std::string_view text, double& value) {
  // std::from_chars accepts a leading minus but not a plus, so one plus is stripped here and a
  // second is refused. The whole text must be consumed, so "1.5 kg" fails, as does an out-of-range
  // value; "inf" and "nan" parse, and the caller rejects them.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool is_blank(std::string_view line) { return trimmed(line).empty(); }

}  // namespace

std::string csv_path(const CsvRequest& request) {
  const auto refuse = [&](const std::string& why) {
    throw StudyError{request.study_file, request.csv_line, request.key + ".csv",
                     in_quotes(request.csv) + " " + why + ": name a CSV file beside the study or in a folder under it"};
  };
  // Each refusal throws at the line of the csv key, under key + ".csv".
  if (request.csv.empty()) refuse("is empty");
  if (recordio::holds_control_byte(request.csv)) refuse("holds a control character");
  const std::filesystem::path name(request.csv);
  if (name.is_absolute()) refuse("is an absolute path");
  // Every component is checked, so a ".." in the middle, as in data/../x.csv, is refused too.
  for (const auto& part : name)
    if (part == "..") refuse("climbs out of the study's folder");
  // A study named without a folder has an empty parent path, and the CSV name is then used as it
  // stands.
  return (std::filesystem::path(request.study_file).parent_path() / name).string();
}

CsvColumn read_csv_column(const CsvRequest& request, std::size_t most) {
  CsvColumn result;
  result.path = csv_path(request);
  const std::string& path = result.path;
  const auto fail_in_study = [&](const std::string& why) {
    throw StudyError{request.study_file, request.line, request.key, "CSV file " + in_quotes(path) + " " + why};
  };
  const FileBytes file = read_whole_file(path);
  if (!file.read) fail_in_study(file.failure);

  std::string_view rest(file.bytes);
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);  // a spreadsheet's byte-order mark
  int line_number = 0;
  // The next line of the file without its end (LF or CR LF); false at the end.
  const auto next_line = [&](std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t end = rest.find('\n');
    line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Every line is counted, blank ones included, so the numbers in errors and in lines match the
    // file.
    ++line_number;
    return true;
  };

  std::string_view line;
  // The header must be the very first line; a blank first line is refused rather than skipped.
  if (!next_line(line) || is_blank(line)) fail_in_study("has no header row on its first line");
  const std::vector<std::string> header = fields_of(line);
  std::size_t column = header.size();
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] != request.column) continue;
    // Only a repeat of the requested name is refused; other duplicate headers do no harm.
    if (column != header.size()) fail_in_study("has two columns named " + in_quotes(request.column));
    column = i;
  }
  if (column == header.size()) {
    std::string names;
    for (const std::string& h : header) names += (names.empty() ? "" : ", ") + in_quotes(h);
    fail_in_study("has no column " + in_quotes(request.column) + "; its header names " + names);
  }

  // Reading stops once `most` values are in hand, so later rows are neither parsed nor checked. A
  // shorter file returns fewer values, and checking the count is left to the caller.
  while (result.values.size() < most && next_line(line)) {
    if (is_blank(line)) continue;
    const auto fail_here = [&](const std::string& why) {
      throw StudyError{path, line_number, request.key, "column " + in_quotes(request.column) + ": " + why};
    };
    const std::vector<std::string> row = fields_of(line);
    // A row too short to reach the column, or an empty cell (a quoted empty one included), is an
    // error rather than a zero.
    if (column >= row.size() || row[column].empty()) fail_here("no value");
    double value = 0.0;
    if (!parse_number(row[column], value))
      fail_here(in_quotes(row[column]) + " is not a number (decimals take a point)");
    if (!std::isfinite(value)) fail_here(in_quotes(row[column]) + " is not a finite number");
    result.values.push_back(value);
    result.lines.push_back(line_number);
  }
  return result;
}

}  // namespace talvore::study
