// The schedules against an independent solve: the general NLP peer (Ipopt
// on the same study file, exact derivatives, its own starting point), named
// by TALVORE_IPOPT_MULTI; skipped without it:
//
//   TALVORE_IPOPT_MULTI=/path/to/hts_multi build/tests/system_tests --gtest_filter='Peer*'
//
// Every output, discharge, spill, end volume, price and water value must
// agree to the digits the report prints (five significant digits for
// outputs, rates, prices and water values, six for volumes): the two may
// differ by at most half a unit of the last printed digit, so that they print
// the same, or one apart where they straddle a rounding boundary (counted).
// A value within 1e-9 of its scale of zero is zero (the general solver
// leaves spills of 1e-13 where none is wanted, water values of 1e-10 where
// water is free): the scale is the unit's maximum for an output, the plant's
// full discharge for a rate, the study's largest price or water value. Each study
// prints how many values it compared, how many straddled a boundary, and the
// largest difference in units of the last printed digit.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"
#include "study/read_study.hpp"
#include "support/capture.hpp"
#include "system/solve.hpp"
#include "system/studies.hpp"
#include "system/study_toml.hpp"

namespace talvore::testing {
namespace {

const recordio::Layout kFive{"(G12.5)"};
const recordio::Layout kSix{"(G12.6)"};

std::string printed(const recordio::Layout& layout, double value) {
  CapturedUnit unit;
  recordio::write(unit.unit(), layout, value);
  std::string text = unit.bytes();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

struct Tally {
  int compared = 0, boundary = 0;
  double worst = 0.0;  // in units of the last printed digit
  // Both values in `digits` significant digits, under `layout`.
  void compare(const recordio::Layout& layout, int digits, double ours, double peer, double zero,
               const std::string& what) {
    ++compared;
    if (std::fabs(ours) <= zero) ours = 0.0;
    if (std::fabs(peer) <= zero) peer = 0.0;
    const double scale = std::max(std::fabs(ours), std::fabs(peer));
    const double last = scale > 0 ? std::pow(10.0, std::floor(std::log10(scale)) + 1 - digits) : 1.0;
    const double units = std::fabs(ours - peer) / last;
    worst = std::max(worst, units);
    EXPECT_LE(units, 0.5) << what << ": " << printed(layout, ours) << " against " << printed(layout, peer);
    if (printed(layout, ours) != printed(layout, peer)) ++boundary;
  }
};

nlohmann::json run_peer(const char* peer, const study::SystemStudy& s, const std::string& name) {
  const std::string path = ::testing::TempDir() + name + ".toml";
  std::ofstream(path) << study_as_toml(s);
  const std::string command = std::string(peer) + " " + path;
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return nlohmann::json::parse(text);
}

study::SystemStudy cascade0() { return cascade(0); }
study::SystemStudy cascade2() { return cascade(2); }
study::SystemStudy generated6() { return study::read_study(std::string(TALVORE_TEST_DIR) + "/system/fixtures/g6.toml"); }
study::SystemStudy generated24() { return study::read_study(std::string(TALVORE_TEST_DIR) + "/system/fixtures/g24.toml"); }
study::SystemStudy example(const char* name) {
  return study::read_study(std::string(std::string(TALVORE_SOURCE_DIR) + "/examples/") + name);
}
study::SystemStudy reservoir_example() { return example("reservoir.toml"); }
study::SystemStudy losses_example() { return example("losses.toml"); }
study::SystemStudy cascade_example() { return example("cascade.toml"); }
study::SystemStudy valley_example() { return example("valley.toml"); }

TEST(Peer, EveryValueMatchesTheGeneralSolverToThePrintedDigits) {
  const char* peer = std::getenv("TALVORE_IPOPT_MULTI");
  if (peer == nullptr || *peer == '\0') GTEST_SKIP() << "TALVORE_IPOPT_MULTI names no peer";
  const struct {
    const char* name;
    study::SystemStudy (*make)();
  } studies[] = {{"textbook", textbook_hydrothermal},
                 {"three", three_thermal_losses},
                 {"cascade0", cascade0},
                 {"cascade2", cascade2},
                 {"spill", spilling_reservoir},
                 {"generated6", generated6},
                 {"generated24", generated24},
                 {"reservoir", reservoir_example},
                 {"losses", losses_example},
                 {"cascade", cascade_example},
                 {"valley", valley_example}};
  for (const auto& c : studies) {
    SCOPED_TRACE(c.name);
    const study::SystemStudy s = c.make();
    const SolvedStudy ours = solve_study(s);
    ASSERT_EQ(ours.outcome, sqp::OuterOutcome::converged);
    const nlohmann::json theirs = run_peer(peer, s, c.name);
    const system::SystemResults& r = ours.results;
    Tally power, volume, price, value;
    double largest_price = 0.0, largest_value = 0.0;
    for (const auto& in : r.intervals) largest_price = std::max(largest_price, std::fabs(in.price));
    for (const auto& h : r.hydro)
      for (double wv : h.water_value) largest_value = std::max(largest_value, std::fabs(wv));
    for (int t = 0; t < s.intervals(); ++t) {
      const std::string at = " in interval " + std::to_string(t + 1);
      price.compare(kFive, 5, r.intervals[t].price, theirs["price"][t].get<double>(), 1e-9 * largest_price,
                    "price" + at);
      for (std::size_t i = 0; i < r.thermal.size(); ++i)
        power.compare(kFive, 5, r.thermal[i].output[t], theirs["thermal"][i]["P"][t].get<double>(),
                      1e-9 * s.thermal[i].max[t], r.thermal[i].name + at);
      for (std::size_t j = 0; j < r.hydro.size(); ++j) {
        const system::HydroResults& h = r.hydro[j];
        const nlohmann::json& p = theirs["hydro"][j];
        const study::HydroPlant& plant = s.hydro[j];
        const double full = plant.max[t], zero = 1e-9 * (plant.q0 + full * (plant.q1 + full * plant.q2));
        power.compare(kFive, 5, h.output[t], p["P"][t].get<double>(), 1e-9 * full, h.name + at);
        volume.compare(kFive, 5, h.discharge[t], p["discharge"][t].get<double>(), zero, h.name + " discharge" + at);
        volume.compare(kFive, 5, h.spill[t], p["spill"][t].get<double>(), zero, h.name + " spill" + at);
        if (h.reservoir)
          volume.compare(kSix, 6, h.volume[t], p["volume"][t].get<double>(), 0.0, h.name + " volume" + at);
        value.compare(kFive, 5, h.water_value[t], p["water_value"][t].get<double>(), 1e-9 * largest_value,
                      h.name + " water value" + at);
      }
    }
    std::printf(
        "%-12s outputs %d (%d across a boundary, worst %.2f of a digit), volumes and rates %d (%d, %.2f), "
        "prices %d (%d, %.2f), water values %d (%d, %.2f); cost %.10g against %.10g\n",
        c.name, power.compared, power.boundary, power.worst, volume.compared, volume.boundary, volume.worst,
        price.compared, price.boundary, price.worst, value.compared, value.boundary, value.worst, r.thermal_cost,
        theirs["cost"].get<double>());
  }
}

}  // namespace
}  // namespace talvore::testing
