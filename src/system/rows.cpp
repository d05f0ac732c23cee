/*
 * Builds the constraint rows of the per-unit programme, linearised at a point x, and passes each
 * one to a RowSink. walk_rows takes the intervals in turn. For each it builds the unit and volume
 * upper-limit rows, the loss-mode rows, the power balance and the reservoir balances, and after
 * all intervals it builds the total-water rows. A single RowBuilder serves them all: a row's
 * entries are gathered in any order, sorted by variable at finish, handed over with the residual
 * (right-hand side minus the row's value at x), then cleared. Variables count from 1, so x is read
 * at variable − 1.
 */
#include "system/rows.hpp"

#include <algorithm>
#include <vector>

namespace talvore::system {
namespace {

// One row at a time: its entries gathered in any order, sorted, handed over.
class RowBuilder {
 public:
  RowBuilder(const double* x, RowSink& sink) : x_(x), sink_(sink) {}
  double at(int variable) const { return x_[variable - 1]; }
  void add(int variable, double value) { entries_.push_back({variable, value}); }
  void finish(int row, double residual) {
    std::sort(entries_.begin(), entries_.end(),
              [](const RowEntry& a, const RowEntry& b) { return a.variable < b.variable; });
    sink_.row(row, entries_, residual);
    // clear keeps the vector's capacity, so the next row reuses the same buffer.
    entries_.clear();
  }

 private:
  const double* x_;
  RowSink& sink_;
  std::vector<RowEntry> entries_;
};

// P(t,k) + s(t,k) = max/power base, and V(t,j) + sv(t,j) = vmax/Vb_j.
void upper_rows(const SystemModel& m, int t, RowBuilder& r) {
  const SystemLayout& v = m.layout;
  const auto ut = static_cast<std::size_t>(t);
  // k runs over all units, thermal units first and then hydro plants, whose study index is k minus
  // the thermal count.
  for (int k = 0; k < m.K; ++k) {
    const double max = k < v.thermal_units() ? m.study.thermal[static_cast<std::size_t>(k)].max[ut]
                                             : m.study.hydro[static_cast<std::size_t>(k - v.thermal_units())].max[ut];
    const int p = v.output(t, k), s = v.unit_room(t, k);
    r.add(p, 1.0);
    r.add(s, 1.0);
    // The residual is per unit. With max 500 MW and power base 100 the right-hand side is 5, and
    // at P = 3.2, s = 1.7 the residual is 0.1.
    r.finish(v.unit_upper(t, k), max / m.scale.power - r.at(p) - r.at(s));
  }
  for (int j = 0; j < v.hydro_plants(); ++j) {
    // A plant without a reservoir has no volume limit, and neither does an interval whose end
    // volume is not a variable.
    if (!v.has_reservoir(j) || !v.has_volume(t, j)) continue;
    const double vmax = m.study.hydro[static_cast<std::size_t>(j)].reservoir->max[ut];
    const int vol = v.volume(t, j), s = v.volume_room(t, j);
    r.add(vol, 1.0);
    r.add(s, 1.0);
    r.finish(v.volume_upper(t, j), vmax / m.scale.volume[static_cast<std::size_t>(j)] - r.at(vol) - r.at(s));
  }
}

// m(t,r) − Σ_k g_r(k)·p(t,k) = 0.
void mode_rows(const SystemModel& m, int t, RowBuilder& r) {
  const SystemLayout& v = m.layout;
  for (int mode = 0; mode < v.modes(); ++mode) {
    const double* g = m.modes.g.data() + static_cast<std::size_t>(mode) * static_cast<std::size_t>(m.K);
    double value = r.at(v.mode(t, mode));
    r.add(v.mode(t, mode), 1.0);
    for (int k = 0; k < m.K; ++k) {
      // Zero coefficients are left out, so only the outputs a mode weighs enter its row.
      if (g[k] == 0.0) continue;
      r.add(v.output(t, k), -g[k]);
      value -= g[k] * r.at(v.output(t, k));
    }
    r.finish(v.mode_row(t, mode), 0.0 - value);
  }
}

// Σ_k p(t,k) − L(t) = load(t), linearised: 1 − ∂L/∂p on the outputs (or on
// the modes, −2·σ_r·m_r, with B0 on the outputs).
void balance_row(const SystemModel& m, int t, const double* x, RowBuilder& r) {
  const SystemLayout& v = m.layout;
  double generation = 0.0;
  for (int k = 0; k < m.K; ++k) {
    const double p = r.at(v.output(t, k));
    generation += p;
    double bp = 0.0;
    for (int l = 0; l < m.K; ++l) bp += m.B[static_cast<std::size_t>(k * m.K + l)] * r.at(v.output(t, l));
    // The output's coefficient is 1 − (B0_k + 2·(B·P)_k), evaluated at x.
    r.add(v.output(t, k), 1.0 - (m.B0[static_cast<std::size_t>(k)] + 2.0 * bp));
  }
  for (int mode = 0; mode < v.modes(); ++mode) {
    r.add(v.mode(t, mode), -2.0 * m.modes.sigma[static_cast<std::size_t>(mode)] * r.at(v.mode(t, mode)));
  }
  // The residual is load minus generation net of the losses at x. For example, load 10, generation
  // 10.3 and losses 0.25 give −0.05.
  r.finish(v.balance(t), m.load[static_cast<std::size_t>(t)] - (generation - losses_at(m, x, t)));
}

// The release of plant u in interval s, volume per hour: discharge plus spill.
double release(const SystemModel& m, int s, int u, RowBuilder& r) {
  const SystemLayout& v = m.layout;
  // The discharge curve takes MW, so the per-unit output is scaled back by the power base. The
  // spill is scaled by the plant's spill base into volume per hour.
  double rate = m.discharge(u, m.scale.power * r.at(v.output(s, v.unit_of_plant(u))));
  if (v.spills(u)) rate += m.scale.spill[static_cast<std::size_t>(u)] * r.at(v.spill(s, u));
  return rate;
}

// Adds the release of plant u in interval s, times `factor`/Vb, to the row:
// the discharge's slope on P, the spill's base on S.
void add_release(const SystemModel& m, int s, int u, double factor, RowBuilder& r) {
  const SystemLayout& v = m.layout;
  const int p = v.output(s, v.unit_of_plant(u));
  // By the chain rule, the curve's slope in MW times the power base is the slope per unit of
  // output; factor turns that rate into per-unit volume over the interval.
  r.add(p, factor * m.discharge_slope(u, m.scale.power * r.at(p)) * m.scale.power);
  if (v.spills(u)) r.add(v.spill(s, u), factor * m.scale.spill[static_cast<std::size_t>(u)]);
}

void reservoir_rows(const SystemModel& m, int t, RowBuilder& r) {
  const SystemLayout& v = m.layout;
  const auto ut = static_cast<std::size_t>(t);
  const double d = m.duration(t);
  for (int j = 0; j < v.hydro_plants(); ++j) {
    if (!v.has_reservoir(j)) continue;
    const study::Reservoir& res = *m.study.hydro[static_cast<std::size_t>(j)].reservoir;
    const double vb = m.scale.volume[static_cast<std::size_t>(j)];
    // Right-hand side, in volume: what flows in from outside the programme.
    double outside = d * res.inflow[ut];
    // No volume variable exists before interval 0, so the initial volume enters only as a
    // constant.
    if (t == 0) outside += res.initial;
    for (int u : v.upstream(j)) {
      const study::Reservoir& up = *m.study.hydro[static_cast<std::size_t>(u)].reservoir;
      // Before the delay has elapsed, what reaches j from upstream is the plant's given past
      // release, a constant rather than a variable.
      if (t < up.delay) outside += d * up.past_release[ut];
    }
    double kept = 0.0;  // the row's value at x, in volume
    // Where the end volume is not a variable, the given final volume moves to the right-hand side.
    if (!v.has_volume(t, j)) outside -= *res.final;
    if (t > 0) {
      r.add(v.volume(t - 1, j), 1.0);
      kept += vb * r.at(v.volume(t - 1, j));
    }
    if (v.has_volume(t, j)) {
      r.add(v.volume(t, j), -1.0);
      kept -= vb * r.at(v.volume(t, j));
    }
    add_release(m, t, j, -d / vb, r);
    kept -= d * release(m, t, j, r);
    for (int u : v.upstream(j)) {
      const int s = t - m.study.hydro[static_cast<std::size_t>(u)].reservoir->delay;
      // s < 0 is exactly the t < delay case already counted in outside, so no release variable
      // exists here.
      if (s < 0) continue;
      add_release(m, s, u, d / vb, r);
      kept += d * release(m, s, u, r);
    }
    // The row reads V(t−1) − V(t) − d·release_j + d·Σ upstream releases = −outside, all divided by
    // vb. The residual is that right-hand side minus kept/vb.
    r.finish(v.reservoir_row(t, j), (-outside - kept) / vb);
  }
}

// −Σ_t d_t·q_j(P(t,j))/Vb_j = −water_j/Vb_j.
void water_rows(const SystemModel& m, RowBuilder& r) {
  const SystemLayout& v = m.layout;
  for (int j = 0; j < v.hydro_plants(); ++j) {
    if (!v.has_water_target(j)) continue;
    const double vb = m.scale.volume[static_cast<std::size_t>(j)];
    double used = 0.0;
    for (int t = 0; t < m.T; ++t) {
      const int p = v.output(t, v.unit_of_plant(j));
      const double P = m.scale.power * r.at(p);
      r.add(p, -m.duration(t) * m.discharge_slope(j, P) * m.scale.power / vb);
      used += m.duration(t) * m.discharge(j, P);
    }
    // Residual = (used − water)/vb. With 1200 used, a target of 1000 and vb 100, it is 2.
    r.finish(v.water_row(j), (used - *m.study.hydro[static_cast<std::size_t>(j)].water) / vb);
  }
}

}  // namespace

// The result is per unit, read straight from x: B00, plus σ_r·m_r² for each loss mode, plus each
// output times its (B·P + B0).
double losses_at(const SystemModel& m, const double* x, int t) {
  const SystemLayout& v = m.layout;
  double loss = m.B00;
  for (int mode = 0; mode < v.modes(); ++mode) {
    const double value = x[v.mode(t, mode) - 1];
    loss += m.modes.sigma[static_cast<std::size_t>(mode)] * value * value;
  }
  for (int k = 0; k < m.K; ++k) {
    const double p = x[v.output(t, k) - 1];
    double bp = 0.0;
    for (int l = 0; l < m.K; ++l) bp += m.B[static_cast<std::size_t>(k * m.K + l)] * x[v.output(t, l) - 1];
    loss += p * (bp + m.B0[static_cast<std::size_t>(k)]);
  }
  return loss;
}

void walk_rows(const SystemModel& m, const double* x, RowSink& sink) {
  RowBuilder r(x, sink);
  for (int t = 0; t < m.T; ++t) {
    upper_rows(m, t, r);
    mode_rows(m, t, r);
    balance_row(m, t, x, r);
    reservoir_rows(m, t, r);
  }
  // The total-water rows sum over every interval, so they come after the loop.
  water_rows(m, r);
}

}  // namespace talvore::system
