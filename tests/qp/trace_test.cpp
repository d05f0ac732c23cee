// The solver's trace of whole QPs, report and console, compared byte for byte
// with checked-in files (see expected/README.md for how each was obtained).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qp/study_qp.hpp"
#include "qp/pqpipd.hpp"
#include "support/capture.hpp"

namespace talvore::testing {
namespace {

// TALVORE_TEST_DIR comes from the build; the expected files live under qp/expected.
std::string expected(const std::string& name) {
  return read_file(std::string(TALVORE_TEST_DIR) + "/qp/expected/" + name);
}

// Empty when equal; otherwise the first line that differs, on both sides.
std::string first_difference(const std::string& actual, const std::string& want) {
  if (actual == want) return "";
  // Counts the newlines before the first differing byte to get a 1-based line number. For actual
  // "a\nbX" and want "a\nbY", pos stops at 3 and line is 2.
  std::size_t pos = 0, line = 1;
  while (pos < actual.size() && pos < want.size() && actual[pos] == want[pos]) {
    if (actual[pos] == '\n') ++line;
    ++pos;
  }
  auto line_at = [pos](const std::string& s) {
    // When pos is 0 there is no earlier byte to search from, so the line starts at 0. Otherwise
    // the search goes back to the newline before pos, and the line runs to the next newline (or
    // the end, since substr clamps).
    const std::size_t newline = pos == 0 ? std::string::npos : s.rfind('\n', pos - 1);
    const std::size_t begin = newline == std::string::npos ? 0 : newline + 1;
    return s.substr(begin, s.find('\n', begin) - begin);
  };
  return "line " + std::to_string(line) + ":\n  actual:   [" + line_at(actual) + "]\n  expected: [" + line_at(want) + "]";
}

struct Traced {
  std::string report;
  std::string console;
  OwnedQp qp;
};

Traced solve_traced(const char* data_file, int iprint) {
  // The study is read again for every call, so no state from an earlier solve remains.
  Traced out{"", "", study_qp(data_file)};
  // Overrides the data file's level before newton() is called, so the cached solver is built with
  // this iprint.
  out.qp.settings.iprint = iprint;
  CapturedUnit report(4);
  CapturedUnit console(-1);
  qp::QpProblem problem = out.qp.problem();
  qp::QpIterate it = out.qp.iterate();
  // The solver writes its results through the iterate's pointers into out.qp.x, y and z, which the
  // tests compare afterwards.
  qp::PQPIPD(problem, it, out.qp.settings, out.qp.newton(), report.unit(), console.unit());
  out.report = report.bytes();
  out.console = console.bytes();
  return out;
}

struct TraceCase {
  const char* study;
  const char* data_file;
  int iprint;
  const char* report;
  const char* console;
};

// All four givens1 levels share one console file, so the console output must not depend on iprint
// from 1 to 4.
const TraceCase kCases[] = {
    {"givens1", kGivens1, 1, "givens1_qp1_iprint1.res", "givens1_qp1.console"},
    {"givens1", kGivens1, 2, "givens1_qp1_iprint2.res", "givens1_qp1.console"},
    {"givens1", kGivens1, 3, "givens1_qp1_iprint3.res", "givens1_qp1.console"},
    {"givens1", kGivens1, 4, "givens1_qp1_iprint4.res", "givens1_qp1.console"},
    {"caso5", kCaso5, 2, "caso5_qp1_iprint2.res", "caso5_qp1.console"},
};

TEST(QpTrace, WholeSolveMatchesTheExpectedFiles) {
  for (const TraceCase& c : kCases) {
    SCOPED_TRACE(std::string(c.study) + " at iprint " + std::to_string(c.iprint));
    Traced t = solve_traced(c.data_file, c.iprint);
    EXPECT_EQ(first_difference(t.report, expected(c.report)), "");
    EXPECT_EQ(first_difference(t.console, expected(c.console)), "");
  }
}

// Level 0 writes nothing, and no level changes a single bit of the results.
TEST(QpTrace, LevelsDoNotChangeTheResults) {
  Traced silent = solve_traced(kGivens1, 0);
  EXPECT_TRUE(silent.report.empty());
  EXPECT_TRUE(silent.console.empty());
  for (int iprint : {1, 2, 3, 4}) {
    Traced t = solve_traced(kGivens1, iprint);
    // Vector equality compares every double exactly, so even one changed bit fails the test.
    EXPECT_EQ(t.qp.x, silent.qp.x) << "iprint " << iprint;
    EXPECT_EQ(t.qp.y, silent.qp.y) << "iprint " << iprint;
    EXPECT_EQ(t.qp.z, silent.qp.z) << "iprint " << iprint;
  }
}

}  // namespace
}  // namespace talvore::testing
