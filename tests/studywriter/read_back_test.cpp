// A written study read back by the program's own reader: every value of the
// description lands where it belongs, the file ends where the reading ends,
// and the starting point follows the recipe (a schedule that serves every
// load with its losses, within the limits, turbining exactly vtot).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/data_phase.hpp"
#include "studywriter/data_file_text.hpp"
#include "studywriter/feasibility.hpp"
#include "studywriter/recipe.hpp"

namespace talvore::testing {
namespace {

using namespace studywriter;

// n hourly intervals of a day's shape, the template's units and losses.
StudyDescription day_of(int n, double share) {
  StudyDescription s;
  s.title = "Leitura de volta, " + std::to_string(n) + " intervalos";
  for (int k = 1; k <= n; ++k) {
    s.dur.push_back(k % 5 == 0 ? 2.0 : 1.0);
    s.load.push_back(200.0 + 10.0 * (k % 13));
  }
  s.pbase = 100.0;
  s.c0 = 100.0, s.c1 = 10.0, s.qqq = 0.02, s.ptmin = 20.0, s.ptmax = 300.0;
  s.a0 = 0.5, s.a1 = 0.01, s.phmin = 0.0, s.phmax = 250.0;
  s.zeta_0 = 1.0, s.zeta_t = 0.01, s.zeta_h = 0.02, s.gamma_t = 0.0001, s.gamma_h = 0.0002;
  const WaterRange r = water_range(s);
  s.vtot = std::round((r.low + share * (r.high - r.low)) * 1000.0) / 1000.0;
  return s;
}

long lines_of(const std::string& text) {
  long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

class ReadBack : public ::testing::TestWithParam<int> {};

TEST_P(ReadBack, TheProgramReadsWhatWasDescribed) {
  const int n = GetParam();
  const StudyDescription s = day_of(n, 0.4);
  const DataFileValues values = apply_recipe(s);
  const std::string text = data_file_text(values);
  const PhaseResult r = run_text(text, false);
  ASSERT_FALSE(r.io_error) << r.io_error->message() << "\n" << text;
  ASSERT_FALSE(r.rejected) << r.rejected->message;
  const input::ModelData& md = r.md;
  // The reading ends on the file's last line: every record spans what it should.
  EXPECT_EQ(r.last_line, lines_of(text));
  // Record 2 on 1 + ceil((n - 7) / 8) lines, record 3 on ceil(n / 8).
  const long record2 = 1 + (n > 7 ? (n - 7 + 7) / 8 : 0);
  const long vector_lines = 3 * ((6 * n + 7) / 8) + (2 * n + 7) / 8 + (5 * n + 1 + 7) / 8;
  EXPECT_EQ(lines_of(text), 1 + record2 + (n + 7) / 8 + 6 + vector_lines + 2);

  ASSERT_EQ(md.nint, n);
  EXPECT_EQ(md.title.substr(0, s.title.size()), s.title);
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(md.dur[static_cast<std::size_t>(k)], s.dur[static_cast<std::size_t>(k)]) << k + 1;
    EXPECT_DOUBLE_EQ(md.load[static_cast<std::size_t>(k)] * md.pbase, s.load[static_cast<std::size_t>(k)]) << k + 1;
  }
  EXPECT_EQ(md.pbase, 100.0);
  EXPECT_EQ(md.c0, s.c0);
  EXPECT_EQ(md.c1, s.c1);
  EXPECT_EQ(md.qqq, s.qqq);
  EXPECT_EQ(md.a0, s.a0);
  EXPECT_EQ(md.vtot, s.vtot);
  EXPECT_EQ(md.zeta_t, s.zeta_t);
  EXPECT_EQ(md.zeta_h, s.zeta_h);
  EXPECT_EQ(md.ncdim, 40);
  EXPECT_EQ(md.nrdim, 30);
  EXPECT_EQ(md.maxext, 20);
  EXPECT_EQ(md.epsext, 1e-6);
  EXPECT_EQ(md.maxit, 100);
  EXPECT_EQ(md.rho, 0.95);
  EXPECT_EQ(md.sigma, 0.1);
  EXPECT_EQ(md.epslnp, 1e-9);
  EXPECT_EQ(md.epslngiv, 1e-12);
  EXPECT_EQ(md.iprint, 0);
  // mu0 at a tenth of the mean incremental cost, dur pbase (c1 + qqq pt): with
  // pt between 20 and 300 MW and hours of 1 and 2 h it lies in 100..300.
  EXPECT_GE(md.mu0, 100.0);
  EXPECT_LE(md.mu0, 300.0);

  // The starting schedule, per unit: balanced with its losses, in the limits,
  // turbining vtot; rooms from the generation; xlowbd = -xext(1..2n).
  const double pbase = md.pbase;
  double water = 0;
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto un = static_cast<std::size_t>(n);
    const double pt = md.xext[i] * pbase, ph = md.xext[un + i] * pbase;
    const double losses = s.zeta_0 + s.zeta_t * pt + s.zeta_h * ph + 0.5 * s.gamma_t * pt * pt + 0.5 * s.gamma_h * ph * ph;
    EXPECT_NEAR(pt + ph - losses, s.load[i], 2e-4) << k;  // 6 decimals per unit: 1e-4 MW each
    EXPECT_GE(pt, s.ptmin - 1e-4);
    EXPECT_LE(pt, s.ptmax + 1e-4);
    EXPECT_GE(ph, s.phmin - 1e-4);
    EXPECT_LE(ph, s.phmax + 1e-4);
    EXPECT_NEAR(md.xext[2 * un + i], md.ptmax - md.xext[i], 1e-6) << k;
    EXPECT_NEAR(md.xext[3 * un + i], md.xext[i] - md.ptmin, 1e-6) << k;
    EXPECT_NEAR(md.xext[4 * un + i], md.phmax - md.xext[un + i], 1e-6) << k;
    EXPECT_NEAR(md.xext[5 * un + i], md.xext[un + i] - md.phmin, 1e-6) << k;
    EXPECT_EQ(md.xlowbd[i], -md.xext[i]);
    EXPECT_EQ(md.xlowbd[un + i], -md.xext[un + i]);
    water += s.dur[i] * (s.a0 + s.a1 * ph);
  }
  EXPECT_NEAR(water, s.vtot, 1e-3);
  for (double v : md.xini) EXPECT_EQ(v, 1.0);
  for (double v : md.yini) EXPECT_EQ(v, 0.0);
  for (double v : md.zini) EXPECT_EQ(v, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Intervals, ReadBack, ::testing::Values(1, 7, 8, 15, 16, 24, 168));

}  // namespace
}  // namespace talvore::testing
