// `talvore NAME.toml` as a user runs it: the report, the console and the
// exit status of three small system studies byte for byte against files that
// were read line by line against the layouts of docs/report.md ("System
// studies") before they went in: the course's example at trace level 0
// (examples/reservoir.toml), three thermal units with a loss matrix and a
// water target at level 1, a small cascade at level 3 stopped by its outer
// iteration limit. Then what the driver does with a study that cannot run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::read_file;
using testing::run_talvore;

std::string source(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

testing::ProgramRun run_named(const fs::path& dir, const std::string& arguments) {
  testing::RunOptions options;
  options.arguments = arguments;
  return run_talvore(dir, "", options);
}

struct Case {
  const char* name;   // the study file's base name
  const char* study;  // the study file, from the project's root
};

TEST(SystemReport, WholeReportsConsolesAndStatuses) {
  const Case cases[] = {{"reservoir", "examples/reservoir.toml"},
                        {"losses1", "tests/system/cases/losses1/losses1.toml"},
                        {"chain", "tests/system/cases/chain/chain.toml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder(std::string("system-") + c.name);
    fs::copy_file(source(c.study), dir / (std::string(c.name) + ".toml"));
    const testing::ProgramRun run = run_named(dir, std::string(c.name) + ".toml");
    const std::string expected = source(std::string("tests/system/cases/") + c.name);
    EXPECT_EQ(run.status, std::stoi(read_file(expected + "/expected.exit")));
    EXPECT_EQ(run.diagnostics, "");
    EXPECT_TRUE(run.console == read_file(expected + "/expected.console")) << run.console;
    EXPECT_TRUE(read_file((dir / (std::string(c.name) + ".res")).string()) == read_file(expected + "/expected.res"));
  }
}

// A study file in another folder writes its report beside it; a second name
// on the command line runs after it, and the status is the worse one.
TEST(SystemReport, TheReportGoesBesideTheStudy) {
  const fs::path dir = fresh_folder("system-beside");
  fs::create_directories(dir / "studies");
  fs::copy_file(source("examples/reservoir.toml"), dir / "studies/reservoir.toml");
  fs::copy_file(source("tests/system/cases/chain/chain.toml"), dir / "chain.toml");
  const testing::ProgramRun run = run_named(dir, "studies/reservoir.toml chain.toml");
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(fs::exists(dir / "studies/reservoir.res"));
  EXPECT_TRUE(fs::exists(dir / "chain.res"));
  EXPECT_FALSE(fs::exists(dir / "reservoir.res"));
}

// The trace levels the whole reports do not show: at level 2 exactly the
// constraint matrix is listed by its entries (each constraint a line of
// variable-coefficient pairs: the first is the gas unit's upper limit, its
// output and its room), at level 4 the banded factor's summary stays and the
// lines of level 3 exactly go; no level lists a dense matrix.
TEST(SystemReport, TraceLevelsTwoAndFour) {
  const std::string chain = read_file(source("tests/system/cases/chain/chain.toml"));
  for (int level : {2, 4}) {
    SCOPED_TRACE(level);
    const fs::path dir = fresh_folder("system-trace" + std::to_string(level));
    std::string study = chain;
    study.replace(study.find("trace = 3"), 9, "trace = " + std::to_string(level));
    std::ofstream(dir / "chain.toml") << study;
    const testing::ProgramRun run = run_named(dir, "chain.toml");
    EXPECT_EQ(run.status, 3);
    const std::string report = read_file((dir / "chain.res").string());
    const std::size_t listing = report.find(" Constraint matrix at the beginning of PQPIPD\r\n\r\n\r\n");
    EXPECT_EQ(listing != std::string::npos, level == 2);
    if (listing != std::string::npos) {
      EXPECT_EQ(report.compare(listing + 51, 40, "    1     0.1000D+01    7     0.1000D+01"), 0)
          << report.substr(listing, 120);
    }
    EXPECT_EQ(report.find(" Measurement weights") != std::string::npos, false);
    EXPECT_EQ(report.find("Weights for the rows of U  *****") != std::string::npos, false);
    EXPECT_EQ(report.find(" Factor by elimination: measurements =") != std::string::npos, level == 4);
    EXPECT_NE(report.find(" Number of measurements  =     20"), std::string::npos);
    EXPECT_NE(report.find(" Direction for dual variables"), std::string::npos);
  }
}

// What cannot run writes nothing: a study file that does not exist is error
// 29, one that cannot be read is the reader's error and status 1; a QP that
// stops at its iteration limit is status 2 with the data file's notice.
TEST(SystemReport, StudiesThatCannotRun) {
  const fs::path dir = fresh_folder("system-cannot");
  {
    const testing::ProgramRun run = run_named(dir, "missing.toml");
    EXPECT_EQ(run.status, 29);
    EXPECT_EQ(run.diagnostics, "talvore: severe (29): file not found, unit 3, file missing.toml\n");
    EXPECT_FALSE(fs::exists(dir / "missing.res"));
  }
  {
    std::ofstream(dir / "bad.toml") << "title = \"x\"\n[horizon]\ndurations = [1.0, -2.0]\nload = [1.0, 2.0]\n";
    const testing::ProgramRun run = run_named(dir, "bad.toml");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.diagnostics.rfind("talvore: error: bad.toml, line 3: horizon.durations", 0), 0u) << run.diagnostics;
    EXPECT_EQ(run.console, "");
    EXPECT_FALSE(fs::exists(dir / "bad.res"));
  }
  {
    std::ofstream(dir / "short.toml") << read_file(source("examples/reservoir.toml")) << "\n[solver]\nmaxit = 2\n";
    const testing::ProgramRun run = run_named(dir, "short.toml");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.console,
              "                     Numero maximo de iteracoes excedido na solucao doProb. PQ - k =   3\r\n\r\n\r\n");
    const std::string report = read_file((dir / "short.res").string());
    EXPECT_NE(report.find("Convergencia do Prob. PQ Nao Obtida em  3 Iteracoes"), std::string::npos);
    EXPECT_EQ(report.substr(report.size() - 92), "\r\n\r\n\r\n" + std::string(80, '*') + "\r\n\r\n\r\n");
  }
  {
    // A fixed cost of 1e308 $/h over 4 h is no finite number: the QPs never
    // see it, the results would print it.
    std::string text = read_file(source("examples/reservoir.toml"));
    const std::string cost = "cost = [500.0, 8.0, 0.002]";
    ASSERT_NE(text.find(cost), std::string::npos);
    text.replace(text.find(cost), cost.size(), "cost = [1e308, 8.0, 0.002]");
    std::ofstream(dir / "overflow.toml") << text;
    const testing::ProgramRun run = run_named(dir, "overflow.toml");
    EXPECT_EQ(run.status, 2);
    const std::string last =
        "                     Resultado nao finito (infinito ou NaN) na solucao do Prob. PQ - k = ";
    EXPECT_NE(run.console.find(last), std::string::npos) << run.console;
    EXPECT_EQ(run.console.find("Convergencia do laco externo"), std::string::npos);
    const std::string report = read_file((dir / "overflow.res").string());
    EXPECT_NE(report.find("Convergencia do Prob. PQ Nao Obtida em"), std::string::npos);
    EXPECT_EQ(report.find("Convergencia do laco externo"), std::string::npos);
  }
}

}  // namespace
}  // namespace talvore
