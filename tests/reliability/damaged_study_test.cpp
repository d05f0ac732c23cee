// An example study damaged in every way a user can damage a data file: cut
// after every record and inside multi-line records, bad characters and
// out-of-range integers in a field of every record, an empty file, blank
// lines, CR-only line ends, huge lines, and legal but extreme values.
//
// Every run is bounded to 20 seconds and must end with exactly the expected
// diagnostic and exit status, or at an orderly stop; the report keeps every
// line written before the failure; the data file is byte-identical afterwards.
//
// The study is examples/tres.dad (3 intervals, 23 lines); its report and
// console are tests/examples/tres/expected.res and expected.console.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "damaged_study_cases.hpp"
#include "support/run_program.hpp"
#include "timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using namespace damaged_study;

class DamagedStudy : public ::testing::TestWithParam<Case> {};

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A short account of where two byte strings part.
std::string first_difference(const std::string& got, const std::string& want) {
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + ", first difference at byte " +
         std::to_string(i) + ": got \"" + got.substr(i, 60) + "\" expected \"" + want.substr(i, 60) + "\"";
}

TEST_P(DamagedStudy, EndsAsSpecifiedAndKeepsWhatWasWritten) {
  const Case& c = GetParam();
  const fs::path dir = testing::fresh_folder("damaged-" + c.name);
  testing::write_bytes(dir / "tres.dad", c.data);
  struct stat before {};
  ASSERT_EQ(stat((dir / "tres.dad").c_str(), &before), 0);

  const testing::TimedRun run = testing::run_timed(dir, "tres\n");
  ASSERT_FALSE(run.hung) << "no stop within 20 seconds";
  ASSERT_EQ(run.signal, 0) << "ended by a signal";

  // The data file: same bytes, never written.
  EXPECT_TRUE(read_file((dir / "tres.dad").string()) == c.data) << "the data file changed";
  struct stat after {};
  ASSERT_EQ(stat((dir / "tres.dad").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  ASSERT_TRUE(fs::exists(dir / "tres.res"));
  const std::string report = read_file((dir / "tres.res").string());
  if (c.expect == Expect::exact) {
    EXPECT_EQ(run.status, c.status);
  }
  EXPECT_EQ(run.diagnostics, c.diagnostics);
  if (!c.console.empty()) {
    EXPECT_TRUE(run.console == c.console) << first_difference(run.console, c.console);
  }
  if (c.expect == Expect::exact) {
    EXPECT_TRUE(report == c.report) << first_difference(report, c.report);
    return;
  }
  EXPECT_TRUE(report.compare(0, c.report.size(), c.report) == 0) << first_difference(report.substr(0, c.report.size()), c.report);
  if (!c.ending.empty()) {
    EXPECT_TRUE(ends_with(report, c.ending)) << report.substr(report.size() > 300 ? report.size() - 300 : 0);
  }
  const bool limit = report.size() > 100 && report.find(kLimitEnd, report.size() - 100) != std::string::npos &&
                     ends_with(report, "\r\n\r\n\r\n");
  const bool converged = ends_with(report, kConvergedEnd);
  const bool qp_failed = ends_with(report, kQpFailureEnd);
  EXPECT_TRUE(converged || qp_failed || limit) << report.substr(report.size() > 300 ? report.size() - 300 : 0);
  EXPECT_EQ(run.status, converged ? 0 : qp_failed ? 2 : 3);
  if (!c.contains.empty()) {
    EXPECT_NE(report.find(c.contains), std::string::npos) << c.contains;
  }
  if (c.name == "Iprint99") {
    const std::string results = "Resultados da Programacao Hidrotermica";
    EXPECT_TRUE(report.substr(report.find(results)) == good_report().substr(good_report().find(results)));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, DamagedStudy, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace talvore
