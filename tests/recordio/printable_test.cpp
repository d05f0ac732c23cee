// Diagnostics show the bytes of the data and of file names escaped, so that
// no byte of the data reaches the terminal raw.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "recordio/input_unit.hpp"
#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"
#include "recordio/printable.hpp"
#include "recordio/read_statement.hpp"
#include "support/input_over.hpp"

namespace talvore::recordio {
namespace {

using testing::unit_over;

TEST(Printable, ControlBytesDelAndBytesFrom0x80AreEscaped) {
  const struct {
    std::string bytes;
    std::string shown;
  } kCases[] = {
      {"", ""},
      {"caso1.dad", "caso1.dad"},
      {" !~", " !~"},                          // the printable ends stay
      {std::string("m\0", 2), "m\\x00"},       // a NUL no longer cuts the text short
      {"\t1\r\n", "\\x091\\x0d\\x0a"},
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},  // a colour change reaches the terminal as text
      {"\x1f\x7f", "\\x1f\\x7f"},
      {"esta\xe7\xe3o", "esta\\xe7\\xe3o"},        // Latin-1
      {"\xc3\xa7\xff", "\\xc3\\xa7\\xff"},          // UTF-8 and the last byte
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(printable(c.bytes), c.shown);
    const bool control = c.bytes.find_first_of(std::string("\0\t\r\n\x1b\x1f\x7f", 7)) != std::string::npos;
    EXPECT_EQ(holds_control_byte(c.bytes), control) << c.shown;
  }
}

// The three programs' words for an option they do not know, the option escaped.
TEST(Printable, AnUnknownOptionIsShownEscaped) {
  EXPECT_EQ(unknown_option("--pdf"), "unknown option --pdf");
  EXPECT_EQ(unknown_option("-\x1b[31m"), "unknown option -\\x1b[31m");
}

TEST(Printable, DiagnosticsEscapeTheFieldAndTheFileName) {
  std::unique_ptr<InputUnit> unit = unit_over("\x1b[2J12\x07\n", "ru\x1bído.dad");
  double v = 0;
  try {
    read(*unit, Layout("(D10.4)"), v);
    FAIL() << "converted";
  } catch (const IoError& e) {
    EXPECT_EQ(e.number, 64);
    EXPECT_EQ(e.message(), "input conversion error, unit 3, file ru\\x1b\\xc3\\xaddo.dad");
    EXPECT_EQ(e.where, "  at line 1, columns 1-10: \"\\x1b[2J12\\x07\"");
  }
}

}  // namespace
}  // namespace talvore::recordio
