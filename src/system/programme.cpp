/*
 * Builds the per-unit quadratic programme of one outer iteration at the operating point xext.
 * build_programme fills the cost gradient c and the interval losses, then calls diagonal_hessian
 * with the previous duals y, then walks the constraint rows through a ProgrammeSink that writes
 * A's values and b, and last shifts the lower bounds by xext. Variables and rows are numbered from
 * 1, hence the "- 1" on every index.
 */
#include "system/programme.hpp"

#include <cmath>

#include "system/rows.hpp"

namespace talvore::system {
namespace {

// The rows' entries into the values of A, in the pattern's order, and their residuals into b.
class ProgrammeSink : public RowSink {
 public:
  explicit ProgrammeSink(Programme& p) : p_(p) {}
  void row(int row, std::span<const RowEntry> entries, double residual) override {
    // next_ runs on across rows, so walk_rows must emit each row's entries in model.pattern's
    // order; amat holds exactly pattern.entries() values.
    for (const RowEntry& e : entries) p_.amat[next_++] = e.value;
    p_.b[static_cast<std::size_t>(row - 1)] = residual;
  }

 private:
  Programme& p_;
  std::size_t next_ = 0;
};

}  // namespace

Programme::Programme(const SystemModel& m)
    : c(static_cast<std::size_t>(m.nvar()), 0.0),
      q(static_cast<std::size_t>(m.nvar()), 0.0),
      amat(static_cast<std::size_t>(m.pattern.entries()), 0.0),
      b(static_cast<std::size_t>(m.ncons()), 0.0),
      xlowbd(static_cast<std::size_t>(m.nvar()), 0.0),
      losses(static_cast<std::size_t>(m.T), 0.0) {}

void diagonal_hessian(const SystemModel& m, const std::vector<double>& y, std::vector<double>& q) {
  const SystemLayout& v = m.layout;
  const double pb = m.scale.power;
  auto dual = [&](int row) { return y[static_cast<std::size_t>(row - 1)]; };
  // Zeroed first because the loss and discharge terms below are added with +=.
  std::fill(q.begin(), q.end(), 0.0);
  for (int t = 0; t < m.T; ++t) {
    const double d = m.duration(t);
    for (int i = 0; i < v.thermal_units(); ++i) {
      // Second derivative of d·(c1·P + c2·P²) with P = pb·x, over the cost base. It is assigned,
      // not added, so it must precede the loss terms that add to the same outputs.
      q[static_cast<std::size_t>(v.output(t, i) - 1)] =
          2.0 * m.study.thermal[static_cast<std::size_t>(i)].c2 * pb * pb * d / m.scale.cost;
    }
    // The balance row's Hessian is −2·B (per unit) on the outputs, or −2·σ_r on the modes.
    const double lambda = dual(v.balance(t));
    for (int r = 0; r < v.modes(); ++r) {
      q[static_cast<std::size_t>(v.mode(t, r) - 1)] += 2.0 * lambda * m.modes.sigma[static_cast<std::size_t>(r)];
    }
    {
      for (int k = 0; k < m.K; ++k) {
        double h = 2.0 * lambda * m.B[static_cast<std::size_t>(k * m.K + k)];
        // row_sums adds the absolute off-diagonal terms of row k, a Gershgorin bound: with λ = 1
        // and B = [[0.1, −0.02], [−0.02, 0.2]], unit 0 gets 0.2 diagonally and 0.24 with row sums.
        if (m.form == HessianForm::row_sums) {
          for (int l = 0; l < m.K; ++l)
            if (l != k) h += std::fabs(2.0 * lambda * m.B[static_cast<std::size_t>(k * m.K + l)]);
        }
        q[static_cast<std::size_t>(v.output(t, k) - 1)] += h;
      }
    }
    // A quadratic discharge: −d·q2·P² (volume) in its own reservoir row or
    // water row, +d·q2·P² in the row downstream that receives the release.
    for (int j = 0; j < v.hydro_plants(); ++j) {
      const double q2 = m.study.hydro[static_cast<std::size_t>(j)].q2;
      // A linear discharge adds no curvature.
      if (q2 == 0.0) continue;
      const double vb = m.scale.volume[static_cast<std::size_t>(j)];
      double h = 0.0;
      if (v.has_water_target(j)) h += dual(v.water_row(j)) * 2.0 * d * q2 * pb * pb / vb;
      if (v.has_reservoir(j)) {
        h += dual(v.reservoir_row(t, j)) * 2.0 * d * q2 * pb * pb / vb;
        const study::Reservoir& res = *m.study.hydro[static_cast<std::size_t>(j)].reservoir;
        // The release reaches the downstream row delay intervals later; with T = 24, t = 22 and
        // delay 3 it arrives at 25, past the horizon, and adds nothing.
        const int arrival = t + res.delay;
        if (res.downstream && arrival < m.T) {
          const int dn = *res.downstream;
          h -= dual(v.reservoir_row(arrival, dn)) * 2.0 * m.duration(arrival) * q2 * pb * pb /
               m.scale.volume[static_cast<std::size_t>(dn)];
        }
      }
      q[static_cast<std::size_t>(v.output(t, v.unit_of_plant(j)) - 1)] += h;
    }
  }
  // The negated test also raises a NaN to the floor.
  for (double& h : q)
    if (!(h >= kCurvatureFloor)) h = kCurvatureFloor;
  // Runs after the floor so every spill's weight is kSpillCurvature, not the floor.
  for (int t = 0; t < m.T; ++t)
    for (int j = 0; j < v.hydro_plants(); ++j)
      if (v.has_reservoir(j) && v.spills(j)) q[static_cast<std::size_t>(v.spill(t, j) - 1)] = kSpillCurvature;
}

void build_programme(const SystemModel& m, const std::vector<double>& xext, const std::vector<double>& y,
                     Programme& p) {
  const SystemLayout& v = m.layout;
  const double pb = m.scale.power;
  std::fill(p.c.begin(), p.c.end(), 0.0);
  for (int t = 0; t < m.T; ++t) {
    for (int i = 0; i < v.thermal_units(); ++i) {
      const study::ThermalUnit& u = m.study.thermal[static_cast<std::size_t>(i)];
      const int k = v.output(t, i);
      // Cost gradient with respect to the per-unit output; outputs of other units and all other
      // variables keep c = 0 from the fill above.
      p.c[static_cast<std::size_t>(k - 1)] =
          m.duration(t) * (u.c1 + 2.0 * u.c2 * pb * xext[static_cast<std::size_t>(k - 1)]) * pb / m.scale.cost;
    }
    p.losses[static_cast<std::size_t>(t)] = losses_at(m, xext.data(), t);
  }
  // Uses y, the previous programme's duals, not this one's.
  diagonal_hessian(m, y, p.q);
  ProgrammeSink sink(p);
  walk_rows(m, xext.data(), sink);
  // The step's bound d ≥ lower − xext: a lower bound 0 at xext 0.3 gives −0.3.
  for (std::size_t i = 0; i < p.xlowbd.size(); ++i) p.xlowbd[i] = m.lower[i] - xext[i];
}

}  // namespace talvore::system
