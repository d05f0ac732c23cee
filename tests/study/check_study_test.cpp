// The data check of a study: its findings word for word on a table of small
// studies, and never a finding on a schedule that is feasible by construction.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "study/check_study.hpp"
#include "study_folder.hpp"

namespace talvore::testing {
namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Two intervals of 2 h. steam: 10 to 200 MW. dam: 0 to 50 MW discharging
// q = 1 + 0.1·P, from 1 to 6 per hour; its volume starts at 100 and keeps
// within 50 to 150 with no inflow.
const std::string kStudy =
    "[horizon]\n"
    "durations = [2.0, 2.0]\n"
    "load = [100.0, 120.0]\n"
    "[[thermal]]\n"
    "name = \"steam\"\n"
    "cost = [10.0, 2.0, 0.01]\n"
    "min = 10.0\n"
    "max = 200.0\n"
    "[[hydro]]\n"
    "name = \"dam\"\n"
    "discharge = [1.0, 0.1, 0.0]\n"
    "min = 0.0\n"
    "max = 50.0\n"
    "[hydro.reservoir]\n"
    "initial = 100.0\n"
    "min = 50.0\n"
    "max = 150.0\n"
    "inflow = 0.0\n";

// A plant below the dam, fed by it in the same interval: q = 1 + 0.05·P,
// from 1 to 3.5 per hour; its volume starts at 10 and keeps within 5 to 12.
const std::string kWeir =
    "[[hydro]]\n"
    "name = \"weir\"\n"
    "discharge = [1.0, 0.05, 0.0]\n"
    "min = 0.0\n"
    "max = 50.0\n"
    "[hydro.reservoir]\n"
    "initial = 10.0\n"
    "min = 5.0\n"
    "max = 12.0\n"
    "inflow = 0.0\n";

struct CheckCase {
  const char* name;
  std::string text;
  std::vector<std::string> findings;
};

void PrintTo(const CheckCase& row, std::ostream* os) { *os << row.name; }

class Findings : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Findings, AreTheExpectedLines) {
  const StudyFolder folder(GetParam().name);
  const study::SystemStudy s = study::read_study(folder.write("s.toml", GetParam().text));
  EXPECT_EQ(joined(study::check_study(s)), joined(GetParam().findings));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Findings,
    ::testing::Values(
        CheckCase{"Sound", kStudy, {}},
        CheckCase{"UnitLimitsCross", replaced(kStudy, "min = 10.0", "min = [10.0, 250.0]"),
                  {"limits cross: min 250 MW is above max 200 MW, interval 2, thermal[1]"}},
        CheckCase{"VolumeLimitsCross", replaced(kStudy, "min = 50.0", "min = 160.0"),
                  {"volume limits cross: min 160 is above max 150, interval 1 (and 1 more), hydro[1].reservoir"}},
        CheckCase{"FinalOutsideLimits", replaced(kStudy, "initial = 100.0", "initial = 100.0\nfinal = 200.0"),
                  {"final volume 200 is outside the limits 50 to 150 of the last interval, hydro[1].reservoir.final"}},
        // At their maxima the units give 200 + 50 MW.
        CheckCase{"LoadAboveMaxima", replaced(kStudy, "[100.0, 120.0]", "[100.0, 500.0]"),
                  {"load 500 MW cannot be met: the units at their maxima deliver 250 MW, interval 2, horizon.load"}},
        // Losses at (200, 50) MW: 0.0001·200² + 0.0002·50² + 0.001·200 + 0.5 = 5.2 MW.
        CheckCase{"LoadAboveMaximaNetOfLosses",
                  replaced(kStudy, "[100.0, 120.0]", "[246.0, 240.0]") +
                      "[losses]\nB = [[0.0001, 0.0], [0.0, 0.0002]]\nB0 = [0.001, 0.0]\nB00 = 0.5\n",
                  {"load 246 MW cannot be met: the units at their maxima deliver 244.8 MW net of the 5.2 MW lost "
                   "there, interval 1, horizon.load"}},
        // At their minima the units give 10 + 0 MW, and lose 0.0001·10² + 0.001·10 + 0.5 = 0.52 MW of it.
        CheckCase{"LoadBelowMinima",
                  replaced(kStudy, "[100.0, 120.0]", "[9.0, 9.0]") +
                      "[losses]\nB = [[0.0001, 0.0], [0.0, 0.0002]]\nB0 = [0.001, 0.0]\nB00 = 0.5\n",
                  {"load 9 MW is below what the units deliver at their minima, 9.48 MW net of the 0.52 MW lost there, "
                   "interval 1 (and 1 more), horizon.load"}},
        // Releasing 1 to 6 per hour: V(1) in [100 − 12, 100 − 2] = [88, 98], cut to 97 to 98 by
        // the minimum; V(2) in [97 − 12, 98 − 2] = [85, 96], below the minimum 97.
        CheckCase{"MinimumOutOfReach", replaced(kStudy, "min = 50.0", "min = 97.0"),
                  {"minimum volume 97 is out of reach: the volumes reachable by the end of the interval lie between "
                   "85 and 96, interval 2, hydro[1].reservoir.min"}},
        // Inflow 20 per hour: V(1) in [100 + 2·(20 − 6), 100 + 2·(20 − 1)] = [128, 138];
        // V(2) in [128 + 28, 138 + 38] = [156, 176], above the maximum 150.
        CheckCase{"MaximumOutOfReach", replaced(kStudy, "inflow = 0.0", "inflow = 20.0"),
                  {"maximum volume 150 is out of reach: the volumes reachable by the end of the interval lie between "
                   "156 and 176, interval 2, hydro[1].reservoir.max"}},
        // Starting above the maximum: V(1) in [170 − 12, 170 − 2] = [158, 168].
        CheckCase{"InitialBeyondTheFirstReach", replaced(kStudy, "initial = 100.0", "initial = 170.0"),
                  {"maximum volume 150 is out of reach: the volumes reachable by the end of the interval lie between "
                   "158 and 168, interval 1, hydro[1].reservoir.max"}},
        CheckCase{"MaximumWithinReachBySpilling", replaced(kStudy, "inflow = 0.0", "inflow = 20.0\nspill = true"), {}},
        // V(2) in [76, 96] as above, with the minimum 50.
        CheckCase{"FinalOutOfReach", replaced(kStudy, "initial = 100.0", "initial = 100.0\nfinal = 60.0"),
                  {"final volume 60 is out of reach: the end volumes reachable lie between 76 and 96, "
                   "hydro[1].reservoir.final"}},
        // The dam must release 20 in 4 h (from 100 to its final 80), 8 to 12 of it in the first
        // interval (the second releases 2 to 12), so 4 to 6 per hour in each. The weir below,
        // starting at 10, releases 2 to 7 in each interval: after the first it holds 11 to 12
        // (10 + 8 − 7 to its maximum), having released 6 to 7 (10 + 8 − 12 to 7); by the end it has
        // received 20 and released 8 to 14, so it holds 10 + 20 − 14 = 16 to 10 + 20 − 8 = 22,
        // above its maximum 12. Interval by interval alone nothing shows: 11 + 2·(4 − 3.5) = 12.
        CheckCase{"CascadeOverflows",
                  replaced(kStudy, "initial = 100.0", "initial = 100.0\nfinal = 80.0\ndownstream = \"weir\"") + kWeir,
                  {"maximum volume 12 is out of reach: the volumes reachable by the end of the interval lie between "
                   "16 and 22, interval 2, hydro[2].reservoir.max"}},
        // Intervals of 1, 2 and 3 h; the dam releases 12 in all (from 100 to its final 88), at
        // least 1 per hour, 3 of it in the last interval at least, so at most 9 by the end of the
        // second. A release arrives at the weir one interval later as a rate: 2·r1 + 3·r2 (r3
        // leaves the horizon), at most 2·9 − (2 − 1.5)·(2·1) = 17 (every unit released in the
        // first interval arrives twice over, in the second one and a half times; the exact most
        // is 16.5, r1 held to 6 per hour). The weir keeps at most 10 + 17 − 6·1 = 21 by the end,
        // short of its final 22. Interval by interval alone (r1 up to 6, r2 up to 4: 24 arrived)
        // 28 was within reach.
        CheckCase{"CascadeFinalOutOfReachWithUnequalDurations",
                  replaced(replaced(replaced(kStudy, "initial = 100.0",
                                             "initial = 100.0\nfinal = 88.0\ndownstream = \"weir\"\ndelay = 1"),
                                    "durations = [2.0, 2.0]", "durations = [1.0, 2.0, 3.0]"),
                           "load = [100.0, 120.0]", "load = [100.0, 120.0, 110.0]") +
                      replaced(replaced(kWeir, "max = 12.0", "max = 30.0"), "inflow = 0.0", "inflow = 0.0\nfinal = 22.0"),
                  {"final volume 22 is out of reach: the end volumes reachable lie between 5 and 21, "
                   "hydro[2].reservoir.final"}},
        CheckCase{"CascadeSpills",
                  replaced(kStudy, "initial = 100.0", "initial = 100.0\nfinal = 80.0\ndownstream = \"weir\"") +
                      replaced(kWeir, "inflow = 0.0", "inflow = 0.0\nspill = true"),
                  {}},
        // Over 4 h the dam turns over 4 × 1 to 4 × 6 = 4 to 24.
        CheckCase{"WaterOutOfReach",
                  replaced(kStudy,
                           "[hydro.reservoir]\ninitial = 100.0\nmin = 50.0\nmax = 150.0\ninflow = 0.0\n",
                           "water = 30.0\n"),
                  {"water target 30 is outside the 4 to 24 that the plant's limits allow, hydro[1].water"}},
        CheckCase{"NegativeInflow", replaced(kStudy, "inflow = 0.0", "inflow = [1.0, -0.5]"),
                  {"inflow -0.5 is negative, interval 2, hydro[1].reservoir.inflow"}},
        CheckCase{"NegativePastRelease",
                  replaced(kStudy, "initial = 100.0",
                           "initial = 100.0\ndownstream = \"weir\"\ndelay = 2\npast_release = [1.0, -2.0]") +
                      replaced(kWeir, "inflow = 0.0", "inflow = 2.0"),
                  {"past release -2 is negative, hydro[1].reservoir.past_release[2]"}},
        // F'(P) = 2 − 0.02·P is −2 $/MWh at 200 MW.
        CheckCase{"CostNotConvex", replaced(kStudy, "[10.0, 2.0, 0.01]", "[10.0, 2.0, -0.01]"),
                  {"cost curve is not convex: c2 -0.01 is negative, thermal[1].cost",
                   "cost falls as output rises: c1 + 2*c2*P is -2 $/MWh at P = 200 MW, thermal[1].cost"}},
        CheckCase{"DischargeFalling", replaced(kStudy, "[1.0, 0.1, 0.0]", "[4.0, -0.02, 0.0]"),
                  {"discharge falls as output rises: q1 + 2*q2*P is -0.02 per MW at P = 0 MW, hydro[1].discharge"}},
        // Eigenvalues of [[1, 3], [3, 1]]·0.0001: 0.0004 and −0.0002.
        CheckCase{"LossMatrixIndefinite", kStudy + "[losses]\nB = [[0.0001, 0.0003], [0.0003, 0.0001]]\n",
                  {"loss matrix B is not positive semidefinite: its smallest eigenvalue is -0.0002 1/MW, losses.B"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// --- What no file can hold ------------------------------------------------------

study::SystemStudy sound_study() {
  const StudyFolder folder("Record");
  return study::read_study(folder.write("s.toml", kStudy));
}

TEST(CheckStudy, FindsValuesThatAreNotFiniteAndNothingElse) {
  study::SystemStudy s = sound_study();
  s.load[1] = std::nan("");
  s.hydro[0].reservoir->final = INFINITY;
  s.thermal[0].min[0] = 500.0;  // crossing limits, not judged with a NaN about
  EXPECT_EQ(joined(study::check_study(s)),
            "value nan is not finite, interval 2, horizon.load\n"
            "value inf is not finite, hydro[1].reservoir.final\n");
}

TEST(CheckStudy, FindsADurationThatIsNotPositive) {
  study::SystemStudy s = sound_study();
  s.durations[0] = 0.0;
  EXPECT_EQ(joined(study::check_study(s)), "duration 0 h is not positive, interval 1, horizon.durations\n");
}

// --- Never a false alarm ---------------------------------------------------------

// A study built around a schedule that meets every row: random outputs and
// spills, the loads and losses they make, the volumes they leave, limits
// placed around them (some touching), the final volumes and water targets
// they reach. The check must find nothing in it.
study::SystemStudy study_around_a_schedule(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
  // Limits around a value: half the time touching it.
  const auto below = [&](double v) { return unit(random) < 0.5 ? v : v - between(0.0, 5.0); };
  const auto above = [&](double v) { return unit(random) < 0.5 ? v : v + between(0.0, 5.0); };

  study::SystemStudy s;
  s.file = "random.toml";
  const int T = 2 + static_cast<int>(random() % 8);
  const bool equal = unit(random) < 0.5;
  for (int t = 0; t < T; ++t) s.durations.push_back(equal ? 2.0 : between(0.5, 4.0));
  const int N = 1 + static_cast<int>(random() % 3), M = 1 + static_cast<int>(random() % 4);
  const auto T_ = static_cast<std::size_t>(T);

  std::vector<std::vector<double>> p;  // outputs, unit by unit
  for (int i = 0; i < N; ++i) {
    study::ThermalUnit u;
    u.name = "t" + std::to_string(i);
    u.c0 = 100.0;
    u.c1 = between(5.0, 15.0);
    u.c2 = between(0.0, 0.01);
    p.emplace_back();
    for (std::size_t t = 0; t < T_; ++t) {
      p.back().push_back(between(50.0, 300.0));
      u.min.push_back(below(p.back()[t]));
      u.max.push_back(above(p.back()[t]));
    }
    s.thermal.push_back(u);
  }
  std::vector<std::vector<double>> release(static_cast<std::size_t>(M));
  for (int j = 0; j < M; ++j) {
    study::HydroPlant h;
    h.name = "h" + std::to_string(j);
    h.q0 = between(0.0, 1.0);
    h.q1 = between(0.005, 0.02);
    h.q2 = between(0.0, 0.0001);
    p.emplace_back();
    for (std::size_t t = 0; t < T_; ++t) {
      p.back().push_back(between(0.0, 200.0));
      h.min.push_back(std::max(0.0, below(p.back()[t])));
      h.max.push_back(above(p.back()[t]));
    }
    s.hydro.push_back(h);
  }
  // Plant j feeds plant j + 1 sometimes; the last plant has a water target half the time.
  for (int j = 0; j < M; ++j) {
    study::HydroPlant& h = s.hydro[static_cast<std::size_t>(j)];
    const std::vector<double>& ph = p[static_cast<std::size_t>(N + j)];
    std::vector<double> q(T_);
    for (std::size_t t = 0; t < T_; ++t) q[t] = h.q0 + h.q1 * ph[t] + h.q2 * ph[t] * ph[t];
    if (j == M - 1 && unit(random) < 0.5) {
      double water = 0.0;
      for (std::size_t t = 0; t < T_; ++t) water += s.durations[t] * q[t];
      h.water = water;
      continue;
    }
    study::Reservoir r;
    r.spill = unit(random) < 0.5;
    r.initial = between(50.0, 100.0);
    std::vector<double>& out = release[static_cast<std::size_t>(j)];
    for (std::size_t t = 0; t < T_; ++t) out.push_back(q[t] + (r.spill ? between(0.0, 2.0) : 0.0));
    r.inflow.assign(T_, 0.0);
    for (std::size_t t = 0; t < T_; ++t) r.inflow[t] = between(0.0, 3.0);
    h.reservoir = r;
  }
  for (int j = 0; j + 1 < M; ++j) {
    study::Reservoir& r = *s.hydro[static_cast<std::size_t>(j)].reservoir;
    if (!s.hydro[static_cast<std::size_t>(j + 1)].reservoir || unit(random) < 0.3) continue;
    r.downstream = j + 1;
    r.delay = static_cast<int>(random() % std::min<unsigned>(3, static_cast<unsigned>(T)));
    for (int k = 0; k < r.delay; ++k) r.past_release.push_back(between(0.0, 3.0));
  }
  // The volumes the releases leave, upstream first (plant j feeds only j + 1).
  for (int j = 0; j < M; ++j) {
    if (!s.hydro[static_cast<std::size_t>(j)].reservoir) continue;
    study::Reservoir& r = *s.hydro[static_cast<std::size_t>(j)].reservoir;
    double v = r.initial;
    for (std::size_t t = 0; t < T_; ++t) {
      double arriving = 0.0;
      if (j > 0 && s.hydro[static_cast<std::size_t>(j - 1)].reservoir &&
          s.hydro[static_cast<std::size_t>(j - 1)].reservoir->downstream == j) {
        const study::Reservoir& up = *s.hydro[static_cast<std::size_t>(j - 1)].reservoir;
        const auto delay = static_cast<std::size_t>(up.delay);
        arriving = t < delay ? up.past_release[t] : release[static_cast<std::size_t>(j - 1)][t - delay];
      }
      v += s.durations[t] * (r.inflow[t] + arriving - release[static_cast<std::size_t>(j)][t]);
      r.min.push_back(below(v));
      r.max.push_back(above(v));
    }
    if (unit(random) < 0.5) r.final = v;
  }
  // Losses P'·B·P + B0'·P + B00 with a positive definite B, and the loads they make.
  const auto K = static_cast<std::size_t>(N + M);
  study::Losses l;
  l.B.assign(K * K, 0.0);
  for (std::size_t k = 0; k < K; ++k) {
    l.B[k * K + k] = between(1e-5, 1e-4);
    for (std::size_t m = 0; m < k; ++m) l.B[k * K + m] = l.B[m * K + k] = between(-2e-6, 2e-6);
    l.B0.push_back(between(-0.01, 0.01));
  }
  l.B00 = between(0.0, 1.0);
  for (std::size_t t = 0; t < T_; ++t) {
    double sum = 0.0, lost = l.B00;
    for (std::size_t k = 0; k < K; ++k) {
      sum += p[k][t];
      lost += l.B0[k] * p[k][t];
      for (std::size_t m = 0; m < K; ++m) lost += p[k][t] * l.B[k * K + m] * p[m][t];
    }
    s.load.push_back(sum - lost);
  }
  s.losses = l;
  return s;
}

TEST(CheckStudy, FindsNothingInAStudyAroundAFeasibleSchedule) {
  std::mt19937 random(20240518);
  for (int i = 0; i < 2000; ++i) {
    const study::SystemStudy s = study_around_a_schedule(random);
    EXPECT_EQ(joined(study::check_study(s)), "") << "study " << i;
  }
}

}  // namespace
}  // namespace talvore::testing
