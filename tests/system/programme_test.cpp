// The quadratic programme of a system study at a point: every row's residual
// is the physics' imbalance (the balance with its losses, the reservoir's
// water, the total water, the limits) in per-unit values; every coefficient
// is the derivative of its row, the cost vector the gradient of the cost and
// the Hessian the second derivatives of the Lagrangian, all by central
// differences (exact for these quadratic functions up to rounding).

#include "system/programme.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "system/rows.hpp"
#include "system/studies.hpp"

namespace talvore::system {
namespace {

using testing::cascade;
using testing::textbook_hydrothermal;
using testing::three_thermal_losses;

// Every row's residual and entries at a point.
class Collect : public RowSink {
 public:
  std::vector<double> residual;
  std::vector<std::map<int, double>> entries;
  void row(int row, std::span<const RowEntry> e, double r) override {
    if (static_cast<int>(residual.size()) < row) {
      residual.resize(static_cast<std::size_t>(row));
      entries.resize(static_cast<std::size_t>(row));
    }
    residual[static_cast<std::size_t>(row - 1)] = r;
    for (const RowEntry& x : e) entries[static_cast<std::size_t>(row - 1)][x.variable] = x.value;
  }
};

Collect rows_at(const SystemModel& m, const std::vector<double>& x) {
  Collect c;
  walk_rows(m, x.data(), c);
  return c;
}

// A point inside the limits, with modes that miss g'·P a little (so that
// their rows have a residual too).
std::vector<double> some_point(const SystemModel& m, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.1, 0.9);
  const SystemLayout& v = m.layout;
  const study::SystemStudy& s = m.study;
  std::vector<double> x(static_cast<std::size_t>(m.nvar()), 0.0);
  auto set = [&](int var, double value) { x[static_cast<std::size_t>(var - 1)] = value; };
  for (int t = 0; t < m.T; ++t) {
    for (int k = 0; k < m.K; ++k) {
      const bool thermal = k < v.thermal_units();
      const auto& lo = thermal ? s.thermal[static_cast<std::size_t>(k)].min
                               : s.hydro[static_cast<std::size_t>(k - v.thermal_units())].min;
      const auto& hi = thermal ? s.thermal[static_cast<std::size_t>(k)].max
                               : s.hydro[static_cast<std::size_t>(k - v.thermal_units())].max;
      const double P = lo[static_cast<std::size_t>(t)] +
                       u(rng) * (hi[static_cast<std::size_t>(t)] - lo[static_cast<std::size_t>(t)]);
      set(v.output(t, k), P / m.scale.power);
      set(v.unit_room(t, k), u(rng));
    }
    for (int j = 0; j < v.hydro_plants(); ++j) {
      if (v.spills(j)) set(v.spill(t, j), u(rng));
      if (v.has_reservoir(j) && v.has_volume(t, j)) {
        const study::Reservoir& r = *s.hydro[static_cast<std::size_t>(j)].reservoir;
        const double V = r.min[static_cast<std::size_t>(t)] +
                         u(rng) * (r.max[static_cast<std::size_t>(t)] - r.min[static_cast<std::size_t>(t)]);
        set(v.volume(t, j), V / m.scale.volume[static_cast<std::size_t>(j)]);
        set(v.volume_room(t, j), u(rng));
      }
    }
    for (int r = 0; r < v.modes(); ++r) {
      double value = 0.0;
      for (int k = 0; k < m.K; ++k)
        value += m.modes.g[static_cast<std::size_t>(r * m.K + k)] * x[static_cast<std::size_t>(v.output(t, k) - 1)];
      set(v.mode(t, r), value + 0.01 * (u(rng) - 0.5));
    }
  }
  return x;
}

// The study's own quantities at x, in its units, computed from the data
// without the model's rows.
struct Physics {
  const SystemModel& m;
  const std::vector<double>& x;
  double value(int var) const { return x[static_cast<std::size_t>(var - 1)]; }
  double P(int t, int k) const { return m.scale.power * value(m.layout.output(t, k)); }
  double q(int j, double P) const {
    const study::HydroPlant& h = m.study.hydro[static_cast<std::size_t>(j)];
    return h.q0 + h.q1 * P + h.q2 * P * P;
  }
  double S(int t, int j) const {
    return m.layout.spills(j) ? m.scale.spill[static_cast<std::size_t>(j)] * value(m.layout.spill(t, j)) : 0.0;
  }
  double V(int t, int j) const {
    const study::Reservoir& r = *m.study.hydro[static_cast<std::size_t>(j)].reservoir;
    if (t < 0) return r.initial;
    if (!m.layout.has_volume(t, j)) return *r.final;
    return m.scale.volume[static_cast<std::size_t>(j)] * value(m.layout.volume(t, j));
  }
  double losses(int t) const {  // MW, P'BP + B0'P + B00
    if (!m.study.losses) return 0.0;
    const study::Losses& l = *m.study.losses;
    double L = l.B00;
    for (int k = 0; k < m.K; ++k) {
      L += l.B0[static_cast<std::size_t>(k)] * P(t, k);
      for (int n = 0; n < m.K; ++n) L += P(t, k) * l.B[static_cast<std::size_t>(k * m.K + n)] * P(t, n);
    }
    return L;
  }
  double cost() const {  // $ over the horizon, in cost base units
    double c = 0.0;
    for (int t = 0; t < m.T; ++t)
      for (int i = 0; i < m.layout.thermal_units(); ++i) {
        const study::ThermalUnit& u = m.study.thermal[static_cast<std::size_t>(i)];
        c += m.duration(t) * (u.c0 + u.c1 * P(t, i) + u.c2 * P(t, i) * P(t, i));
      }
    return c / m.scale.cost;
  }
};

void expect_physics(const SystemModel& m, const std::vector<double>& x) {
  const Collect c = rows_at(m, x);
  const Physics ph{m, x};
  const SystemLayout& v = m.layout;
  const study::SystemStudy& s = m.study;
  auto residual = [&](int row) { return c.residual[static_cast<std::size_t>(row - 1)]; };
  for (int t = 0; t < m.T; ++t) {
    const auto ut = static_cast<std::size_t>(t);
    double generation = 0.0;
    for (int k = 0; k < m.K; ++k) generation += ph.P(t, k);
    if (v.modes() == 0) {
      EXPECT_NEAR(residual(v.balance(t)), (s.load[ut] - (generation - ph.losses(t))) / m.scale.power, 1e-12) << t;
    }
    for (int k = 0; k < m.K; ++k) {
      const double max = k < v.thermal_units() ? s.thermal[static_cast<std::size_t>(k)].max[ut]
                                               : s.hydro[static_cast<std::size_t>(k - v.thermal_units())].max[ut];
      EXPECT_NEAR(residual(v.unit_upper(t, k)), (max - ph.P(t, k)) / m.scale.power - ph.value(v.unit_room(t, k)),
                  1e-12);
    }
    for (int j = 0; j < v.hydro_plants(); ++j) {
      if (!v.has_reservoir(j)) continue;
      const study::Reservoir& r = *s.hydro[static_cast<std::size_t>(j)].reservoir;
      double arriving = 0.0;  // rates reaching j in interval t
      for (int u = 0; u < v.hydro_plants(); ++u) {
        const auto& up = s.hydro[static_cast<std::size_t>(u)].reservoir;
        if (!up || up->downstream != j) continue;
        const int from = t - up->delay;
        arriving += from < 0 ? up->past_release[ut] : ph.q(u, ph.P(from, v.unit_of_plant(u))) + ph.S(from, u);
      }
      const double expected = ph.V(t - 1, j) + s.durations[ut] * (r.inflow[ut] + arriving -
                                                                  ph.q(j, ph.P(t, v.unit_of_plant(j))) - ph.S(t, j));
      EXPECT_NEAR(residual(v.reservoir_row(t, j)),
                  (ph.V(t, j) - expected) / m.scale.volume[static_cast<std::size_t>(j)], 1e-12)
          << "reservoir " << j << ", interval " << t;
      if (v.has_volume(t, j)) {
        EXPECT_NEAR(
            residual(v.volume_upper(t, j)),
            (r.max[ut] - ph.V(t, j)) / m.scale.volume[static_cast<std::size_t>(j)] - ph.value(v.volume_room(t, j)),
            1e-12);
      }
    }
  }
  for (int j = 0; j < v.hydro_plants(); ++j) {
    if (!v.has_water_target(j)) continue;
    double used = 0.0;
    for (int t = 0; t < m.T; ++t)
      used += s.durations[static_cast<std::size_t>(t)] * ph.q(j, ph.P(t, v.unit_of_plant(j)));
    EXPECT_NEAR(residual(v.water_row(j)),
                (used - *s.hydro[static_cast<std::size_t>(j)].water) / m.scale.volume[static_cast<std::size_t>(j)],
                1e-12);
  }
}

struct Case {
  const char* name;
  study::SystemStudy (*make)();
};

study::SystemStudy cascade0() { return cascade(0); }
study::SystemStudy cascade2() { return cascade(2); }

const Case kCases[] = {{"textbook", textbook_hydrothermal},
                       {"three", three_thermal_losses},
                       {"cascade0", cascade0},
                       {"cascade2", cascade2}};

TEST(Programme, ResidualsAreThePhysicsImbalances) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    const study::SystemStudy s = k.make();
    for (HessianForm form : {HessianForm::diagonal, HessianForm::loss_modes}) {
      const SystemModel m(s, form);
      expect_physics(m, some_point(m, 7));
    }
  }
}

// Duals of the right signs (balances and reservoirs positive, the upstream
// reservoir's worth more than the one below), so that no Hessian entry is cut to zero.
std::vector<double> some_duals(const SystemModel& m) {
  std::vector<double> y(static_cast<std::size_t>(m.ncons()), 0.0);
  const SystemLayout& v = m.layout;
  for (int t = 0; t < m.T; ++t) {
    y[static_cast<std::size_t>(v.balance(t) - 1)] = 1.1 + 0.1 * t;
    for (int j = 0; j < v.hydro_plants(); ++j)
      if (v.has_reservoir(j)) y[static_cast<std::size_t>(v.reservoir_row(t, j) - 1)] = 2.0 - 0.5 * j + 0.05 * t;
  }
  for (int j = 0; j < v.hydro_plants(); ++j)
    if (v.has_water_target(j)) y[static_cast<std::size_t>(v.water_row(j) - 1)] = 0.7;
  return y;
}

// f + Σ y_i·residual_i: the Lagrangian f − y'(g − rhs).
double lagrangian(const SystemModel& m, const std::vector<double>& x, const std::vector<double>& y) {
  const Collect c = rows_at(m, x);
  double value = Physics{m, x}.cost();
  for (std::size_t i = 0; i < y.size(); ++i) value += y[i] * c.residual[i];
  return value;
}

TEST(Programme, CoefficientsGradientAndHessianAreTheDerivatives) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    const study::SystemStudy s = k.make();
    for (HessianForm form : {HessianForm::diagonal, HessianForm::loss_modes}) {
      const SystemModel m(s, form);
      const std::vector<double> x = some_point(m, 11);
      const std::vector<double> y = some_duals(m);
      Programme p(m);
      build_programme(m, x, y, p);
      const Collect at = rows_at(m, x);
      // b is the residual, xlowbd the bound less x.
      for (int i = 0; i < m.ncons(); ++i)
        EXPECT_EQ(p.b[static_cast<std::size_t>(i)], at.residual[static_cast<std::size_t>(i)]);
      for (int j = 0; j < m.nvar(); ++j)
        EXPECT_EQ(p.xlowbd[static_cast<std::size_t>(j)],
                  m.lower[static_cast<std::size_t>(j)] - x[static_cast<std::size_t>(j)]);
      const double h = 1e-4;
      for (int j = 1; j <= m.nvar(); ++j) {
        std::vector<double> up = x, down = x;
        up[static_cast<std::size_t>(j - 1)] += h;
        down[static_cast<std::size_t>(j - 1)] -= h;
        const Collect cu = rows_at(m, up), cd = rows_at(m, down);
        for (int i = 1; i <= m.ncons(); ++i) {
          const auto& row = at.entries[static_cast<std::size_t>(i - 1)];
          const auto e = row.find(j);
          const double coefficient = e == row.end() ? 0.0 : e->second;
          // The residual is rhs − g: its derivative is minus the row's coefficient.
          const double fd =
              (cd.residual[static_cast<std::size_t>(i - 1)] - cu.residual[static_cast<std::size_t>(i - 1)]) / (2 * h);
          EXPECT_NEAR(coefficient, fd, 1e-8 * (1 + std::fabs(fd))) << "row " << i << ", variable " << j;
        }
        const double cost_fd = (Physics{m, up}.cost() - Physics{m, down}.cost()) / (2 * h);
        EXPECT_NEAR(p.c[static_cast<std::size_t>(j - 1)], cost_fd, 1e-8 * (1 + std::fabs(cost_fd))) << "variable " << j;
        const double second = (lagrangian(m, up, y) - 2 * lagrangian(m, x, y) + lagrangian(m, down, y)) / (h * h);
        // A spill's weight is the fixed kSpillCurvature (its second derivative is 0).
        bool spill = false;
        for (int t = 0; t < m.T; ++t)
          for (int p2 = 0; p2 < m.layout.hydro_plants(); ++p2)
            if (m.layout.has_reservoir(p2) && m.layout.spills(p2) && m.layout.spill(t, p2) == j) {
              spill = true;
            }
        if (spill) {
          EXPECT_NEAR(second, 0.0, 1e-5);
        }
        EXPECT_NEAR(p.q[static_cast<std::size_t>(j - 1)], spill ? kSpillCurvature : std::max(second, kCurvatureFloor),
                    1e-5 * (1 + std::fabs(second)))
            << "variable " << j;
      }
    }
  }
}

// The row-sum form adds to each output's diagonal the magnitudes of the
// cross terms of its row: a diagonal that majorises the loss block.
TEST(Programme, RowSumsMajoriseTheLossBlock) {
  const study::SystemStudy s = three_thermal_losses();
  const SystemModel exact(s, HessianForm::diagonal), majorant(s, HessianForm::row_sums);
  const std::vector<double> x = some_point(exact, 3);
  const std::vector<double> y = some_duals(exact);
  Programme p(exact), r(majorant);
  build_programme(exact, x, y, p);
  build_programme(majorant, x, y, r);
  const double h = 1e-3;
  auto L = [&](int a, double da, int b, double db) {
    std::vector<double> z = x;
    z[static_cast<std::size_t>(a - 1)] += da;
    z[static_cast<std::size_t>(b - 1)] += db;
    return lagrangian(exact, z, y);
  };
  const SystemLayout& v = exact.layout;
  for (int t = 0; t < exact.T; ++t) {
    for (int k = 0; k < exact.K; ++k) {
      const int a = v.output(t, k);
      double cross = 0.0;
      for (int l = 0; l < exact.K; ++l) {
        if (l == k) continue;
        const int b = v.output(t, l);
        const double mixed = (L(a, h, b, h) - L(a, h, b, -h) - L(a, -h, b, h) + L(a, -h, b, -h)) / (4 * h * h);
        cross += std::fabs(mixed);
      }
      EXPECT_NEAR(r.q[static_cast<std::size_t>(a - 1)], p.q[static_cast<std::size_t>(a - 1)] + cross, 1e-6);
    }
  }
}

// A dual of the wrong sign makes a discharge's curvature negative: the
// Hessian entry becomes the floor, never negative; no entry is below it.
TEST(Programme, NegativeCurvatureBecomesTheFloor) {
  const study::SystemStudy s = cascade(2);
  const SystemModel m(s, HessianForm::diagonal);
  std::vector<double> y(static_cast<std::size_t>(m.ncons()), 0.0);
  for (int t = 0; t < m.T; ++t) y[static_cast<std::size_t>(m.layout.reservoir_row(t, 0) - 1)] = -5.0;
  std::vector<double> q(static_cast<std::size_t>(m.nvar()), 0.0);
  diagonal_hessian(m, y, q);
  for (double h : q) EXPECT_GE(h, kCurvatureFloor);
  for (int t = 0; t < m.T; ++t)
    EXPECT_EQ(q[static_cast<std::size_t>(m.layout.output(t, m.layout.unit_of_plant(0)) - 1)], kCurvatureFloor);
}

}  // namespace
}  // namespace talvore::system

namespace talvore::system {
namespace {

// The loss modes are B's eigen-decomposition: G orthonormal and G'·Σ·G = B
// (entry by entry, to rounding), for the full matrices of the studies and for
// one with a zero eigenvalue (dropped: it carries no loss).
TEST(LossModes, TheyRebuildTheLossMatrix) {
  std::vector<std::vector<double>> matrices = {testing::three_thermal_losses().losses->B,
                                               testing::cascade(2).losses->B};
  matrices.push_back({1.0, 1.0, 1.0, 1.0});  // rank one: eigenvalues 2 and 0
  for (const std::vector<double>& B : matrices) {
    const int K = static_cast<int>(std::lround(std::sqrt(static_cast<double>(B.size()))));
    const LossModes m = loss_modes(B, K);
    double largest = 0.0;
    for (double b : B) largest = std::max(largest, std::fabs(b));
    for (int k = 0; k < K; ++k)
      for (int l = 0; l < K; ++l) {
        double sum = 0.0;
        for (int r = 0; r < m.count(); ++r) sum += m.g[r * K + k] * m.sigma[r] * m.g[r * K + l];
        EXPECT_NEAR(sum, B[k * K + l], 1e-14 * largest);
      }
    for (int r = 0; r < m.count(); ++r)
      for (int s = 0; s < m.count(); ++s) {
        double dot = 0.0;
        for (int k = 0; k < K; ++k) dot += m.g[r * K + k] * m.g[s * K + k];
        EXPECT_NEAR(dot, r == s ? 1.0 : 0.0, 1e-14);
      }
    if (K == 2) {
      ASSERT_EQ(m.count(), 1);
      EXPECT_NEAR(m.sigma[0], 2.0, 1e-15);
    }
  }
}

}  // namespace
}  // namespace talvore::system
