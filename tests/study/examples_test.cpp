// The bundled example studies (examples/*.toml): each is read and passes the
// data check without a finding; with the general NLP solver named by
// TALVORE_IPOPT_MULTI (the Ipopt peer that reads the same files), each solves and
// shows at its optimum what the example is for.
//
//   TALVORE_IPOPT_MULTI=/path/to/hts_multi build/tests/study_tests --gtest_filter='Examples*'

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "study/check_study.hpp"
#include "study/read_study.hpp"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Builds the path from TALVORE_SOURCE_DIR, so the examples are found in the source tree wherever
// the tests run from.
fs::path example(const std::string& name) { return fs::path(TALVORE_SOURCE_DIR) / "examples" / name; }

// Ends each finding with a newline, so no findings give "" and a failing EXPECT_EQ prints every
// finding on its own line.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Every .toml file in examples/ is read and checked. Any other extension is skipped, and
// SCOPED_TRACE puts the file's path on each failure.
TEST(Examples, AreReadAndCheckedWithoutAFinding) {
  int studies = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TALVORE_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".toml") continue;
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(joined(study::check_study(study::read_study(entry.path().string()))), "");
    ++studies;
  }
  // At least four studies must be found, as many as the table below solves, so an empty or
  // misplaced examples folder fails instead of passing with nothing checked.
  EXPECT_GE(studies, 4);
}

// --- With the peer -------------------------------------------------------------

json solved_by_peer(const char* peer, const fs::path& study) {
  // Wraps the peer and the study each in single quotes, so a space in either path stays inside one
  // shell word, e.g. '/opt/hts_multi' '/src/examples/cascade.toml'.
  std::string command(1, '\'');
  command.append(peer).append("' '").append(study.string()).append("'");
  // Only the peer's standard output comes back through the pipe, and it is the JSON result.
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  if (pipe != nullptr) {
    char buffer[4096];
    // Reads 4096 bytes at a time until fread returns 0, which means end of output or a read error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  // Parsing without exceptions turns empty or broken output into a discarded value. This covers a
  // peer that could not be started, and the test's ASSERT_FALSE(is_discarded) then reports it.
  return json::parse(out, nullptr, false);
}

// Finds a unit by its "name" field with a linear search. On a miss it records a non-fatal failure
// and returns a static empty object, so the reference stays valid for the caller.
const json& named(const json& units, const std::string& name) {
  for (const json& u : units)
    if (u["name"] == name) return u;
  ADD_FAILURE() << "no unit " << name;
  static const json none = json::object();
  return none;
}

// The 1-based intervals where `values` equals `limit` to within 1e-6 of it.
std::vector<int> at(const json& values, double limit) {
  std::vector<int> intervals;
  // Uses an absolute tolerance of 1e-6 up to |limit| = 1 and a relative one above it: limit 0
  // allows 1e-6, limit 500 allows 5e-4.
  for (std::size_t t = 0; t < values.size(); ++t)
    if (std::fabs(values[t].get<double>() - limit) <= 1e-6 * std::max(1.0, std::fabs(limit)))
      intervals.push_back(static_cast<int>(t + 1));
  return intervals;
}

struct ExampleOptimum {
  const char* file;
  double cost;                           ///< $, the peer's, as docs/study-file.md gives it
  std::function<void(const json&)> shows;  ///< what the example is for, at the optimum
};

// Prints only the file name for a row, so gtest does not dump the struct's raw bytes,
// std::function included.
void PrintTo(const ExampleOptimum& row, std::ostream* os) { *os << row.file; }

class ExamplesWithThePeer : public ::testing::TestWithParam<ExampleOptimum> {};

TEST_P(ExamplesWithThePeer, SolveAndShowWhatTheyAreFor) {
  const char* peer = std::getenv("TALVORE_IPOPT_MULTI");
  // An unset or empty variable skips the test rather than failing it, so the suite passes where no
  // peer is built.
  if (peer == nullptr || *peer == '\0') GTEST_SKIP() << "TALVORE_IPOPT_MULTI names no peer";
  const json r = solved_by_peer(peer, example(GetParam().file));
  ASSERT_FALSE(r.is_discarded());
  EXPECT_EQ(r["status"], "Solve_Succeeded");
  // The cost must match the table to an absolute 1e-6 in dollars.
  EXPECT_NEAR(r["cost"].get<double>(), GetParam().cost, 1e-6);
  GetParam().shows(r);
}

using V = std::vector<int>;

// The name lambda cuts each file name at its first '.', so "valley.toml" gives the test suffix
// "valley".
INSTANTIATE_TEST_SUITE_P(
    Table, ExamplesWithThePeer,
    ::testing::Values(
        ExampleOptimum{"reservoir.toml", 134012.866667,
                       [](const json& r) {
                         const json& falls = named(r["hydro"], "falls");
                         EXPECT_EQ(at(falls["volume"], 90.0), (V{2, 5}));  // the minimum, twice
                         EXPECT_EQ(at(falls["P"], 0.0), V{});
                         EXPECT_EQ(at(falls["P"], 500.0), V{});
                         // The thermal unit runs flat between the two: 595 MW, then 553.33, then 495.
                         const json& steam = named(r["thermal"], "steam")["P"];
                         EXPECT_NEAR(steam[0].get<double>(), 595.0, 1e-6);
                         // Index 4 is interval 5; 1660/3 = 553.33 MW.
                         EXPECT_NEAR(steam[4].get<double>(), 1660.0 / 3.0, 1e-6);
                         EXPECT_NEAR(steam[5].get<double>(), 495.0, 1e-6);
                       }},
        ExampleOptimum{"losses.toml", 104732.627039,
                       [](const json& r) {
                         EXPECT_EQ(at(named(r["thermal"], "oil")["P"], 170.0), (V{3}));
                         EXPECT_EQ(at(named(r["hydro"], "river")["P"], 0.0), (V{1}));
                         for (const json& lost : r["losses"]) EXPECT_GT(lost.get<double>(), 10.0);
                       }},
        ExampleOptimum{"cascade.toml", 122470.914287,
                       [](const json& r) {
                         const json& upper = named(r["hydro"], "upper");
                         EXPECT_EQ(at(upper["volume"], 50.0), (V{2}));
                         EXPECT_EQ(at(upper["volume"], 60.0), (V{3}));
                         EXPECT_EQ(at(upper["P"], 150.0), (V{3}));
                         EXPECT_EQ(at(upper["P"], 0.0), (V{7, 8}));
                         // Index t = 2 is interval 3. A spill above 1e-6 counts as spilling and
                         // must occur there and nowhere else.
                         for (std::size_t t = 0; t < 8; ++t)  // spills in the flood only
                           EXPECT_EQ(upper["spill"][t].get<double>() > 1e-6, t == 2) << "interval " << t + 1;
                         EXPECT_EQ(at(named(r["hydro"], "lower")["volume"], 25.0), (V{5}));
                       }},
        ExampleOptimum{"valley.toml", 107607.467933,
                       [](const json& r) {
                         const json& base = named(r["thermal"], "base")["P"];
                         // Intervals 7 to 9 sit at 400 MW, the other listed ones at 500.
                         EXPECT_EQ(at(base, 400.0), (V{7, 8, 9}));  // derated
                         EXPECT_EQ(at(base, 500.0), (V{6, 10, 11, 12}));
                         EXPECT_EQ(at(named(r["hydro"], "dam")["volume"], 32.0), (V{4, 5}));
                         EXPECT_EQ(at(named(r["hydro"], "weir")["volume"], 6.0), (V{5}));
                       }}),
    [](const ::testing::TestParamInfo<ExampleOptimum>& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace talvore::testing
