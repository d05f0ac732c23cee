// The per-unit bases of a system study: powers of ten near the sizes of its
// outputs, its releases and its costs (the numbers in the comments are the
// studies' own).

#include "system/scaling.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "system/studies.hpp"

namespace talvore::system {
namespace {

TEST(Scaling, NearestPowerOfTenOnALogarithmicScale) {
  struct Row {
    double value, expected;
  } rows[] = {{1250.0, 1000.0}, {3162.0, 1000.0}, {3163.0, 10000.0}, {0.2, 0.1},
              {-40.0, 100.0},   {1.0, 1.0},       {0.0, 1.0},        {std::numeric_limits<double>::quiet_NaN(), 1.0},
              {1e300, 1.0},     {1e-200, 1.0}};
  for (const Row& r : rows) EXPECT_EQ(nearest_power_of_ten(r.value), r.expected) << r.value;
}

TEST(Scaling, BasesOfTheStudies) {
  // Textbook: mean maximum (1500 + 1000)/2 = 1250 MW → 1000; cost 1000 MW · 12 h ·
  // (9.2 + 2·0.00184·825) $/MWh = 146 832 $ → 1e5; release at full output
  // (330 + 4970)·12 = 63 600 acre-ft → 1e5, spill 1e5/12 per hour.
  const SystemScale t = choose_scale(testing::textbook_hydrothermal());
  EXPECT_EQ(t.power, 1000.0);
  EXPECT_EQ(t.cost, 1e5);
  ASSERT_EQ(t.volume.size(), 1u);
  EXPECT_EQ(t.volume[0], 1e5);
  EXPECT_DOUBLE_EQ(t.spill[0], 1e5 / 12.0);
  // Three units of 70 to 85 MW → 100; 100 MW · 1 h · about 8 $/MWh → 1000.
  const SystemScale three = choose_scale(testing::three_thermal_losses());
  EXPECT_EQ(three.power, 100.0);
  EXPECT_EQ(three.cost, 1000.0);
  EXPECT_TRUE(three.volume.empty());
  // Cascade: mean maximum 124 MW → 100; upper plant (0.5 + 10.8 + 1.44)·2 h = 25.5 → 10.
  const SystemScale c = choose_scale(testing::cascade(2));
  EXPECT_EQ(c.power, 100.0);
  EXPECT_EQ(c.volume[0], 10.0);
  EXPECT_EQ(c.spill[0], 5.0);
}

}  // namespace
}  // namespace talvore::system
