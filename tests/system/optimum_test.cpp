// The schedules the outer loop converges to are optima of the studies: the
// independent check of the optimality conditions (optimality.hpp) holds for
// every study of the table, whichever form the Hessian takes; the three
// forms reach the same schedule; the prices and water values are the
// derivatives of the optimal cost, by central differences.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "study/read_study.hpp"
#include "system/optimality.hpp"
#include "system/solve.hpp"
#include "system/studies.hpp"

namespace talvore::testing {
namespace {

using system::HessianForm;

struct Case {
  const char* name;
  study::SystemStudy (*make)();
};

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

// What each study exercises (the peer's optimum, checked by hand):
const Case kStudies[] = {
    {"textbook", textbook_hydrothermal},  // a reservoir with inflow ending at its final volume
    {"three", three_thermal_losses},      // three thermal units, a full loss matrix
    {"cascade0", cascade0},         // a chain without delay, the lower reservoir ending on its minimum; a water target
    {"cascade2", cascade2},         // a chain with delay 2, the lower reservoir on its minimum for three intervals
    {"spill", spilling_reservoir},  // spill that binds, maximum and minimum volumes that bind
    {"generated6", generated6},     // 10 thermal units, 4 reservoirs (a chain with delay 2), full B
    {"generated24", generated24},   // the same over a day of hours
    {"reservoir", reservoir_example},  // examples/: the minimum volume binding twice
    {"losses", losses_example},        // 3 units and a loss matrix on a 100 MVA base, a water target
    {"cascade", cascade_example},      // delay 2 with past releases, a flood spilled at the head
    {"valley", valley_example},        // a water target beside a dam feeding its weir (delay 0), load from CSV
};

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += "  " + l + "\n";
  return s;
}

TEST(Optimum, EveryScheduleMeetsTheOptimalityConditions) {
  for (const Case& c : kStudies) {
    SCOPED_TRACE(c.name);
    const SolvedStudy solved = solve_study(c.make());
    ASSERT_EQ(solved.outcome, sqp::OuterOutcome::converged);
    const std::vector<std::string> violations = optimality_violations(*solved.study, solved.results);
    EXPECT_TRUE(violations.empty()) << joined(violations);
  }
}

// A spill that is forced but free in its split among the intervals: the
// outer loop still converges (the spill's weight, kSpillCurvature; with the
// floor alone the hydro-only study stepped 0.0085 per unit back and forth to
// the outer limit), to one of the optima.
TEST(Optimum, AForcedSpillWithAFreeSplitConverges) {
  for (bool with_thermal : {false, true}) {
    SCOPED_TRACE(with_thermal ? "beside a thermal unit" : "hydro only");
    const SolvedStudy solved = solve_study(forced_spill(with_thermal));
    ASSERT_EQ(solved.outcome, sqp::OuterOutcome::converged);
    EXPECT_LE(solved.state.history.size(), 6u);
    const std::vector<std::string> violations = optimality_violations(*solved.study, solved.results);
    EXPECT_TRUE(violations.empty()) << joined(violations);
    double spilled = 0.0;
    for (double s : solved.results.hydro[0].spill) spilled += s;
    EXPECT_GT(spilled, 0.1);
  }
}

// A long run keeps the first and the last 100 outer iterations and sums up
// the middle, as a data file's loop does: its memory does not grow.
TEST(Optimum, ALongRunKeepsTheEndsOfItsHistory) {
  study::SystemStudy s = reservoir_example();
  s.solver.epsext = -1.0;  // never met
  s.solver.maxext = 250;
  const SolvedStudy solved = solve_study(s);
  ASSERT_EQ(solved.outcome, sqp::OuterOutcome::limit_exceeded);
  EXPECT_EQ(solved.state.outer_iterations(), 251);
  ASSERT_EQ(solved.state.history.size(), 200u);
  EXPECT_EQ(solved.state.history.front().kext, 1);
  EXPECT_EQ(solved.state.history[99].kext, 100);
  EXPECT_EQ(solved.state.history[100].kext, 152);
  EXPECT_EQ(solved.state.history.back().kext, 251);
  EXPECT_EQ(solved.state.left_out.count, 51);
  EXPECT_EQ(solved.state.left_out.first_kext, 101);
  EXPECT_EQ(solved.state.left_out.last_kext, 151);
}

// The check sees a schedule that is off by a few units of the report's
// last printed digit: each perturbation of a converged schedule is caught.
TEST(Optimum, TheCheckCatchesASlightlyWrongSchedule) {
  const SolvedStudy solved = solve_study(cascade(2));
  ASSERT_EQ(solved.outcome, sqp::OuterOutcome::converged);
  using Results = system::SystemResults;
  struct Perturbation {
    const char* what;
    void (*apply)(Results&);
  } perturbations[] = {
      {"a price 1e-4 high", [](Results& r) { r.intervals[2].price *= 1.0001; }},
      {"a thermal output 0.01 MW high", [](Results& r) { r.thermal[0].output[1] += 0.01; }},
      {"a hydro output 0.01 MW low",
       [](Results& r) {
         r.hydro[1].output[0] -= 0.01;
         r.hydro[1].discharge[0] -= 0.0011;
       }},
      {"an end volume 0.001 high", [](Results& r) { r.hydro[0].volume[2] += 0.001; }},
      {"a water value 1e-4 high", [](Results& r) { r.hydro[0].water_value[3] *= 1.0001; }},
      {"the target plant's water value 1e-4 low",
       [](Results& r) {
         for (double& wv : r.hydro[2].water_value) wv *= 0.9999;
       }},
      {"spill where none is allowed", [](Results& r) { r.hydro[0].spill[1] = 0.01; }},
      {"losses misreported by 0.01 MW", [](Results& r) { r.intervals[4].losses += 0.01; }},
  };
  for (const Perturbation& p : perturbations) {
    Results wrong = solved.results;
    p.apply(wrong);
    EXPECT_FALSE(optimality_violations(*solved.study, wrong).empty()) << p.what;
  }
}

// The fixed point does not depend on the Hessian: the three forms give the
// same schedule, within what the outer tolerance leaves (1e-6 per unit).
TEST(Optimum, TheHessiansFormsReachTheSameSchedule) {
  for (const Case& c : {kStudies[1], kStudies[3], kStudies[5]}) {
    SCOPED_TRACE(c.name);
    const SolvedStudy diagonal = solve_study(c.make(), HessianForm::diagonal);
    for (HessianForm form : {HessianForm::row_sums, HessianForm::loss_modes}) {
      const SolvedStudy other = solve_study(c.make(), form);
      ASSERT_EQ(other.outcome, sqp::OuterOutcome::converged);
      EXPECT_TRUE(optimality_violations(*other.study, other.results).empty());
      const double power = diagonal.model->scale.power;
      for (std::size_t i = 0; i < diagonal.results.thermal.size(); ++i)
        for (std::size_t t = 0; t < diagonal.results.intervals.size(); ++t)
          EXPECT_NEAR(other.results.thermal[i].output[t], diagonal.results.thermal[i].output[t], 1e-5 * power);
      for (std::size_t t = 0; t < diagonal.results.intervals.size(); ++t)
        EXPECT_NEAR(other.results.intervals[t].price, diagonal.results.intervals[t].price,
                    1e-6 * std::fabs(diagonal.results.intervals[t].price));
    }
  }
}

// The total cost when one interval's load changes by ±ε MW, or one
// reservoir's inflow by ±ε volume per hour.
double cost_with(study::SystemStudy s, int interval, double load_change, int plant, double inflow_change) {
  if (interval >= 0) s.load[static_cast<std::size_t>(interval)] += load_change;
  if (plant >= 0)
    s.hydro[static_cast<std::size_t>(plant)].reservoir->inflow[static_cast<std::size_t>(interval)] += inflow_change;
  const SolvedStudy solved = solve_study(s);
  EXPECT_EQ(solved.outcome, sqp::OuterOutcome::converged);
  return solved.results.thermal_cost;
}

// price_t·d_t is the cost of one more MW of load through interval t; the
// water value is what one more volume unit flowing in saves: an inflow rate
// raised by ε over d_t hours lowers the cost by wv·ε·d_t. Central
// differences of the optimal cost (ε = 1e-3 of the quantity's size) agree
// with them to 1e-4 relative, the accuracy of such a difference here (each
// cost is the converged schedule's, within the outer tolerance: a water
// value of 0, where a reservoir spills or ends free, comes out within 1e-4 of
// the study's largest water value).
TEST(Optimum, PricesAndWaterValuesAreTheCostsDerivatives) {
  for (const Case& c : {kStudies[3], kStudies[5]}) {
    SCOPED_TRACE(c.name);
    const study::SystemStudy s = c.make();
    const SolvedStudy base = solve_study(s);
    const int T = s.intervals();
    for (int t : {0, T / 2, T - 1}) {
      const double eps = 1e-3 * s.load[static_cast<std::size_t>(t)];
      const double derivative = (cost_with(s, t, eps, -1, 0) - cost_with(s, t, -eps, -1, 0)) / (2 * eps);
      const double expected =
          base.results.intervals[static_cast<std::size_t>(t)].price * s.durations[static_cast<std::size_t>(t)];
      EXPECT_NEAR(derivative, expected, 1e-4 * std::fabs(expected)) << "load, interval " << t + 1;
    }
    double largest_value = 0.0;
    for (const auto& h : base.results.hydro)
      for (double wv : h.water_value) largest_value = std::max(largest_value, std::fabs(wv));
    for (int j = 0; j < static_cast<int>(s.hydro.size()); ++j) {
      if (!s.hydro[static_cast<std::size_t>(j)].reservoir) continue;
      for (int t : {0, T - 1}) {
        const double eps = 1e-3 * s.hydro[static_cast<std::size_t>(j)].reservoir->inflow[static_cast<std::size_t>(t)];
        const double derivative = (cost_with(s, t, 0, j, eps) - cost_with(s, t, 0, j, -eps)) / (2 * eps);
        const double expected =
            -base.results.hydro[static_cast<std::size_t>(j)].water_value[static_cast<std::size_t>(t)] *
            s.durations[static_cast<std::size_t>(t)];
        EXPECT_NEAR(derivative, expected, 1e-4 * (std::fabs(expected) + largest_value))
            << "inflow, plant " << j + 1 << ", interval " << t + 1;
      }
    }
  }
}

}  // namespace
}  // namespace talvore::testing
