// Studies read back whole: every key of the file in its field, numbers
// exactly as written (a loss base applied), per-interval values expanded,
// CSV columns as a spreadsheet writes them, and the defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "study_folder.hpp"

namespace talvore::testing {
namespace {

using V = std::vector<double>;

// Every key of the format once.
const std::string kFullStudy = R"toml(title = "Every key"

[horizon]
durations = [1.0, 2.0, 3]
load = { csv = "data/load.csv", column = "load (MW)" }

[losses]
base = 100.0
B = [[0.02, 0.001, 0.0, 0.0005],
     [0.001, 0.03, 0.002, 0],
     [0.0, 0.002, 0.04, 0.0],
     [0.0005, 0, 0.0, 0.01]]
B0 = [0.001, -0.002, 0.0, 0.003]
B00 = 0.0004

[[thermal]]
name = "steam"
cost = [575.0, 9.2, 0.00184]
min = [150.0, 0, 150.0]
max = 1500

[[hydro]]
name = "river"
discharge = [330.0, 4.97, 0.001]
min = 0.0
max = [1000.0, 800.0, 1000.0]
water = 46.5

[[hydro]]
name = "dam"
discharge = [0.5, 0.01, 0.0]
min = 0.0
max = 300.0
[hydro.reservoir]
initial = 100.0
final = 90.0
min = [60.0, 61.0, 62.0]
max = 120.0
inflow = 2.5
spill = true
downstream = "weir"
delay = 1
past_release = [3.5]

[[hydro]]
name = "weir"
discharge = [0.2, 0.02, 0.00001]
min = 5.0
max = 50.0
[hydro.reservoir]
initial = 10.0
min = 8.0
max = [12.0, 12.5, 13.0]
inflow = { csv = "data/load.csv", column = "weir inflow" }

[solver]
trace = 3
maxext = 25
epsext = 1e-6
maxit = 100
epsln = 1e-7
rho = 0.95
sigma = 0.1
mu0 = 740.0
epslngiv = 1e-12
epslnp = 1e-9
)toml";

// As a spreadsheet saves it: a byte-order mark, CR LF, a quoted header with
// a comma, a blank line, a signed number and an exponent, and a fourth row
// the three intervals do not reach (not read: it is not a number).
const std::string kLoadCsv =
    "\xEF\xBB\xBFhour,\"load (MW)\",\"weir inflow\",\"note, free\"\r\n"
    "1, 1200.5 ,0.25,\"a, b\"\r\n"
    "\r\n"
    "2,+1.5e3,0.5,\r\n"
    "3,1100,0.75,x\r\n"
    "4,peak,1.0,\r\n";

TEST(ReadStudy, TakesEveryKeyOfTheFile) {
  const StudyFolder folder("EveryKey");
  folder.write("data/load.csv", kLoadCsv);
  const study::SystemStudy s = study::read_study(folder.write("s.toml", kFullStudy));

  EXPECT_EQ(s.file, (folder.path() / "s.toml").string());
  EXPECT_EQ(s.title, "Every key");
  EXPECT_EQ(s.durations, (V{1.0, 2.0, 3.0}));
  EXPECT_EQ(s.load, (V{1200.5, 1500.0, 1100.0}));
  EXPECT_EQ(s.intervals(), 3);
  EXPECT_EQ(s.units(), 4);

  ASSERT_EQ(s.thermal.size(), 1u);
  const study::ThermalUnit& steam = s.thermal[0];
  EXPECT_EQ(steam.name, "steam");
  EXPECT_EQ(steam.c0, 575.0);
  EXPECT_EQ(steam.c1, 9.2);
  EXPECT_EQ(steam.c2, 0.00184);
  EXPECT_EQ(steam.min, (V{150.0, 0.0, 150.0}));
  EXPECT_EQ(steam.max, (V{1500.0, 1500.0, 1500.0}));  // one number for every interval

  ASSERT_EQ(s.hydro.size(), 3u);
  const study::HydroPlant& river = s.hydro[0];
  EXPECT_EQ(river.name, "river");
  EXPECT_EQ(river.q0, 330.0);
  EXPECT_EQ(river.q1, 4.97);
  EXPECT_EQ(river.q2, 0.001);
  EXPECT_EQ(river.min, (V{0.0, 0.0, 0.0}));
  EXPECT_EQ(river.max, (V{1000.0, 800.0, 1000.0}));
  EXPECT_EQ(river.water, 46.5);
  EXPECT_FALSE(river.reservoir);

  const study::HydroPlant& dam = s.hydro[1];
  EXPECT_EQ(dam.name, "dam");
  EXPECT_FALSE(dam.water);
  ASSERT_TRUE(dam.reservoir);
  EXPECT_EQ(dam.reservoir->initial, 100.0);
  EXPECT_EQ(dam.reservoir->final, 90.0);
  EXPECT_EQ(dam.reservoir->min, (V{60.0, 61.0, 62.0}));
  EXPECT_EQ(dam.reservoir->max, (V{120.0, 120.0, 120.0}));
  EXPECT_EQ(dam.reservoir->inflow, (V{2.5, 2.5, 2.5}));
  EXPECT_TRUE(dam.reservoir->spill);
  EXPECT_EQ(dam.reservoir->downstream, 2);  // weir, 0-based among the hydro plants
  EXPECT_EQ(dam.reservoir->delay, 1);
  EXPECT_EQ(dam.reservoir->past_release, (V{3.5}));

  const study::HydroPlant& weir = s.hydro[2];
  ASSERT_TRUE(weir.reservoir);
  EXPECT_EQ(weir.q2, 0.00001);
  EXPECT_EQ(weir.min, (V{5.0, 5.0, 5.0}));
  EXPECT_FALSE(weir.reservoir->final);
  EXPECT_EQ(weir.reservoir->max, (V{12.0, 12.5, 13.0}));
  EXPECT_EQ(weir.reservoir->inflow, (V{0.25, 0.5, 0.75}));
  EXPECT_FALSE(weir.reservoir->spill);
  EXPECT_FALSE(weir.reservoir->downstream);
  EXPECT_EQ(weir.reservoir->delay, 0);
  EXPECT_TRUE(weir.reservoir->past_release.empty());

  // Per unit on 100 MVA: B/100 in 1/MW, B0 as it is, B00·100 in MW. Each
  // expected value is the written number divided or multiplied once, as the
  // reader does.
  ASSERT_TRUE(s.losses);
  const V written{0.02, 0.001, 0.0, 0.0005, 0.001, 0.03, 0.002, 0.0, 0.0, 0.002, 0.04, 0.0, 0.0005, 0.0, 0.0, 0.01};
  ASSERT_EQ(s.losses->B.size(), 16u);
  for (std::size_t i = 0; i < written.size(); ++i) EXPECT_EQ(s.losses->B[i], written[i] / 100.0) << "B entry " << i;
  EXPECT_EQ(s.losses->B0, (V{0.001, -0.002, 0.0, 0.003}));
  EXPECT_EQ(s.losses->B00, 0.0004 * 100.0);

  EXPECT_EQ(s.solver.trace, 3);
  EXPECT_EQ(s.solver.maxext, 25);
  EXPECT_EQ(s.solver.epsext, 1e-6);
  EXPECT_EQ(s.solver.maxit, 100);
  EXPECT_EQ(s.solver.epsln, 1e-7);
  EXPECT_EQ(s.solver.rho, 0.95);
  EXPECT_EQ(s.solver.sigma, 0.1);
  EXPECT_EQ(s.solver.mu0, 740.0);
  EXPECT_EQ(s.solver.epslngiv, 1e-12);
  EXPECT_EQ(s.solver.epslnp, 1e-9);
}

// The short forms: equal intervals, links in the plant's own table, B alone,
// and every default.
const std::string kShortStudy = R"toml(
[horizon]
intervals = 4
duration = 6.0
load = [400.0, 650.0, 700.0, 500.0]

[losses]
B = [[0.0001, 0.00002], [0.00002, 0.0003]]

[[hydro]]
name = "upper"
discharge = [0.3, 0.012, 0.0]
min = 0.0
max = 150.0
downstream = "lower"
delay = 2
[hydro.reservoir]
initial = 55.0
min = 40.0
max = 60.0
inflow = [1.0, 1.0, 2.5, 4.0]

[[hydro]]
name = "lower"
discharge = [0.2, 0.015, 0.0]
min = 0.0
max = 200.0
[hydro.reservoir]
initial = 20.0
min = 15.0
max = 25.0
inflow = 0.3
)toml";

TEST(ReadStudy, FillsInTheDefaults) {
  const StudyFolder folder("Defaults");
  const study::SystemStudy s = study::read_study(folder.write("s.toml", kShortStudy));

  EXPECT_EQ(s.title, "");
  EXPECT_EQ(s.durations, (V{6.0, 6.0, 6.0, 6.0}));
  EXPECT_TRUE(s.thermal.empty());
  ASSERT_EQ(s.hydro.size(), 2u);
  const study::Reservoir& upper = *s.hydro[0].reservoir;
  EXPECT_EQ(upper.downstream, 1);
  EXPECT_EQ(upper.delay, 2);
  EXPECT_EQ(upper.past_release, (V{0.0, 0.0}));  // nothing released before the start
  EXPECT_FALSE(upper.final);
  EXPECT_FALSE(upper.spill);

  ASSERT_TRUE(s.losses);
  EXPECT_EQ(s.losses->B, (V{0.0001, 0.00002, 0.00002, 0.0003}));  // no base: as written
  EXPECT_EQ(s.losses->B0, (V{0.0, 0.0}));
  EXPECT_EQ(s.losses->B00, 0.0);

  EXPECT_EQ(s.solver.trace, 0);
  EXPECT_FALSE(s.solver.maxext);
  EXPECT_FALSE(s.solver.epsext);
  EXPECT_FALSE(s.solver.maxit);
  EXPECT_FALSE(s.solver.epsln);
  EXPECT_FALSE(s.solver.rho);
  EXPECT_FALSE(s.solver.sigma);
  EXPECT_FALSE(s.solver.mu0);
  EXPECT_FALSE(s.solver.epslngiv);
  EXPECT_FALSE(s.solver.epslnp);
}

TEST(ReadStudy, HasNoLossesWithoutTheTable) {
  const StudyFolder folder("NoLosses");
  std::string text = kShortStudy;
  text.erase(text.find("[losses]"), text.find("[[hydro]]") - text.find("[losses]"));
  const study::SystemStudy s = study::read_study(folder.write("s.toml", text));
  EXPECT_FALSE(s.losses);
}

// A B symmetric as typed but for the last digit of rounding is taken, both
// entries their mean; one that differs beyond that is refused.
TEST(ReadStudy, TakesBSymmetricToWithinRounding) {
  const StudyFolder folder("NearlySymmetric");
  std::string text = kShortStudy;
  text.replace(text.find("[[0.0001, 0.00002], [0.00002, 0.0003]]"), 38,
               "[[0.0001, 0.00002], [0.0000200000000000001, 0.0003]]");
  const study::SystemStudy s = study::read_study(folder.write("s.toml", text));
  EXPECT_EQ(s.losses->B[1], s.losses->B[2]);
}

}  // namespace
}  // namespace talvore::testing
