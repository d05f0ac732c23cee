// talvore-export on bad data, several studies at once and files it cannot
// write: the damaged-study table of the reliability tests run through both
// programs (same diagnostics, same exit status, no file for a study whose
// data could not be read, the data file untouched, and where talvore
// reached a schedule, the CSV rounded to talvore's report), the exit status
// of a batch, and an export that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "export_support.hpp"
#include "report_table.hpp"
#include "reliability/damaged_study_cases.hpp"
#include "reliability/timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using damaged_study::Case;
using testing::read_file;
using testing::write_bytes;

std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class DamagedStudyExport : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedStudyExport, SameDiagnosticsAndStatusAsTalvoreAndNothingWrittenOnBadData) {
  const Case& c = GetParam();
  const fs::path by_talvore = testing::fresh_folder("damaged-talvore-" + c.name);
  const fs::path by_export = testing::fresh_folder("damaged-export-" + c.name);
  write_bytes(by_talvore / "tres.dad", c.data);
  write_bytes(by_export / "tres.dad", c.data);
  struct stat before {};
  ASSERT_EQ(stat((by_export / "tres.dad").c_str(), &before), 0);

  const testing::ProgramRun talvore = testing::run_timed(by_talvore, "tres\n");
  const testing::ProgramRun exported = testing::run_export(by_export, "tres", 20);
  ASSERT_FALSE(exported.hung);
  ASSERT_EQ(exported.signal, 0);
  EXPECT_EQ(exported.diagnostics, talvore.diagnostics);
  EXPECT_EQ(exported.status, talvore.status);

  // The data file: same bytes, never written.
  EXPECT_TRUE(read_file((by_export / "tres.dad").string()) == c.data);
  struct stat after {};
  ASSERT_EQ(stat((by_export / "tres.dad").c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  std::set<std::string> expected{"tres.dad", "stdin.txt", "console.out", "console.err"};
  // An orderly stop (a schedule, a QP failure, the outer limit; the data
  // check may have warned before it): the run record and the page, a CSV only
  // for a schedule.
  const bool orderly = talvore.status == 0 || talvore.status == 2 || talvore.status == 3;
  if (orderly) {
    expected.insert({"tres.json", "tres.html"});
    if (talvore.status == 0) {
      expected.insert("tres.csv");
      testing::expect_report_table(testing::read_csv(read_file((by_export / "tres.csv").string())),
                                   nlohmann::json::parse(read_file((by_export / "tres.json").string())),
                                   read_file((by_talvore / "tres.res").string()));
    }
  } else {
    EXPECT_EQ(exported.console, "tres: not solved (exit status " + std::to_string(talvore.status) +
                                    "); nothing written\n");
  }
  EXPECT_EQ(files_in(by_export), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryDamage, DamagedStudyExport, ::testing::ValuesIn(damaged_study::cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A batch: a good study, a damaged one, a missing one and one that stops at
// the outer iteration limit. Each is exported or diagnosed on its own; the
// exit status is the largest of the studies' statuses.
TEST(ExportBatch, EveryStudyOnItsOwnAndTheLargestStatus) {
  const fs::path dir = testing::fresh_folder("export-batch");
  fs::copy_file(testing::source("examples/tres.dad"), dir / "tres.dad");
  fs::copy_file(testing::source("tests/cases/limite/limite.dad"), dir / "limite.dad");
  write_bytes(dir / "cut.dad", read_file(testing::source("examples/tres.dad")).substr(0, 200));
  const testing::ProgramRun run = testing::run_export(dir, "tres.dad cut missing limite -o out");
  EXPECT_EQ(run.status, 29);  // file not found beats end of file (24) and the limit (3)
  // The cut study's diagnostic is talvore's own for the same file.
  const fs::path by_talvore = testing::fresh_folder("export-batch-talvore");
  fs::copy_file(dir / "cut.dad", by_talvore / "cut.dad");
  const testing::ProgramRun talvore = testing::run_timed(by_talvore, "cut\n");
  ASSERT_EQ(talvore.status, 24);
  EXPECT_EQ(run.diagnostics, talvore.diagnostics + "talvore: severe (29): file not found, unit 3, file missing.dad\n");
  const std::string console = run.console;
  EXPECT_NE(console.find("tres: converged, thermal cost "), std::string::npos);
  EXPECT_NE(console.find("; wrote out/tres.csv out/tres.json out/tres.html\n"), std::string::npos);
  EXPECT_NE(console.find("cut: not solved (exit status 24); nothing written\n"), std::string::npos);
  EXPECT_NE(console.find("missing: not solved (exit status 29); nothing written\n"), std::string::npos);
  EXPECT_NE(console.find("limite: outer_iteration_limit (no schedule, no CSV); wrote out/limite.json out/limite.html\n"),
            std::string::npos);
  EXPECT_EQ(files_in(dir / "out"),
            (std::set<std::string>{"tres.csv", "tres.json", "tres.html", "limite.json", "limite.html"}));
}

// A data file that cannot be opened: talvore's words from both programs,
// made in one place (recordio::file_not_opened); a name that leads nowhere
// needs no second line.
TEST(ExportBatch, ADataFileThatCannotBeOpenedIsToldInTalvoresWords) {
  const fs::path dir = testing::fresh_folder("export-unopened");
  write_bytes(dir / "plain", "a file, not a folder\n");
  for (const char* name : {"missing", "no_folder/m", "plain/m"}) {
    SCOPED_TRACE(name);
    testing::RunOptions options;
    options.arguments = name;
    const testing::ProgramRun talvore = testing::run_talvore(dir, "", options);
    const testing::ProgramRun exported = testing::run_export(dir, name);
    EXPECT_EQ(talvore.status, 29);
    EXPECT_EQ(exported.status, 29);
    EXPECT_EQ(talvore.diagnostics, "talvore: severe (29): file not found, unit 3, file " + std::string(name) + ".dad\n");
    EXPECT_EQ(exported.diagnostics, talvore.diagnostics);
  }
}

// Only the files asked for; the status of a stopped run without a CSV.
TEST(ExportBatch, OnlyTheFormatsAskedFor) {
  const struct {
    const char* arguments;
    std::set<std::string> files;
    int status;
  } kCases[] = {
      {"--csv tres", {"tres.csv"}, 0},
      {"--json --html tres", {"tres.json", "tres.html"}, 0},
      {"tres --html", {"tres.html"}, 0},
      {"--csv falhapq", {}, 2},
      {"--json falhapq", {"falhapq.json"}, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const fs::path dir = testing::fresh_folder("export-formats");
    fs::copy_file(testing::source("examples/tres.dad"), dir / "tres.dad");
    fs::copy_file(testing::source("tests/cases/falhapq/falhapq.dad"), dir / "falhapq.dad");
    const testing::ProgramRun run = testing::run_export(dir, c.arguments);
    EXPECT_EQ(run.status, c.status);
    std::set<std::string> made = files_in(dir);
    for (const char* kept : {"tres.dad", "falhapq.dad", "stdin.txt", "console.out", "console.err"}) made.erase(kept);
    EXPECT_EQ(made, c.files);
  }
}

// A CSV that cannot be put in place (a folder holds its name): error 38 on
// that file, the other files written, no temporary file left behind, the
// folder untouched.
TEST(ExportBatch, AFileThatCannotBeWrittenIsError38AndLeavesNoTrace) {
  const fs::path dir = testing::fresh_folder("export-unwritable");
  fs::copy_file(testing::source("examples/tres.dad"), dir / "tres.dad");
  fs::create_directory(dir / "tres.csv");
  write_bytes(dir / "tres.csv" / "keep", "user data");
  const testing::ProgramRun run = testing::run_export(dir, "tres");
  EXPECT_EQ(run.status, 38);
  EXPECT_EQ(run.diagnostics.rfind("talvore-export: cannot write tres.csv: ", 0), 0u) << run.diagnostics;
  EXPECT_NE(run.console.find("; wrote tres.json tres.html; not written: tres.csv\n"), std::string::npos) << run.console;
  EXPECT_EQ(files_in(dir), (std::set<std::string>{"tres.dad", "tres.csv", "tres.json", "tres.html", "stdin.txt",
                                                  "console.out", "console.err"}));
  EXPECT_EQ(read_file((dir / "tres.csv" / "keep").string()), "user data");
}

// Command lines that cannot run: the usage on standard error, status 100, nothing solved.
TEST(ExportBatch, CommandLinesThatCannotRun) {
  const struct {
    const char* arguments;
    const char* message;
  } kCases[] = {
      {"", "talvore-export: no study named\n"},
      {"--csv", "talvore-export: no study named\n"},
      {"--pdf tres", "talvore-export: unknown option --pdf\n"},
      {"tres -o", "talvore-export: -o needs a folder\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments);
    const fs::path dir = testing::fresh_folder("export-usage");
    fs::copy_file(testing::source("examples/tres.dad"), dir / "tres.dad");
    const testing::ProgramRun run = testing::run_export(dir, c.arguments);
    EXPECT_EQ(run.status, 100);
    EXPECT_EQ(run.diagnostics.rfind(c.message, 0), 0u) << run.diagnostics;
    EXPECT_NE(run.diagnostics.find("usage: talvore-export [--csv] [--json] [--html] [--text] [--decimal-comma]\n"
                                   "                      [--force] [-o DIR] NAME..."),
              std::string::npos);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(files_in(dir), (std::set<std::string>{"tres.dad", "stdin.txt", "console.out", "console.err"}));
  }
}

}  // namespace
}  // namespace talvore
