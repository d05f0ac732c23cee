// Input units: records kept to a bounded number of bytes whatever the length
// of the line, the rest of a long line skipped; a noted signal ends the run
// at the next record.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "recordio/input_unit.hpp"
#include "recordio/interruption.hpp"
#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"
#include "recordio/read_statement.hpp"
#include "support/input_over.hpp"

namespace talvore::recordio {
namespace {

using testing::unit_over;

const std::string k2MiB(2u << 20, 'x');

TEST(InputUnit, KeepsAtMost256BytesOfARecordAndSkipsTheRest) {
  struct Record {
    std::string kept;  ///< the bytes the unit keeps
    bool cut;          ///< the line went on beyond them
  };
  const struct {
    const char* name;
    std::string bytes;
    std::vector<Record> records;  ///< in order; then the unit has no more
  } kCases[] = {
      {"255 bytes", std::string(255, 'a') + "\nb\n", {{std::string(255, 'a'), false}, {"b", false}}},
      {"256 bytes", std::string(256, 'a') + "\nb\n", {{std::string(256, 'a'), false}, {"b", false}}},
      {"257 bytes", std::string(257, 'a') + "\nb\n", {{std::string(256, 'a'), true}, {"b", false}}},
      // The carriage return of a line end counts among the bytes of the line
      // until its line feed is seen: one past the 256 kept, it cuts the line.
      {"255 bytes, CR LF", std::string(255, 'a') + "\r\nb\r\n", {{std::string(255, 'a'), false}, {"b", false}}},
      {"256 bytes, CR LF", std::string(256, 'a') + "\r\nb\r\n", {{std::string(256, 'a'), true}, {"b", false}}},
      {"2 MiB, then a short line", "12345" + k2MiB + "\nnext\n", {{"12345" + k2MiB.substr(0, 251), true}, {"next", false}}},
      {"2 MiB without a line end", "t\n" + k2MiB, {{"t", false}, {k2MiB.substr(0, 256), true}}},
      {"two long lines in a row", k2MiB + "\n" + k2MiB + "\n", {{k2MiB.substr(0, 256), true}, {k2MiB.substr(0, 256), true}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<InputUnit> unit = unit_over(c.bytes);
    long line = 0;
    for (const Record& r : c.records) {
      unit->next_record();
      EXPECT_TRUE(unit->record() == r.kept) << unit->record().size() << " bytes kept";
      EXPECT_EQ(unit->line_cut(), r.cut);
      EXPECT_EQ(unit->line_number(), ++line);
      // Memory does not grow with the line: the record's storage stays small.
      EXPECT_LE(unit->record().capacity(), 2 * InputUnit::kKeptBytes);
    }
    try {
      unit->next_record();
      FAIL() << "a record after the last line";
    } catch (const IoError& e) {
      EXPECT_EQ(e.number, 24);
      EXPECT_EQ(e.where, "  at line " + std::to_string(line + 1) + ": the file has no more lines");
    }
  }
}

TEST(InputUnit, FieldsOfALongLineReadAsFromAShortOne) {
  // Record 10 of a study with 2 MiB after its eight fields: the same values.
  const std::string fields = "    1.5000    2.5000     -3.25      4.E1       0.5        6.         7         8";
  std::unique_ptr<InputUnit> unit = unit_over(fields + k2MiB + "\r\n" + fields + "\r\n");
  std::vector<double> first(8), second(8);
  read(*unit, Layout("(8D10.4)"), std::span<double>(first));
  read(*unit, Layout("(8D10.4)"), std::span<double>(second));
  EXPECT_EQ(first, (std::vector<double>{1.5, 2.5, -3.25, 40.0, 0.5, 6.0, 0.0007, 0.0008}));
  EXPECT_EQ(first, second);
  EXPECT_EQ(unit->line_number(), 2);
}

TEST(InputUnit, ANotedSignalEndsTheRunAtTheNextRecord) {
  std::unique_ptr<InputUnit> unit = unit_over("um\ndois\n");
  unit->next_record();
  note_interrupt(SIGTERM);
  try {
    unit->next_record();
    FAIL() << "the record was read";
  } catch (const Interrupted& e) {
    EXPECT_EQ(e.signal, SIGTERM);
  }
  forget_interrupt();
  unit->next_record();  // the record was not taken
  EXPECT_EQ(unit->record(), "dois");
}

}  // namespace
}  // namespace talvore::recordio
