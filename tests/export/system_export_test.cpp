// talvore-export on system studies (NAME.toml): the run record's named
// arrays checked against the physics of the schedule they describe (power
// balance with the losses recomputed, discharge curves, reservoir balances
// through the cascade's delays, limits, the cost), the CSV against the
// record number for number, a stopped run, a refused study, names that need
// quoting, and the text summary against a file checked by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_support.hpp"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace talvore {
namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A study of the examples in a folder of its own, with the CSV files it may name.
fs::path copied_example(const std::string& name, const std::string& extra = "") {
  const fs::path dir = testing::fresh_folder("system-export-" + name);
  write_file(dir / (name + ".toml"), read_file(testing::source("examples/" + name + ".toml")) + extra);
  for (const auto& entry : fs::directory_iterator(testing::source("examples")))
    if (entry.path().extension() == ".csv") fs::copy_file(entry.path(), dir / entry.path().filename());
  return dir;
}

// A per-interval input of the record: an array, or one number for every interval.
double at(const Json& value, std::size_t t) { return value.is_array() ? value[t].get<double>() : value.get<double>(); }

bool close(double a, double b, double relative = 1e-7) {
  return std::fabs(a - b) <= relative * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Every interval's balances and limits, from the record's inputs and schedule alone.
void expect_physics(const Json& r) {
  const Json& in = r["inputs"];
  const Json& s = r["schedule"];
  const std::size_t T = in["durations"].size();
  ASSERT_EQ(s["price"].size(), T);
  // The units in the loss formula's order: the thermal units, then the hydro plants.
  std::vector<std::vector<double>> P;
  for (const Json& u : in["thermal"]) P.push_back(s["thermal"][u["name"].get<std::string>()].get<std::vector<double>>());
  for (const Json& h : in["hydro"]) P.push_back(s["hydro"][h["name"].get<std::string>()].get<std::vector<double>>());
  const std::size_t K = P.size();
  const std::size_t nt = in["thermal"].size();

  double cost = 0.0;
  for (std::size_t t = 0; t < T; ++t) {
    const double d = in["durations"][t].get<double>();
    double losses = 0.0, generation = 0.0;
    if (!in["losses"].is_null()) {
      const Json& l = in["losses"];
      losses = l["B00"].get<double>();
      for (std::size_t k = 0; k < K; ++k) {
        losses += l["B0"][k].get<double>() * P[k][t];
        for (std::size_t n = 0; n < K; ++n) losses += P[k][t] * l["B"][k][n].get<double>() * P[n][t];
      }
    }
    for (std::size_t k = 0; k < K; ++k) generation += P[k][t];
    EXPECT_TRUE(close(s["losses"][t].get<double>(), losses)) << "interval " << t + 1;
    EXPECT_TRUE(close(generation - losses, in["load"][t].get<double>(), 1e-6)) << "interval " << t + 1;
    EXPECT_GT(s["price"][t].get<double>(), 0.0);
    for (std::size_t i = 0; i < nt; ++i) {
      const Json& u = in["thermal"][i];
      EXPECT_GE(P[i][t], at(u["min"], t) - 1e-9);
      EXPECT_LE(P[i][t], at(u["max"], t) + 1e-9);
      const double p = P[i][t];
      cost += d * (u["cost"][0].get<double>() + u["cost"][1].get<double>() * p + u["cost"][2].get<double>() * p * p);
    }
  }
  EXPECT_TRUE(close(r["totals"]["thermal_cost"].get<double>(), cost, 1e-12));

  // The water: discharge curves, targets, and each reservoir's balance with
  // the releases arriving from upstream `delay` intervals later.
  const Json& hydro = in["hydro"];
  std::vector<std::vector<double>> arriving(hydro.size(), std::vector<double>(T, 0.0));
  for (const Json& h : hydro) {
    if (!h.contains("reservoir") || !h["reservoir"].contains("downstream")) continue;
    const std::string name = h["name"];
    const Json& res = h["reservoir"];
    std::size_t below = 0;
    while (hydro[below]["name"] != res["downstream"]) ++below;
    const auto delay = res["delay"].get<std::size_t>();
    for (std::size_t t = 0; t < T; ++t) {
      const double release = t < delay ? res["past_release"][t].get<double>()
                                       : s["discharge"][name][t - delay].get<double>() +
                                             s["reservoir"][name]["spill"][t - delay].get<double>();
      arriving[below][t] += release;
    }
  }
  for (std::size_t j = 0; j < hydro.size(); ++j) {
    const Json& h = hydro[j];
    const std::string name = h["name"];
    SCOPED_TRACE(name);
    double turbined = 0.0;
    for (std::size_t t = 0; t < T; ++t) {
      const double p = P[nt + j][t];
      const double q = h["discharge"][0].get<double>() + h["discharge"][1].get<double>() * p +
                       h["discharge"][2].get<double>() * p * p;
      EXPECT_TRUE(close(s["discharge"][name][t].get<double>(), q));
      EXPECT_GE(p, at(h["min"], t) - 1e-9);
      EXPECT_LE(p, at(h["max"], t) + 1e-9);
      turbined += in["durations"][t].get<double>() * q;
    }
    EXPECT_TRUE(close(r["totals"]["turbined"][name].get<double>(), turbined));
    if (h.contains("water")) {
      EXPECT_TRUE(close(turbined, h["water"].get<double>(), 1e-6));
      EXPECT_FALSE(s["reservoir"].contains(name));
      continue;
    }
    const Json& res = h["reservoir"];
    const Json& mine = s["reservoir"][name];
    double volume = res["initial"].get<double>();
    for (std::size_t t = 0; t < T; ++t) {
      const double d = in["durations"][t].get<double>();
      volume += d * (at(res["inflow"], t) + arriving[j][t] - s["discharge"][name][t].get<double>() -
                     mine["spill"][t].get<double>());
      EXPECT_TRUE(close(mine["volume"][t].get<double>(), volume, 1e-6)) << "interval " << t + 1;
      EXPECT_GE(mine["volume"][t].get<double>(), at(res["min"], t) - 1e-9);
      EXPECT_LE(mine["volume"][t].get<double>(), at(res["max"], t) + 1e-9);
      EXPECT_GE(mine["spill"][t].get<double>(), 0.0);
      if (!res["spill"].get<bool>()) {
        EXPECT_EQ(mine["spill"][t].get<double>(), 0.0);
      }
      EXPECT_GE(s["water_value"][name][t].get<double>(), 0.0);
    }
    if (!res["final"].is_null()) {
      EXPECT_EQ(mine["volume"][T - 1].get<double>(), res["final"].get<double>());
    }
  }
}

// The CSV holds the record's numbers, each read back to the same double.
void expect_csv_matches(const testing::Csv& csv, const Json& r) {
  const Json& s = r["schedule"];
  ASSERT_EQ(csv.rows.size(), s["price"].size());
  EXPECT_EQ(csv.header.back(), "binding_limits");
  for (std::size_t t = 0; t < csv.rows.size(); ++t) {
    EXPECT_EQ(csv.at(t, "price_$_per_MWh"), s["price"][t].get<double>());
    EXPECT_EQ(csv.at(t, "losses_MW"), s["losses"][t].get<double>());
    for (const auto& [name, v] : s["thermal"].items()) EXPECT_EQ(csv.at(t, name + "_MW"), v[t].get<double>());
    for (const auto& [name, v] : s["hydro"].items()) EXPECT_EQ(csv.at(t, name + "_MW"), v[t].get<double>());
    for (const auto& [name, v] : s["discharge"].items())
      EXPECT_EQ(csv.at(t, name + "_discharge_V_per_h"), v[t].get<double>());
    for (const auto& [name, v] : s["water_value"].items())
      EXPECT_EQ(csv.at(t, name + "_water_value_$_per_V"), v[t].get<double>());
    for (const auto& [name, v] : s["reservoir"].items()) {
      EXPECT_EQ(csv.at(t, name + "_volume_V"), v["volume"][t].get<double>());
      EXPECT_EQ(csv.at(t, name + "_spill_V_per_h"), v["spill"][t].get<double>());
    }
    std::string limits;
    for (const Json& limit : s["binding_limits"][t]) limits += (limits.empty() ? "" : "; ") + limit.get<std::string>();
    EXPECT_EQ(csv.rows[t].back(), limits);
  }
}

TEST(SystemExport, EveryExampleGivesARecordTrueToThePhysicsAndACsvOfItsNumbers) {
  for (const char* name : {"reservoir", "losses", "cascade", "valley"}) {
    SCOPED_TRACE(name);
    const fs::path dir = copied_example(name);
    const testing::ProgramRun run = testing::run_export(dir, std::string(name) + ".toml");
    ASSERT_EQ(run.status, 0) << run.diagnostics;
    EXPECT_EQ(run.console.rfind(std::string(name) + ": converged, thermal cost ", 0), 0u) << run.console;
    EXPECT_NE(run.console.find("; wrote " + std::string(name) + ".csv " + name + ".json " + name + ".html\n"),
              std::string::npos);
    const Json r = Json::parse(read_file(dir / (std::string(name) + ".json")));
    EXPECT_EQ(r["generator"], "talvore-export");
    EXPECT_EQ(r["status"], "converged");
    EXPECT_EQ(r["exit_status"], 0);
    EXPECT_EQ(r["data_file"], std::string(name) + ".toml");
    for (const char* unit : {"price", "losses", "thermal", "hydro", "discharge", "volume", "spill", "water_value"})
      EXPECT_TRUE(r["units"].contains(unit)) << unit;
    expect_physics(r);
    expect_csv_matches(testing::read_csv(read_file(dir / (std::string(name) + ".csv"))), r);
  }
}

// The cascade's head reservoir spills where it is full and generating at its
// maximum; its water value there is the lower plant's, whose reservoir the
// spilled water reaches (the example's own comments).
TEST(SystemExport, TheCascadeNamesTheLimitsItsScheduleSitsOn) {
  const fs::path dir = copied_example("cascade");
  ASSERT_EQ(testing::run_export(dir, "--json cascade.toml").status, 0);
  const Json s = Json::parse(read_file(dir / "cascade.json"))["schedule"];
  const std::vector<std::string> third = s["binding_limits"][2];
  EXPECT_EQ(third, (std::vector<std::string>{"upper max", "upper volume max", "upper spills"}));
  EXPECT_GT(s["reservoir"]["upper"]["spill"][2].get<double>(), 0.0);
  EXPECT_TRUE(close(s["water_value"]["upper"][2].get<double>(), s["water_value"]["lower"][4].get<double>(), 1e-6));
}

TEST(SystemExport, AStoppedRunGivesItsLastIterateAndNoCsv) {
  const fs::path dir = copied_example("reservoir", "\n[solver]\nmaxext = 1\n");
  const testing::ProgramRun run = testing::run_export(dir, "--text reservoir.toml --csv --json");
  EXPECT_EQ(run.status, 3) << run.diagnostics;
  EXPECT_NE(run.console.find("(no schedule, no CSV); wrote reservoir.json reservoir.txt\n"), std::string::npos)
      << run.console;
  EXPECT_FALSE(fs::exists(dir / "reservoir.csv"));
  const Json r = Json::parse(read_file(dir / "reservoir.json"));
  EXPECT_EQ(r["exit_status"], 3);
  EXPECT_TRUE(r["schedule"].is_null());
  EXPECT_TRUE(r["totals"].is_null());
  EXPECT_EQ(r["last_iterate"]["thermal"]["steam"].size(), 6u);
  EXPECT_EQ(r["last_iterate"]["volume"]["falls"].size(), 6u);
  const std::string text = read_file(dir / "reservoir.txt");
  EXPECT_NE(text.find("Last iterate: the point the run stopped at, not a solution"), std::string::npos);
  EXPECT_EQ(text.find("Water value"), std::string::npos) << "a stopped run has no water values";
}

// A run that ends without a schedule after the data check warned blames the
// warnings in the lines talvore writes: both programs solve a study through
// one function. The loss matrix's eigenvalues are +-1e-5: not positive
// semidefinite.
TEST(SystemExport, AStoppedRunBlamesTheWarningsAsTalvoreDoes) {
  const fs::path dir = copied_example(
      "reservoir", "\n[losses]\nB = [[0.0, 1e-5], [1e-5, 0.0]]\nB0 = [0.0, 0.0]\nB00 = 0.0\n\n[solver]\nmaxext = 1\n");
  const testing::ProgramRun exported = testing::run_export(dir, "--json reservoir.toml");
  testing::RunOptions options;
  options.arguments = "reservoir.toml";
  const testing::ProgramRun talvore = testing::run_talvore(dir, "", options);
  EXPECT_EQ(talvore.status, 3);
  EXPECT_EQ(exported.status, talvore.status);
  EXPECT_NE(talvore.diagnostics.find("talvore: warning: loss matrix B is not positive semidefinite"), std::string::npos)
      << talvore.diagnostics;
  EXPECT_NE(talvore.diagnostics.find("talvore: warning: the run ended without a schedule: the warning above is its "
                                     "likely cause, file reservoir.toml\n"),
            std::string::npos)
      << talvore.diagnostics;
  EXPECT_EQ(exported.diagnostics, talvore.diagnostics);
}

TEST(SystemExport, AStudyThatCannotBeReadOrIsNotThereWritesNothing) {
  const fs::path dir = testing::fresh_folder("system-export-bad");
  write_file(dir / "bad.toml",
             "[horizon]\ndurations = [1.0]\nload = [100.0]\n\n[[thermal]]\nname = \"a\"\ncost = [0.0, 1.0, 0.0]\n"
             "min = 0.0\nmax = 200.0\nspeed = 3\n");
  const testing::ProgramRun run = testing::run_export(dir, "--text bad.toml");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.diagnostics.rfind("talvore: error: bad.toml, line 10: thermal[1].speed: ", 0), 0u) << run.diagnostics;
  EXPECT_EQ(run.console, "bad: not solved (exit status 1); nothing written\n");
  for (const char* extension : {".csv", ".json", ".html", ".txt", ".res"})
    EXPECT_FALSE(fs::exists(dir / (std::string("bad") + extension))) << extension;

  // A study file that is not there: as from talvore, status 29 and its line.
  const testing::ProgramRun missing = testing::run_export(dir, "gone.toml");
  EXPECT_EQ(missing.status, 29);
  EXPECT_EQ(missing.diagnostics, "talvore: severe (29): file not found, unit 3, file gone.toml\n");
  EXPECT_EQ(missing.console, "gone: not solved (exit status 29); nothing written\n");
}

// A unit's name may hold the CSV's separator and quotes: its columns' names
// are quoted, in either style, so that a spreadsheet reads the columns right.
TEST(SystemExport, NamesThatNeedQuotingAreQuotedInTheCsv) {
  const fs::path dir = testing::fresh_folder("system-export-names");
  write_file(dir / "names.toml",
             "[horizon]\ndurations = [1.0, 1.0]\nload = [100.0, 150.0]\n\n"
             "[[thermal]]\nname = 'coal, \"old\"'\ncost = [0.0, 10.0, 0.01]\nmin = 0.0\nmax = 200.0\n\n"
             "[[hydro]]\nname = \"dam;1\"\ndischarge = [0.0, 1.0, 0.0]\nmin = 0.0\nmax = 100.0\nwater = 60.0\n");
  ASSERT_EQ(testing::run_export(dir, "--csv names.toml").status, 0);
  const std::string plain = read_file(dir / "names.csv");
  EXPECT_EQ(plain.substr(0, plain.find('\n')),
            "interval,duration_h,load_MW,\"coal, \"\"old\"\"_MW\",dam;1_MW,dam;1_discharge_V_per_h,"
            "dam;1_water_value_$_per_V,losses_MW,price_$_per_MWh,binding_limits");
  ASSERT_EQ(testing::run_export(dir, "--csv --decimal-comma names.toml").status, 0);
  const std::string comma = read_file(dir / "names.csv");
  EXPECT_EQ(comma.substr(0, comma.find('\n')),
            "interval (decimal comma);duration_h;load_MW;\"coal, \"\"old\"\"_MW\";\"dam;1_MW\";"
            "\"dam;1_discharge_V_per_h\";\"dam;1_water_value_$_per_V\";losses_MW;price_$_per_MWh;binding_limits");
}

// tests/export/expected/cascade.txt, checked line by line against the
// study's report (run/cascade.res of talvore on the same study).
TEST(SystemExport, TheTextSummaryIsTheCheckedFile) {
  const fs::path dir = copied_example("cascade");
  ASSERT_EQ(testing::run_export(dir, "--text cascade.toml").status, 0);
  std::string expected = read_file(testing::source("tests/export/expected/cascade.txt"));
  expected.replace(expected.find("@VERSION@"), 9, TALVORE_PROJECT_VERSION);
  EXPECT_EQ(read_file(dir / "cascade.txt"), expected);
}

}  // namespace
}  // namespace talvore
