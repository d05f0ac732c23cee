// Read statements: fields cut from fixed columns and converted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "recordio/input_unit.hpp"
#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"
#include "recordio/read_statement.hpp"

namespace talvore::recordio {
namespace {

// An input unit over the given file contents.
struct Source {
  // The file is rewound after writing so the unit reads from its first byte. The unit number and
  // the name appear in the error messages the tests check.
  explicit Source(const std::string& bytes, int number = 3) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    unit = std::make_unique<InputUnit>(number, "study.dad", f, true);
  }
  std::unique_ptr<InputUnit> unit;
};

double read_one_real(const std::string& field, const char* layout = "(D10.4)") {
  Source in(field + "\n");
  // Starting from a sentinel makes a read that leaves v untouched show up as a failure.
  double v = -999;
  read(*in.unit, Layout(layout), v);
  return v;
}

struct RealCase {
  const char* field;
  const char* layout;
  double expected;
};

TEST(ReadReal, ConvertsFieldsToTheNearestDouble) {
  // Without a point, the last d digits are decimals. "     15000" under D10.4 reads as 1.5, and
  // "1e-320" becomes 1e-324, which underflows to 0.
  const RealCase cases[] = {
      {"    1.5E+2", "(D10.4)", 150.0},
      {"1.5+2", "(D10.4)", 150.0},            // sign-only exponent
      {"     15000", "(D10.4)", 1.5},         // implied decimals: the last 4 digits
      {"        24", "(D10.0)", 24.0},
      {"  1 2 . 5 ", "(D10.4)", 12.5},        // blanks ignored anywhere
      {"", "(D10.4)", 0.0},                   // blank field
      {"-", "(D10.4)", 0.0},
      {"   1.E-6", "(D10.4)", 1e-6},
      {"1.5d3", "(D10.4)", 1500.0},
      {"1.5Q-3", "(D10.4)", 1.5e-3},
      {"1.5-3", "(D10.4)", 1.5e-3},
      {"-.25", "(D10.4)", -0.25},
      {"\t  7.5", "(D10.4)", 7.5},            // leading tabs skipped
      {"0.1", "(D10.4)", 0.1},                // nearest double
      {"1.e-320", "(D10.4)", 1e-320},         // denormal kept as read
      {"1e-320", "(D10.4)", 0.0},             // implied decimals apply before the exponent: 1e-324
      {"1e400", "(D10.4)", std::numeric_limits<double>::infinity()},
      {"-1e-400", "(D10.4)", -0.0},
      {"inf", "(D10.4)", std::numeric_limits<double>::infinity()},
      {"-Infinity", "(D10.4)", -std::numeric_limits<double>::infinity()},
      {"12345678901234567890", "(D20.0)", 12345678901234567890.0},
      {"0.95", "(2D10.3)", 0.95},
  };
  for (const RealCase& c : cases) {
    double v = read_one_real(c.field, c.layout);
    EXPECT_EQ(v, c.expected) << '"' << c.field << '"';
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is checked on its own.
    EXPECT_EQ(std::signbit(v), std::signbit(c.expected)) << '"' << c.field << '"';
  }
  // NaN is never equal to itself, so it is tested with isnan.
  EXPECT_TRUE(std::isnan(read_one_real("NaN")));
}

TEST(ReadReal, RejectsWhatIsLeftOverAfterTheNumber) {
  for (const char* field : {"12.5x", "1.5.3", "1\t5", "E5", "1.5E", "1.5E+", "abc", "1,5x"}) {
    SCOPED_TRACE(field);
    Source in(std::string("     ") + field + "\n");
    double v;
    try {
      read(*in.unit, Layout("(D10.4)"), v);
      // In "1,5x" the comma ends the field after "1", so that field converts without error.
      if (std::string(field) != "1,5x") FAIL() << "converted to " << v;
    } catch (const IoError& e) {
      EXPECT_EQ(e.number, 64);
      EXPECT_EQ(e.message(), "input conversion error, unit 3, file study.dad");
    }
  }
}

TEST(ReadReal, ErrorNamesLineColumnsAndField) {
  // The second read starts on record 2. b takes columns 1-10 and c takes columns 11-20, which hold
  // "12.5x".
  Source in("1.0\n       1.0     12.5x\n");
  double a, b, c;
  read(*in.unit, Layout("(D10.4)"), a);
  try {
    read(*in.unit, Layout("(8D10.4)"), b, c);
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(e.where, "  at line 2, columns 11-20: \"12.5x\"");
  }
}

TEST(ReadInteger, Fields) {
  struct Case {
    const char* record;
    int expected;
  } cases[] = {{"3         ", 3}, {"         3", 3}, {"   -1 2", -12}, {"", 0}, {"   +", 0}, {"2147483647", 2147483647},
               {"-2147483648", -2147483648}};
  for (const Case& c : cases) {
    Source in(std::string(c.record) + "\n");
    int v = -7;
    read(*in.unit, Layout("(I11)"), v);
    EXPECT_EQ(v, c.expected) << c.record;
  }
  // Unlike real fields, an integer field rejects a leading tab, a point or trailing letters.
  for (const char* bad : {"2147483648", "1.0", "\t3", "3x", "-2147483649"}) {
    Source in(std::string(bad) + "\n");
    int v;
    EXPECT_THROW(read(*in.unit, Layout("(I11)"), v), IoError) << bad;
  }
}

TEST(ReadStatement, ReadsEightValuesPerRecordAndLeavesTheNextRecord) {
  std::string file;
  for (int r = 0; r < 4; ++r) {
    for (int k = 1; k <= 8; ++k) {
      char field[11];
      std::snprintf(field, sizeof field, "%10d", r * 8 + k);
      file += field;
    }
    file += "\r\n";
  }
  Source in(file);
  std::vector<double> v(20);
  // Twenty values at 8 per record fill records 1 to 3 (8, 8 and 4 values). The last 4 fields of
  // record 3 are skipped, and each value "1" to "20" reads as n × 1e-4.
  read(*in.unit, Layout("(8D10.4)"), std::span<double>(v));
  EXPECT_EQ(v[0], 1e-4);
  EXPECT_EQ(v[19], 20e-4);
  EXPECT_EQ(in.unit->line_number(), 3);
  int next;
  read(*in.unit, Layout("(I10)"), next);
  EXPECT_EQ(next, 25);  // the fourth record was not touched
}

TEST(ReadStatement, ShortRecordsAndCommas) {
  Source in("         3       8.0       8.0       8.0    9.0\n1.5,2.5\nabc,def\n");
  int n;
  double dur[3];
  // The layout asks for 7 reals, but the span holds 3, so the statement stops after dur[2], which
  // comes from columns 31-40.
  read(*in.unit, Layout("(I10,7D10.0)"), n, std::span<double>(dur));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(dur[2], 8.0);
  double a, b;
  read(*in.unit, Layout("(8D10.4)"), a, b);
  EXPECT_EQ(a, 1.5);  // the comma ends the first field
  EXPECT_EQ(b, 2.5);  // the second field starts right after the comma
  std::string text(8, '?');
  read(*in.unit, Layout("(A8)"), text);
  EXPECT_EQ(text, "abc,def ");  // text items take commas as characters
}

TEST(ReadStatement, TextLengths) {
  // An "(A)" item takes the variable's own length of 14: the short record is padded with blanks,
  // and the long one is cut to its first 14 characters.
  Source in("caso1\nabcdefghijklmnopq\nn\n", -4);
  std::string fname(14, '?');
  read(*in.unit, Layout("(A)"), fname);
  EXPECT_EQ(fname, "caso1         ");
  read(*in.unit, Layout("(A)"), fname);
  EXPECT_EQ(fname, "abcdefghijklmn");
  std::string tail(3, '?');
  Source in2("abcdef\n");
  read(*in2.unit, Layout("(A5)"), tail);
  EXPECT_EQ(tail, "cde");  // w >= L: the last L characters of the field
}

TEST(ReadStatement, EndOfFileIsError24AndALastLineWithoutLineFeedIsARecord) {
  Source in("1.0\n2.0");
  double a, b, c;
  read(*in.unit, Layout("(D10.4)"), a);
  read(*in.unit, Layout("(D10.4)"), b);
  EXPECT_EQ(b, 2.0);
  try {
    read(*in.unit, Layout("(D10.4)"), c);
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(e.number, 24);
    EXPECT_EQ(e.message(), "end-of-file during read, unit 3, file study.dad");
    EXPECT_EQ(e.where, "  at line 3: the file has no more lines");
  }
}

TEST(ReadStatement, MissingFileIsError29) {
  try {
    // Opening the unit in the constructor throws as soon as the path cannot be found.
    InputUnit unit(3, "/nonexistent/dir/x.dad");
    FAIL();
  } catch (const IoError& e) {
    EXPECT_EQ(e.number, 29);
    EXPECT_EQ(e.message(), "file not found, unit 3, file /nonexistent/dir/x.dad");
  }
}

TEST(ReadStatement, NoDataItemIsError105) {
  Source in("1\n2\n");
  int a, b;
  // "(/)" has no data item, so a and b can never be filled.
  EXPECT_THROW(read(*in.unit, Layout("(/)"), a, b), IoError);
}

// The fields a statement read with implied decimals are noted in the unit,
// with where they are and which value of the statement they filled; the
// values are read as always. A point, an all-zero or blank field, an
// integer, INF and a D10.0 item imply nothing.
TEST(ReadReal, FieldsReadWithImpliedDecimalsAreNoted) {
  // Record 1 has nine 10-column fields. "1,5." is the exception: the comma ends it at column 76,
  // and the next field, "5.", starts right after the comma.
  Source in("        20       20.         0                 1E3       INF         7     1,5.\n"
            "        24\n");
  double v[6] = {};
  int i = 0;
  double after_comma = 0, whole = 0;
  read(*in.unit, Layout("(6D10.4,I10,D10.4,D10.4)"), std::span<double>(v, 6), i, after_comma, whole);
  // 20 under 4 implied decimals gives 0.002, and "1E3" gives 1 × 1e-4 × 1e3 = 0.1.
  EXPECT_EQ(v[0], 0.002);
  EXPECT_EQ(v[4], 0.1);
  EXPECT_EQ(after_comma, 0.0001);
  EXPECT_EQ(whole, 5.0);
  const std::vector<FieldWithoutPoint> noted = in.unit->take_fields_without_point();
  ASSERT_EQ(noted.size(), 3u);
  const struct {
    const char* written;
    double read;
    int first, last, index;
  } kNoted[] = {{"20", 0.002, 1, 10, 0}, {"1E3", 0.1, 41, 50, 4}, {"1", 0.0001, 71, 76, 7}};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(noted[k].written, kNoted[k].written);
    EXPECT_EQ(noted[k].read, kNoted[k].read);
    EXPECT_EQ(noted[k].first_column, kNoted[k].first);
    EXPECT_EQ(noted[k].last_column, kNoted[k].last);
    EXPECT_EQ(noted[k].value_index, kNoted[k].index);
    EXPECT_EQ(noted[k].line, 1);
    EXPECT_EQ(noted[k].decimals, 4);
  }
  // Taking the notes empties them, so a second call returns nothing.
  EXPECT_TRUE(in.unit->take_fields_without_point().empty()) << "taken once";
  double hours = 0;
  read(*in.unit, Layout("(D10.0)"), hours);
  EXPECT_EQ(hours, 24.0);
  EXPECT_TRUE(in.unit->take_fields_without_point().empty());
}

}  // namespace
}  // namespace talvore::recordio
