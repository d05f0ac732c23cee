// Every data file of examples/ written as a study file's record
// (studywriter/from_data_file.hpp) and solved as a system study gives the
// schedule of its own run: each output within the data file's outer
// tolerance (its last step, at most epsext per unit, is left out of its
// schedule), the losses within that, the prices and the water value to 1e-4
// relative, the thermal cost to what the outputs' difference is worth at
// the prices. An interval with an output on one of its limits is the
// exception: the data file's QP tolerance (1e-6) leaves that output up to
// 1e-3 MW inside the limit, and the other output makes up the balance (the
// week of hours, interval 146: 90.00043 MW on a thermal minimum of 90 where
// the system study gives 90.00002, the hydro output 0.00041 MW lower). Each
// example prints its largest differences.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/schedule.hpp"
#include "solve/solve_study.hpp"
#include "studywriter/from_data_file.hpp"
#include "system/optimality.hpp"
#include "system/solve.hpp"

namespace talvore::testing {
namespace {

TEST(DataFile, EveryExampleGivesItsOwnSchedule) {
  for (const char* name : {"modelo", "um", "tres", "cinco", "semana", "dia6", "dia24", "semana168"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(std::string(TALVORE_SOURCE_DIR) + "/examples/") + name + ".dad";
    std::FILE* quiet = std::fopen("/dev/null", "w");
    const solve::SolvedStudy solved = solve::solve_silently(solve::StudyKind::data_file, path, quiet);
    std::fclose(quiet);
    ASSERT_EQ(solved.outcome, sqp::OuterOutcome::converged);
    const solve::DataFileSolution& dad = *solved.data_file;
    const model::Schedule schedule = model::compute_schedule(dad.md, dad.model, dad.state);

    const SolvedStudy system = solve_study(studywriter::from_data_file(dad.md, path));
    ASSERT_EQ(system.outcome, sqp::OuterOutcome::converged);
    EXPECT_TRUE(optimality_violations(*system.study, system.results).empty());
    const system::SystemResults& r = system.results;
    const double tolerance = dad.md.epsext * dad.md.pbase;  // MW
    const double pb = dad.md.pbase;
    auto on_limit = [](double P, double lo, double hi) { return std::fabs(P - lo) < 1e-3 || std::fabs(P - hi) < 1e-3; };
    double worst_power = 0.0, worst_price = 0.0, worth = 0.0;
    for (std::size_t t = 0; t < schedule.rows.size(); ++t) {
      const model::ScheduleRow& row = schedule.rows[t];
      const bool limit = on_limit(r.thermal[0].output[t], dad.md.ptmin * pb, dad.md.ptmax * pb) ||
                         on_limit(r.hydro[0].output[t], dad.md.phmin * pb, dad.md.phmax * pb);
      const double allowed = limit ? std::max(tolerance, 1e-3) : tolerance;
      EXPECT_NEAR(r.thermal[0].output[t], row.thermal, allowed) << "interval " << t + 1;
      EXPECT_NEAR(r.hydro[0].output[t], row.hydro, allowed) << "interval " << t + 1;
      EXPECT_NEAR(r.intervals[t].losses, row.losses, std::max(tolerance, 1e-3)) << "interval " << t + 1;
      worth += std::fabs(row.lambda) * std::max(tolerance, 1e-3);
      worst_power = std::max(
          {worst_power, std::fabs(r.thermal[0].output[t] - row.thermal), std::fabs(r.hydro[0].output[t] - row.hydro)});
      const double price = r.intervals[t].price * r.intervals[t].duration;  // $/MW over the interval, as Lambda
      worst_price = std::max(worst_price, std::fabs(price - row.lambda) / std::fabs(row.lambda));
      EXPECT_NEAR(price, row.lambda, 1e-4 * std::fabs(row.lambda)) << "interval " << t + 1;
    }
    const double value = r.hydro[0].water_value[0];
    EXPECT_NEAR(value, schedule.water_value, 1e-4 * std::fabs(schedule.water_value));
    EXPECT_NEAR(r.thermal_cost, schedule.thermal_cost, worth);
    std::printf("%-10s outputs within %.2g MW (epsext %.2g MW), prices within %.2g, water value %.6g against %.6g\n",
                name, worst_power, tolerance, worst_price, value, schedule.water_value);
  }
}

}  // namespace
}  // namespace talvore::testing
