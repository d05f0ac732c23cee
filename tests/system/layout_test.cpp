// The layout of a system study's programme: every variable and row has one
// number, they go interval by interval, and a row meets only the variables
// of its interval, of the one before and of the intervals a delay before:
// the band of the factor.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "system/model.hpp"
#include "system/studies.hpp"

namespace talvore::system {
namespace {

using testing::cascade;

// Every number a layout hands out, each once, fills 1..count.
void expect_numbering(std::vector<int> numbers, int count, const char* what) {
  std::sort(numbers.begin(), numbers.end());
  ASSERT_EQ(static_cast<int>(numbers.size()), count) << what;
  for (int i = 0; i < count; ++i) EXPECT_EQ(numbers[static_cast<std::size_t>(i)], i + 1) << what;
}

class LayoutTest : public ::testing::TestWithParam<HessianForm> {};

TEST_P(LayoutTest, EveryVariableAndRowHasOneNumberIntervalByInterval) {
  for (int delay : {0, 2}) {
    const study::SystemStudy s = cascade(delay);
    const SystemModel model(s, GetParam());
    const SystemLayout& v = model.layout;
    std::vector<int> variables, rows;
    for (int t = 0; t < v.intervals(); ++t) {
      std::vector<int> own_vars, own_rows;
      for (int k = 0; k < v.units(); ++k) {
        own_vars.push_back(v.output(t, k));
        own_vars.push_back(v.unit_room(t, k));
        own_rows.push_back(v.unit_upper(t, k));
      }
      for (int j = 0; j < v.hydro_plants(); ++j) {
        if (v.spills(j)) own_vars.push_back(v.spill(t, j));
        if (v.has_reservoir(j)) own_rows.push_back(v.reservoir_row(t, j));
        if (v.has_reservoir(j) && v.has_volume(t, j)) {
          own_vars.push_back(v.volume(t, j));
          own_vars.push_back(v.volume_room(t, j));
          own_rows.push_back(v.volume_upper(t, j));
        }
      }
      for (int r = 0; r < v.modes(); ++r) {
        own_vars.push_back(v.mode(t, r));
        own_rows.push_back(v.mode_row(t, r));
      }
      own_rows.push_back(v.balance(t));
      for (int x : own_vars) {
        EXPECT_GE(x, v.first_variable(t));
        EXPECT_LT(x, v.first_variable(t) + v.variables_in(t));
      }
      for (int r : own_rows) {
        EXPECT_GE(r, v.first_row(t));
        EXPECT_LT(r, v.first_row(t) + v.rows_in(t));
      }
      variables.insert(variables.end(), own_vars.begin(), own_vars.end());
      rows.insert(rows.end(), own_rows.begin(), own_rows.end());
    }
    rows.push_back(v.water_row(2));
    EXPECT_EQ(v.water_row(2), v.rows());
    expect_numbering(variables, v.variables(), "variables");
    expect_numbering(rows, v.rows(), "rows");
    // The upper reservoir ends at its final volume: no variable in the last interval.
    EXPECT_FALSE(v.has_volume(v.intervals() - 1, 0));
    EXPECT_TRUE(v.has_volume(v.intervals() - 1, 1));
    EXPECT_TRUE(v.has_volume(v.intervals() - 2, 0));
  }
}

// The interval of a variable.
int interval_of(const SystemLayout& v, int variable) {
  int t = 0;
  while (t + 1 < v.intervals() && v.first_variable(t + 1) <= variable) ++t;
  return t;
}

TEST_P(LayoutTest, ARowMeetsItsIntervalTheOneBeforeAndTheDelayedOnes) {
  for (int delay : {0, 1, 3}) {
    const study::SystemStudy s = cascade(delay);
    const SystemModel model(s, GetParam());
    const SystemLayout& v = model.layout;
    const int reach = std::max(1, delay);
    for (int t = 0; t < v.intervals(); ++t) {
      for (int row = v.first_row(t); row < v.first_row(t) + v.rows_in(t); ++row) {
        for (int x : model.pattern.by_constraint().row(row)) {
          const int tx = interval_of(v, x);
          EXPECT_LE(tx, t) << "row " << row;
          EXPECT_GE(tx, t - reach) << "row " << row << ", delay " << delay;
        }
      }
    }
    // The water row meets the plant's output in every interval, and nothing else.
    const std::span<const int> water = model.pattern.by_constraint().row(v.water_row(2));
    ASSERT_EQ(static_cast<int>(water.size()), v.intervals());
    for (int t = 0; t < v.intervals(); ++t)
      EXPECT_EQ(water[static_cast<std::size_t>(t)], v.output(t, v.unit_of_plant(2)));
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, LayoutTest,
                         ::testing::Values(HessianForm::diagonal, HessianForm::row_sums, HessianForm::loss_modes));

TEST(LayoutSizes, CountTheStudysParts) {
  // cascade: 5 units, reservoirs upper (with a final volume) and lower (spills), a water plant.
  const study::SystemStudy s = cascade(2);
  const SystemModel plain(s, HessianForm::diagonal);
  const int n = s.intervals();
  // per interval: 5 outputs + 5 rooms + 2 volumes + 2 volume rooms + 1 spill; the last interval one volume less
  EXPECT_EQ(plain.nvar(), n * 15 - 2);
  // per interval: 5 unit limits + 2 volume limits + balance + 2 reservoir rows; plus the water row
  EXPECT_EQ(plain.ncons(), n * 10 - 1 + 1);
  const SystemModel modes(s, HessianForm::loss_modes);
  EXPECT_EQ(modes.modes.count(), 5);
  EXPECT_EQ(modes.nvar(), plain.nvar() + 5 * n);
  EXPECT_EQ(modes.ncons(), plain.ncons() + 5 * n);
  // A diagonal loss matrix needs no modes: the Hessian is diagonal already.
  study::SystemStudy diagonal = s;
  for (int k = 0; k < 5; ++k)
    for (int l = 0; l < 5; ++l)
      if (k != l) diagonal.losses->B[static_cast<std::size_t>(k * 5 + l)] = 0.0;
  EXPECT_EQ(SystemModel(diagonal, HessianForm::loss_modes).modes.count(), 0);
}

}  // namespace
}  // namespace talvore::system
