// The model built from the data: each constraint, the right-hand side, the
// cost function and the losses checked against the physical quantities they
// stand for, at points chosen here.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/data_phase.hpp"

namespace talvore::testing {
namespace {

PhaseResult run_study(const DadFile& dad) {
  PhaseResult r = run_text(dad.text());
  EXPECT_FALSE(r.io_error) << r.io_error->message();
  EXPECT_FALSE(r.rejected) << r.rejected->message;
  return r;
}

DadFile study_with_durations(const std::vector<std::string>& durations) {
  const int n = static_cast<int>(durations.size());
  DadFile dad = make_study(n);
  std::vector<std::string> r2{std::to_string(n)};
  r2.insert(r2.end(), durations.begin(), durations.end());
  dad.set(2, r2);
  return dad;
}

// --- Constraint matrix -----------------------------------------------------------

struct MatrixCase {
  const char* name;
  std::vector<std::string> durations;
  std::vector<double> water;  ///< coefficients of ph(1..n) in the water row: -dur(k)/durmax
};

class ConstraintMatrix : public ::testing::TestWithParam<MatrixCase> {};

// Each column of amat, applied to a point v, gives its constraint's left side
// written from the definitions: pt + ph, pt + s1, -pt + s2, ph + s3, -ph + s4
// per interval and -sum durn(k) ph(k).
TEST_P(ConstraintMatrix, ColumnsAreTheConstraints) {
  const MatrixCase& c = GetParam();
  const PhaseResult r = run_study(study_with_durations(c.durations));
  const model::Model& m = r.model;
  const int n = static_cast<int>(c.durations.size());
  ASSERT_EQ(m.nvar, 6 * n);
  ASSERT_EQ(m.ncons, 5 * n + 1);
  ASSERT_EQ(m.amat.size(), static_cast<std::size_t>(m.pattern.entries()));  // the pattern's entries only
  ASSERT_EQ(m.amat0.size(), static_cast<std::size_t>(m.pattern.entries()));

  std::vector<double> v(static_cast<std::size_t>(6 * n));
  for (int i = 1; i <= 6 * n; ++i) v[i - 1] = 0.37 * i - 0.011 * i * i;  // any distinct values
  auto pt = [&](int k) { return v[k - 1]; };
  auto ph = [&](int k) { return v[n + k - 1]; };
  auto s = [&](int block, int k) { return v[(1 + block) * n + k - 1]; };

  std::vector<double> want(static_cast<std::size_t>(5 * n + 1));
  for (int k = 1; k <= n; ++k) {
    want[k - 1] = pt(k) + ph(k);
    want[n + k - 1] = pt(k) + s(1, k);
    want[2 * n + k - 1] = -pt(k) + s(2, k);
    want[3 * n + k - 1] = ph(k) + s(3, k);
    want[4 * n + k - 1] = -ph(k) + s(4, k);
    want[5 * n] += c.water[k - 1] * ph(k);
  }
  const qp::ConstraintMatrix amat = m.amat_view();
  for (int j = 1; j <= m.ncons; ++j) {
    double lhs = 0.0;
    for (int i = 1; i <= m.nvar; ++i) {
      lhs += amat(i, j) * v[i - 1];
      EXPECT_EQ(m.amat0_entry(i, j), amat(i, j)) << i << "," << j;
    }
    EXPECT_NEAR(lhs, want[j - 1], 1e-12) << "constraint " << j;
  }
  for (int k = 1; k <= n; ++k) EXPECT_DOUBLE_EQ(amat(n + k, 5 * n + 1), c.water[k - 1]) << k;
  // Every entry outside the model's pattern is an exact +0, as the solver's
  // sums over the pattern take it to be; the pattern lists each constraint's
  // variables by increasing number.
  for (int j = 1; j <= m.ncons; ++j) {
    for (int i = 1; i <= m.nvar; ++i) {
      if (m.pattern.by_constraint().contains(j, i)) continue;
      EXPECT_TRUE(amat(i, j) == 0.0 && !std::signbit(amat(i, j))) << "outside the pattern: " << i << "," << j;
    }
  }
  EXPECT_EQ(m.pattern.by_constraint().entries(), 10 * n + n);
  EXPECT_EQ(m.pattern.by_variable().entries(), 10 * n + n);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConstraintMatrix,
    ::testing::Values(MatrixCase{"OneTwoFour", {"1.0", "2.0", "4.0"}, {-0.25, -0.5, -1.0}},
                      MatrixCase{"OneInterval", {"4.0"}, {-1.0}},
                      MatrixCase{"Week", {"24.", "24.", "24.", "24.", "24.", "12.", "12."},
                                 {-1.0, -1.0, -1.0, -1.0, -1.0, -0.5, -0.5}}),
    [](const ::testing::TestParamInfo<MatrixCase>& info) { return std::string(info.param.name); });

// --- Right-hand side ---------------------------------------------------------------

// durtot 24 h, a0 = 0.1 Hm3/h, vtot = 10 Hm3, durmax 8 h, a1 = 0.002 Hm3/MWh
// (0.2 per unit on 100 MW): rhs(5n+1) = (2.4 - 10) / 1.6 = -4.75. Hydro
// outputs of 150, 125 and 200 MW turbine 8 (0.1 + 0.002 P) summed = 2.4 +
// 0.016 * 475 = 10 Hm3, exactly vtot, so they satisfy the water row.
TEST(BuildModel, WaterRowHoldsTheVolumeTarget) {
  DadFile dad = study_with_durations({"8.0", "8.0", "8.0"});
  dad.set(3, {"200.0", "300.0", "250.0"});
  dad.set(7, {"100.0", "10.0", "0.02", "20.0", "300.0"});
  dad.set(8, {"0.1", "0.002", "5.0", "250.0", "10.0"});
  const PhaseResult r = run_study(dad);
  const model::Model& m = r.model;
  const int n = 3;
  EXPECT_DOUBLE_EQ(m.rhs[5 * n], -4.75);

  const double hydro_mw[] = {150.0, 125.0, 200.0};
  double row = 0.0;
  for (int k = 1; k <= n; ++k) row += m.amat_view()(n + k, 5 * n + 1) * (hydro_mw[k - 1] / 100.0);
  EXPECT_NEAR(row, m.rhs[5 * n], 1e-12);

  const std::vector<double> want{2.0, 3.0, 2.5, 3.0, 3.0, 3.0, -0.2, -0.2, -0.2,
                                 2.5, 2.5, 2.5, -0.05, -0.05, -0.05};
  for (int j = 1; j <= 5 * n; ++j) EXPECT_DOUBLE_EQ(m.rhs[j - 1], want[j - 1]) << j;
}

// --- Cost function -----------------------------------------------------------------

// c0 = 100 $/h, c1 = 10 $/MWh, qqq = 0.01, pbase 100 MW, intervals of 2 and
// 6 h: cc = 2000 and 6000, qq = 200 and 600, c00 = 8 * 100 = 800. At pt =
// 120 and 70 MW the cost over the horizon is 2 F(120) + 6 F(70) with
// F(p) = 100 + 10 p + 0.005 p^2: 2 * 1372 + 6 * 824.5 = 7691 $.
TEST(BuildModel, CostFunctionIsTheThermalCostOverTheHorizon) {
  DadFile dad = study_with_durations({"2.0", "6.0"});
  dad.set(7, {"100.0", "10.0", "0.01", "20.0", "300.0"});
  const PhaseResult r = run_study(dad);
  const model::Model& m = r.model;
  ASSERT_EQ(m.cc.size(), 12u);
  EXPECT_DOUBLE_EQ(m.cc[0], 2000.0);
  EXPECT_DOUBLE_EQ(m.cc[1], 6000.0);
  EXPECT_DOUBLE_EQ(m.qq[0], 200.0);
  EXPECT_DOUBLE_EQ(m.qq[1], 600.0);
  for (int i = 3; i <= 12; ++i) {
    EXPECT_EQ(m.cc[i - 1], 0.0) << i;
    EXPECT_EQ(m.qq[i - 1], 0.0) << i;
  }
  EXPECT_DOUBLE_EQ(m.c00, 800.0);

  // Any values on the hydro and slack variables: they carry no cost.
  const std::vector<double> v{1.2, 0.7, 0.9, 1.1, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
  double cost = m.c00;
  for (int i = 1; i <= 12; ++i) cost += m.cc[i - 1] * v[i - 1] + 0.5 * m.qq[i - 1] * v[i - 1] * v[i - 1];
  EXPECT_NEAR(cost, 7691.0, 1e-9);
  EXPECT_NE(r.report.find("\r\n Coeficiente c00 =  0.800D+03\r\n"), std::string::npos);
}

// --- Loss matrices -----------------------------------------------------------------

// Loss formula in MW with the file's values zeta_0 = 1, zeta_t = 0.01,
// zeta_h = 0.02, gamma_t = 0.0001, gamma_h = 0.0002: at pt = 120, ph = 80 MW
// it is 1 + 1.2 + 1.6 + 0.72 + 0.64 = 5.16 MW; at pt = 70, ph = 150 MW it is
// 1 + 0.7 + 3 + 0.245 + 2.25 = 7.195 MW. The per-unit loss of interval k,
// zeta_0 + sum over i of (Zeta(k, i) v(i) + Gamma(k, i) v(i)^2 / 2), times
// pbase, gives the same.
TEST(BuildModel, LossMatricesGiveTheLossFormula) {
  const PhaseResult r = run_study(study_with_durations({"8.0", "8.0"}));
  const model::Model& m = r.model;
  const int n = 2;
  const auto zeta = m.zeta_view();
  const auto gamma = m.gamma_view();
  for (int k = 1; k <= n; ++k) {
    for (int i = 1; i <= 2 * n; ++i) {
      const bool own = i == k || i == n + k;
      if (!own) {
        EXPECT_EQ(zeta(k, i), 0.0) << k << "," << i;
        EXPECT_EQ(gamma(k, i), 0.0) << k << "," << i;
      }
    }
  }
  const std::vector<double> v{1.2, 0.7, 0.8, 1.5};
  const double want_mw[] = {5.16, 7.195};
  for (int k = 1; k <= n; ++k) {
    double loss = r.md.zeta_0;
    for (int i = 1; i <= 2 * n; ++i) loss += zeta(k, i) * v[i - 1] + 0.5 * gamma(k, i) * v[i - 1] * v[i - 1];
    EXPECT_NEAR(loss * r.md.pbase, want_mw[k - 1], 1e-12) << "interval " << k;
  }
}

}  // namespace
}  // namespace talvore::testing
