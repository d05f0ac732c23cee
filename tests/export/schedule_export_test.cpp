// talvore-export on every example and shared case: the CSV and the run
// record hold talvore's own numbers (rounded with the report's layouts they
// give the report's bytes), the schedule obeys the physics at full
// precision, the binding limits are the ones found by hand or by an
// independent solver, and a run that did not converge gets no CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "export_support.hpp"
#include "report_table.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::Csv;
using testing::ExportStudy;
using testing::read_file;
using testing::source;

struct Exported {
  testing::ProgramRun run;
  fs::path dir;
  bool has_csv = false;
  Csv csv;
  Json record;
  std::string page;
};

Exported export_study(const ExportStudy& s) {
  Exported e;
  e.dir = testing::fresh_folder(std::string("export-") + s.name + "-" + fs::path(s.data).parent_path().filename().string());
  fs::copy_file(source(s.data), e.dir / (std::string(s.name) + ".dad"));
  e.run = testing::run_export(e.dir, s.name);
  e.has_csv = fs::exists(e.dir / (std::string(s.name) + ".csv"));
  if (e.has_csv) e.csv = testing::read_csv(read_file((e.dir / (std::string(s.name) + ".csv")).string()));
  e.record = Json::parse(read_file((e.dir / (std::string(s.name) + ".json")).string()));
  e.page = read_file((e.dir / (std::string(s.name) + ".html")).string());
  return e;
}


// The report's lines of every step norm, in order, each with the line end of
// its statement's closing '/' (an empty line).
std::string step_norm_lines(const std::string& report) {
  std::string lines;
  const std::string label = " norma da solucao interna =";
  for (std::size_t at = report.find(label); at != std::string::npos; at = report.find(label, at + 1))
    lines += report.substr(at, report.find("\r\n", at) + 4 - at);
  return lines;
}

// The QP iteration counts of the console's lines, in order.
std::vector<int> console_qp_iterations(const std::string& console) {
  std::vector<int> counts;
  std::size_t at = 0;
  while (true) {
    const std::size_t solved = console.find("Convergencia para o Prob. PQ Obtida em", at);
    const std::size_t failed = console.find("doProb. PQ - k = ", at);
    const std::size_t next = std::min(solved, failed);
    if (next == std::string::npos) break;
    const std::size_t number = next + (next == solved ? 38 : 17);
    counts.push_back(std::stoi(console.substr(number, 3)));
    at = number;
  }
  return counts;
}

TEST(ScheduleExport, StatusFilesAndSummaryFollowTheOutcome) {
  for (const ExportStudy& s : testing::export_studies()) {
    if (std::string(s.expected).empty()) continue;
    SCOPED_TRACE(s.data);
    const Exported e = export_study(s);
    const int status = std::stoi(read_file(source(s.expected) + "/expected.exit"));
    const std::map<int, std::string> kName{{0, "converged"}, {2, "qp_iteration_limit"}, {3, "outer_iteration_limit"}};
    EXPECT_EQ(e.run.status, status);
    EXPECT_EQ(e.run.diagnostics, "");
    EXPECT_EQ(e.record["status"], kName.at(status));
    EXPECT_EQ(e.record["exit_status"], status);
    EXPECT_EQ(e.has_csv, status == 0) << "a CSV only for a schedule";
    const std::string name = s.name;
    if (status == 0) {
      EXPECT_EQ(e.run.console.rfind(name + ": converged, thermal cost ", 0), 0u) << e.run.console;
      EXPECT_TRUE(e.run.console.ends_with("; wrote " + name + ".csv " + name + ".json " + name + ".html\n"));
      EXPECT_TRUE(e.record["schedule"].is_object());
      EXPECT_TRUE(e.record["last_iterate"].is_null());
    } else {
      EXPECT_EQ(e.run.console, name + ": " + kName.at(status) + " (no schedule, no CSV); wrote " + name + ".json " +
                                   name + ".html\n");
      EXPECT_TRUE(e.record["schedule"].is_null());
      EXPECT_TRUE(e.record["totals"].is_null());
      EXPECT_EQ(e.record["last_iterate"]["thermal"].size(), e.record["intervals"].get<std::size_t>());
      EXPECT_NE(e.page.find("Stopped without converging"), std::string::npos);
    }
  }
}

TEST(ScheduleExport, CsvRoundedWithTheReportsLayoutsIsTheReportsTable) {
  for (const ExportStudy& s : testing::export_studies()) {
    if (std::string(s.expected).empty()) continue;
    const Exported e = export_study(s);
    if (!e.has_csv) continue;
    SCOPED_TRACE(s.data);
    const std::string report = read_file(source(s.expected) + "/expected.res");
    testing::expect_report_table(e.csv, e.record, report);
  }
}

// A horizon of 100 intervals (rows from 100 on take the wide layout): the
// CSV against the report talvore writes for the same study.
TEST(ScheduleExport, ALongHorizonIsTalvoresTable) {
  const ExportStudy s{"cem", "tests/export/data/cem.dad", ""};
  const Exported e = export_study(s);
  ASSERT_TRUE(e.has_csv);
  ASSERT_EQ(e.csv.rows.size(), 100u);
  const testing::ProgramRun talvore = testing::run_talvore(e.dir, "cem\n");
  ASSERT_EQ(talvore.status, 0);
  testing::expect_report_table(e.csv, e.record, read_file((e.dir / "cem.res").string()));
}

TEST(ScheduleExport, RunRecordHoldsTheCsvsNumbersAndTheIterationsOfTheReport) {
  for (const ExportStudy& s : testing::export_studies()) {
    SCOPED_TRACE(s.data);
    const Exported e = export_study(s);
    const Json& r = e.record;
    EXPECT_EQ(r["study"], s.name);
    EXPECT_EQ(r["data_file"], std::string(s.name) + ".dad");
    const testing::StudyData d = testing::read_study(source(s.data));
    EXPECT_EQ(r["intervals"], d.n);
    EXPECT_EQ(r["outer_iterations"], r["iterations"].size());

    if (!std::string(s.expected).empty()) {
      const std::string report = read_file(source(s.expected) + "/expected.res");
      const std::string console = read_file(source(s.expected) + "/expected.console");
      std::vector<int> qp;
      std::string norms;
      for (const Json& it : r["iterations"]) {
        qp.push_back(it["qp_iterations"]);
        if (it["qp_converged"]) norms += testing::rendered(testing::kStepNorm, it["step_norm"].get<double>());
        else EXPECT_TRUE(it["step_norm"].is_null());
      }
      EXPECT_EQ(qp, console_qp_iterations(console));
      EXPECT_EQ(norms, step_norm_lines(report));
    }
    if (!e.has_csv) continue;
    // Every column of the schedule holds the CSV's doubles, bit for bit.
    const Json& table = r["schedule"];
    const std::map<std::string, std::string> kJsonOf{
        {"duration_h", "duration"}, {"load_MW", "load"},         {"thermal_MW", "thermal"},
        {"hydro_MW", "hydro"},      {"losses_MW", "losses"},     {"turbined_Hm3", "turbined"},
        {"lambda_$_per_MW", "lambda"}, {"price_$_per_MWh", "price"},
        {"thermal_max_dual_$_per_MW", "thermal_max_dual"}, {"hydro_min_dual_$_per_MW", "hydro_min_dual"}};
    for (std::size_t row = 0; row < e.csv.rows.size(); ++row) {
      EXPECT_EQ(table["interval"][row], row + 1);
      for (const auto& [csv_name, json_name] : kJsonOf)
        EXPECT_EQ(table[json_name][row].get<double>(), e.csv.at(row, csv_name)) << csv_name;
      EXPECT_EQ(table["thermal_min_binds"][row].get<bool>(), e.csv.at(row, "thermal_min_binds") == 1);
      EXPECT_EQ(table["hydro_max_binds"][row].get<bool>(), e.csv.at(row, "hydro_max_binds") == 1);
    }
  }
}

// The inputs travel with the results: the record holds the study's data in
// the data file's units, as the file gives them (read apart from the
// program), and the version of the program that wrote it.
TEST(ScheduleExport, RunRecordHoldsTheStudysDataAndTheProgramsVersion) {
  for (const ExportStudy& s : testing::export_studies()) {
    SCOPED_TRACE(s.data);
    const Exported e = export_study(s);
    EXPECT_EQ(e.record["version"], TALVORE_PROJECT_VERSION);
    const Json& in = e.record["inputs"];
    const testing::StudyData d = testing::read_study(source(s.data));
    EXPECT_EQ(in["duration"].get<std::vector<double>>(), d.dur);
    EXPECT_EQ(in["load"].get<std::vector<double>>(), d.load);
    EXPECT_EQ(in["pbase"], d.pbase);
    const std::pair<const char*, double> thermal[] = {
        {"c0", d.c0}, {"c1", d.c1}, {"qqq", d.qqq}, {"ptmin", d.ptmin}, {"ptmax", d.ptmax}};
    for (const auto& [key, value] : thermal) EXPECT_EQ(in["thermal"][key], value) << key;
    const std::pair<const char*, double> hydro[] = {{"a0", d.a0}, {"a1", d.a1}, {"phmin", d.phmin}, {"phmax", d.phmax}};
    for (const auto& [key, value] : hydro) EXPECT_EQ(in["hydro"][key], value) << key;
    EXPECT_EQ(in["water_target"], d.vtot);
    const std::pair<const char*, double> losses[] = {{"zeta_0", d.zeta_0}, {"zeta_t", d.zeta_t}, {"zeta_h", d.zeta_h},
                                                     {"gamma_t", d.gamma_t}, {"gamma_h", d.gamma_h}};
    for (const auto& [key, value] : losses) EXPECT_EQ(in["losses"][key], value) << key;
    EXPECT_EQ(in["solver"]["epsext"], e.record["epsext"]);
    for (const char* key : {"maxext", "rho", "epsln", "maxit", "sigma", "epslnp", "epslngiv", "mu0", "iprint"})
      EXPECT_TRUE(in["solver"][key].is_number()) << key;
    for (const char* key : {"load", "c1", "ptmax", "a1", "water_target", "gamma_t"})
      EXPECT_TRUE(in["units"][key].is_string()) << key;
  }
}

// The schedule is the point the last QP was built at; that QP's step (each
// component at most epsext per unit) is not taken. The linear water target
// holds after every step, to the QP's accuracy; the power balances, linearised
// around the point, are off by about the step not taken: at most
// 2 epsext pbase MW (the examples: 0.0065 MW with epsext pbase = 0.01 MW).
// Values computed from the same point (losses, volumes, cost) agree to rounding.
constexpr double kVolumeTolerance = 1e-6;  // Hm3
constexpr double kRounding = 1e-10;        // relative

TEST(ScheduleExport, EveryCsvRowObeysThePhysics) {
  for (const ExportStudy& s : testing::export_studies()) {
    const Exported e = export_study(s);
    if (!e.has_csv) continue;
    SCOPED_TRACE(s.data);
    const testing::StudyData d = testing::read_study(source(s.data));
    ASSERT_EQ(e.csv.rows.size(), static_cast<std::size_t>(d.n));
    const double balance_tolerance = 2 * e.record["epsext"].get<double>() * d.pbase;
    double volume = 0, cost = 0;
    for (std::size_t r = 0; r < e.csv.rows.size(); ++r) {
      const double pt = e.csv.at(r, "thermal_MW"), ph = e.csv.at(r, "hydro_MW"), dur = d.dur[r];
      const double losses = d.zeta_0 + d.zeta_t * pt + d.zeta_h * ph + 0.5 * d.gamma_t * pt * pt + 0.5 * d.gamma_h * ph * ph;
      EXPECT_EQ(e.csv.at(r, "duration_h"), dur);
      EXPECT_NEAR(e.csv.at(r, "load_MW"), d.load[r], kRounding * d.load[r]);
      EXPECT_NEAR(e.csv.at(r, "losses_MW"), losses, kRounding * std::fabs(losses) + 1e-12);
      // generation - losses = load
      EXPECT_NEAR(pt + ph - e.csv.at(r, "losses_MW"), d.load[r], balance_tolerance);
      const double turbined = dur * (d.a0 + d.a1 * ph);
      EXPECT_NEAR(e.csv.at(r, "turbined_Hm3"), turbined, kRounding * std::fabs(turbined));
      volume += e.csv.at(r, "turbined_Hm3");
      cost += dur * (d.c0 + d.c1 * pt + 0.5 * d.qqq * pt * pt);
      // The price is Lambda over the duration, exactly.
      EXPECT_EQ(e.csv.at(r, "price_$_per_MWh"), e.csv.at(r, "lambda_$_per_MW") / dur);
    }
    // The volumes add up to the target; the totals are the rows' sums.
    EXPECT_NEAR(volume, d.vtot, kVolumeTolerance);
    EXPECT_NEAR(e.record["totals"]["turbined_volume"].get<double>(), volume, kRounding * volume);
    EXPECT_NEAR(e.record["totals"]["thermal_cost"].get<double>(), cost, kRounding * cost);
  }
}

// The limits that bind, as (interval, limit): found by hand for dia6 (its
// prices, docs/report.md) and by an independent nonlinear solver for termmax
// (pt = 300 MW in intervals 2 and 3) and cem (ph = 0 in the 23 night hours
// below, ph > 1 MW elsewhere); the other studies have every unit strictly
// inside its limits.
std::set<std::pair<int, std::string>> hydro_minimum_in(std::initializer_list<int> intervals) {
  std::set<std::pair<int, std::string>> set;
  for (const int k : intervals) set.insert({k, "hydro_min"});
  return set;
}

const std::map<std::string, std::set<std::pair<int, std::string>>> kBinding{
    {"dia6", {{1, "thermal_min"}, {2, "thermal_min"}, {5, "hydro_max"}}},
    {"termmax", {{2, "thermal_max"}, {3, "thermal_max"}}},
    {"cem", hydro_minimum_in({1, 2, 3, 23, 24, 25, 26, 27, 47, 48, 49, 50, 51, 71, 72, 73, 74, 75, 95, 96, 97, 98, 99})},
};

const std::set<std::pair<int, std::string>> kNone;

TEST(ScheduleExport, BindingLimitsAreWhereTheScheduleSitsOnALimitAndOnlyThereTheirDualsCount) {
  for (const ExportStudy& s : testing::export_studies()) {
    const Exported e = export_study(s);
    if (!e.has_csv) continue;
    SCOPED_TRACE(s.data);
    const testing::StudyData d = testing::read_study(source(s.data));
    const double epsext_mw = e.record["epsext"].get<double>() * d.pbase;
    std::set<std::pair<int, std::string>> binding;
    for (std::size_t r = 0; r < e.csv.rows.size(); ++r) {
      const double pt = e.csv.at(r, "thermal_MW"), ph = e.csv.at(r, "hydro_MW");
      const struct {
        const char* name;
        double room;  // MW between the schedule and the limit
      } limits[] = {{"thermal_max", d.ptmax - pt}, {"thermal_min", pt - d.ptmin},
                    {"hydro_max", d.phmax - ph},   {"hydro_min", ph - d.phmin}};
      for (const auto& l : limits) {
        const std::string name = l.name;
        const double binds = e.csv.at(r, name + "_binds"), dual = e.csv.at(r, name + "_dual_$_per_MW");
        ASSERT_TRUE(binds == 0 || binds == 1);
        if (binds == 1) {
          binding.insert({static_cast<int>(r + 1), name});
          EXPECT_LE(std::fabs(l.room), 2 * epsext_mw) << name << " " << r + 1;
          EXPECT_LT(dual, 0) << name << " " << r + 1;
        } else {
          EXPECT_GT(l.room, epsext_mw) << name << " " << r + 1;
          EXPECT_LT(std::fabs(dual), 1e-6) << name << " " << r + 1;  // complementarity
        }
      }
    }
    const auto listed = kBinding.find(s.name);
    const std::set<std::pair<int, std::string>> expected = listed == kBinding.end() ? kNone : listed->second;
    EXPECT_EQ(binding, expected);
  }
}

}  // namespace
}  // namespace talvore
