// Fuzz target: arbitrary bytes as a data file, read through the layouts of
// all sixteen records in the reader's order, and as console answers.
//
// Promises checked: a read ends normally or with error 24 or 64 and its
// diagnostic lines, which hold printable ASCII only; records are counted line
// by line; every I10 field that reads agrees with an independent reading of
// its columns; text variables keep their length; a typed line is refused
// exactly when it holds a control byte or is longer than a file name may be,
// and an accepted one never gives the report the data file's name, even as
// the system reads names (up to a NUL).

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "driver/dialog.hpp"
#include "driver/typed_name.hpp"
#include "harness.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"
#include "recordio/read_statement.hpp"
#include "recordio/refusal.hpp"
#include "recordio/units.hpp"

namespace talvore::fuzz {
namespace {

using recordio::InputUnit;
using recordio::IoError;
using recordio::Layout;
using recordio::ReadStatement;

// The integer in columns [first, first+10) of the record, cut at a comma, read
// by the rules of an I field; false when it does not convert.
bool independent_integer(const std::string& record, std::size_t& column, long long& value) {
  std::string field;
  std::size_t next = column + 10;
  for (std::size_t c = column; c < column + 10; ++c) {
    char byte = c < record.size() ? record[c] : ' ';
    if (byte == ',') {
      next = c + 1;
      break;
    }
    field += byte;
  }
  column = next;
  field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
  std::size_t i = 0;
  bool negative = false;
  if (!field.empty() && (field[0] == '+' || field[0] == '-')) negative = field[i++] == '-';
  long long magnitude = 0;
  for (; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    magnitude = magnitude * 10 + (field[i] - '0');
    if (magnitude > 4000000000LL) return false;
  }
  value = negative ? -magnitude : magnitude;
  return value >= -2147483648LL && value <= 2147483647LL;
}

bool printable_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

void check_diagnostic(const IoError& e, bool console) {
  check(e.number == recordio::error::end_of_file || e.number == recordio::error::bad_conversion,
        "unexpected error number", std::to_string(e.number));
  check(!e.message().empty(), "empty message");
  check(printable_ascii(e.message()) && printable_ascii(e.where), "a raw byte in a diagnostic", e.where);
  if (console) {
    check(e.where.empty(), "console diagnostic with a location");
  } else {
    check(e.where.rfind("  at line ", 0) == 0, "location line", e.where);
    check(e.where.find('\n') == std::string::npos, "line end in the location line");
  }
}

// Records 1 to 16 with their layouts and list lengths; n from record 2,
// brought into 1..7 as the reader needs a count there.
void read_data_records(InputUnit& unit, std::size_t lines) {
  static const Layout kTitle{"(A80)"};
  static const Layout kIntervals{"(I10,7D10.0)"};
  static const Layout kReals{"(8D10.4)"};
  static const Layout kIntegers{"(8I10)"};
  static const Layout kOuterLoop{"(I10,2D10.4)"};
  static const Layout kSolver{"(2D10.3,I10,5D10.3)"};

  std::string title(80, ' ');
  recordio::read(unit, kTitle, title);
  check(title.size() == 80, "title length");

  int nint = 0;
  double v[48] = {};
  {
    ReadStatement s(unit, kIntervals);
    s >> nint;
    int n = (nint >= 1 && nint <= 7) ? nint : 1 + static_cast<int>(static_cast<unsigned>(nint) % 7u);
    s >> std::span<double>(v, static_cast<std::size_t>(n));
    nint = n;
  }
  const auto n = static_cast<std::size_t>(nint);
  recordio::read(unit, kReals, std::span<double>(v, n));

  // Record 4, all eight integers, checked against an independent reading.
  {
    int ints[8] = {};
    recordio::read(unit, kIntegers, std::span<int>(ints, 8));
    std::size_t column = 0;
    for (int k = 0; k < 8; ++k) {
      long long expected = 0;
      bool ok = independent_integer(unit.record(), column, expected);
      check(ok && expected == ints[k], "I10 field disagrees", std::to_string(k));
    }
  }
  int maxext = 0, maxit = 0, iprint = 0;
  recordio::read(unit, kOuterLoop, maxext, v[0], v[1]);
  for (int r = 6; r <= 9; ++r) recordio::read(unit, kReals, std::span<double>(v, r == 6 ? 1 : 5));
  recordio::read(unit, kReals, std::span<double>(v, 6 * n));
  recordio::read(unit, kReals, std::span<double>(v, 6 * n));
  recordio::read(unit, kReals, std::span<double>(v, 2 * n));
  recordio::read(unit, kReals, std::span<double>(v, 5 * n + 1));
  recordio::read(unit, kReals, std::span<double>(v, 6 * n));
  recordio::read(unit, kSolver, v[0], v[1], maxit, v[2], v[3], v[4], v[5], v[6]);
  recordio::read(unit, kIntegers, iprint);
  check(unit.line_number() >= 16 && static_cast<std::size_t>(unit.line_number()) <= lines,
        "record count", std::to_string(unit.line_number()));
}

}  // namespace

int reader_one(const std::uint8_t* data, std::size_t size) {
  const std::size_t newlines = static_cast<std::size_t>(std::count(data, data + size, '\n'));
  const bool last_unterminated = size > 0 && data[size - 1] != '\n';
  const std::size_t lines = newlines + (last_unterminated ? 1 : 0);

  {
    InputUnit unit(recordio::unit::data_file, "fuzz.dad", open_bytes(data, size), true);
    try {
      read_data_records(unit, lines);
    } catch (const IoError& e) {
      check_diagnostic(e, false);
      if (e.number == recordio::error::end_of_file) {
        check(static_cast<std::size_t>(unit.line_number()) == lines, "end of file before the last line",
              std::to_string(unit.line_number()) + " of " + std::to_string(lines));
      }
    }
  }

  // The same bytes as typed answers: (A) into the name field and the one-character answer.
  InputUnit keyboard(recordio::unit::console_in, "stdin", open_bytes(data, size), true);
  static const Layout kLine{"(A)"};
  try {
    for (std::size_t k = 0; k <= lines; ++k) {
      std::string typed(255, ' ');
      recordio::read(keyboard, kLine, typed);
      check(typed.size() == 255, "typed line length");
      check(keyboard.record().size() <= InputUnit::kKeptBytes, "record longer than the bytes kept");
      const std::string& line = keyboard.record();
      const bool control = std::any_of(line.begin(), line.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; });
      const bool too_long = keyboard.line_cut() || line.size() > driver::kLongestTypedLine;
      try {
        driver::check_typed_line(line, keyboard.line_cut());
        check(!control && !too_long, "a control byte or an overlong line accepted");
        // Whatever is typed, the report can never be the data file.
        const driver::FileNames names = driver::file_names_for(typed);
        check(names.data != names.report, "report name equals data name", names.data);
        check(std::string(names.data.c_str()) != std::string(names.report.c_str()),
              "report name equals data name up to a NUL", names.data);
        check(names.data.find(".dad") != std::string::npos && names.report.find(".res") != std::string::npos,
              "extensions", names.data + " " + names.report);
      } catch (const recordio::Refusal& r) {
        check(control || too_long, "a printable line refused", r.message);
        check(printable_ascii(r.message), "a raw byte in a refusal", r.message);
      }
      std::string answer(1, ' ');
      recordio::read(keyboard, kLine, answer);
      check(answer.size() == 1, "answer length");
    }
    check(false, "more console records than lines");
  } catch (const IoError& e) {
    check_diagnostic(e, true);
    check(e.number == recordio::error::end_of_file, "console read other than end of file");
  }
  return 0;
}

}  // namespace talvore::fuzz

#ifndef TALVORE_FUZZ_NO_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return talvore::fuzz::reader_one(data, size);
}
#endif
