// The report from the first echo line to the end of the iteration-0 listing,
// compared byte for byte.
//
// Shared cases: the expected stretch is cut from the case's expected report
// (an independent run of the whole program): the banner is its first 14
// lines (two empty lines, dashes, empty, the name, its underline, empty, the
// subtitle, empty, dashes, empty, the title line, two empty lines), and the
// stretch ends with the iteration-0 heading, two empty lines and the
// ceil(6n/5) lines of the starting point.
//
// Example studies: the expected stretch is in expected/<name>.res, checked
// line by line against the echo and listing layouts when it was made.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/data_phase.hpp"

namespace talvore::testing {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The lines of a report, each with its CR LF.
std::vector<std::string> report_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    end = end == std::string::npos ? bytes.size() : end + 2;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string cut_from_expected_report(const std::string& path, int n) {
  constexpr std::size_t kBannerLines = 14;
  const std::vector<std::string> lines = report_lines(slurp(path));
  std::size_t heading = kBannerLines;
  while (heading < lines.size() &&
         lines[heading] != " Variaveis primais do laco externo na iteracao 0\r\n") {
    ++heading;
  }
  const std::size_t end = heading + 3 + static_cast<std::size_t>((6 * n + 4) / 5);
  EXPECT_LE(end, lines.size()) << path;
  std::string stretch;
  for (std::size_t i = kBannerLines; i < end && i < lines.size(); ++i) stretch += lines[i];
  return stretch;
}

struct GoldenCase {
  const char* name;
  const char* data_file;      ///< relative to the repository
  const char* expected_file;  ///< relative to the repository
  bool cut;                   ///< expected_file is a whole report to cut the stretch from
  int n;
};

class DataPhaseReport : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(DataPhaseReport, MatchesExpectedStretch) {
  const GoldenCase& c = GetParam();
  const std::string root = TALVORE_SOURCE_DIR;
  const PhaseResult result = run_file(root + "/" + c.data_file);
  ASSERT_FALSE(result.io_error) << result.io_error->message();
  ASSERT_FALSE(result.rejected) << result.rejected->message;
  ASSERT_EQ(result.md.nint, c.n);
  const std::string expected = c.cut ? cut_from_expected_report(root + "/" + c.expected_file, c.n)
                                     : slurp(root + "/" + c.expected_file);
  ASSERT_FALSE(expected.empty());
  // Line by line first, so that a failure names the line.
  const std::vector<std::string> want = report_lines(expected);
  const std::vector<std::string> got = report_lines(result.report);
  for (std::size_t i = 0; i < want.size() && i < got.size(); ++i) {
    ASSERT_EQ(got[i], want[i]) << "line " << i + 1 << " of the stretch";
  }
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(result.report, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Studies, DataPhaseReport,
    ::testing::Values(
        GoldenCase{"caso1", "tests/cases/caso1/caso1.dad", "tests/cases/caso1/expected.res", true, 3},
        GoldenCase{"caso5", "tests/cases/caso5/caso5.dad", "tests/cases/caso5/expected.res", true, 5},
        GoldenCase{"semana7", "tests/cases/semana7/semana.dad", "tests/cases/semana7/expected.res", true, 7},
        GoldenCase{"givens1", "tests/cases/givens1/giv1.dad", "tests/cases/givens1/expected.res", true, 1},
        GoldenCase{"falhapq", "tests/cases/falhapq/falhapq.dad", "tests/cases/falhapq/expected.res", true, 3},
        GoldenCase{"limite", "tests/cases/limite/limite.dad", "tests/cases/limite/expected.res", true, 3},
        GoldenCase{"tres", "examples/tres.dad", "tests/model/expected/tres.res", false, 3},
        GoldenCase{"cinco", "examples/cinco.dad", "tests/model/expected/cinco.res", false, 5},
        GoldenCase{"semana", "examples/semana.dad", "tests/model/expected/semana.res", false, 7}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvore::testing
