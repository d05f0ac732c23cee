/*
 * Checks a solved system study against its own data and returns a readable message for each
 * failure, so an empty list means the results pass. The physics pass recomputes the balance, the
 * losses, each plant's discharge curve, each reservoir's water, the water targets and every limit
 * from the reported outputs. The marginal-value pass tests the first-order conditions that tie
 * prices to incremental costs and to water values. Both passes append to one list in the checker,
 * physics first.
 */
#include "system/optimality.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talvore::testing {
namespace {

using study::SystemStudy;
using system::SystemResults;

// Every format takes two numbers, a unit and an interval, and the interval is printed from 1, so
// an interval of -1 prints as 0. snprintf cuts any message longer than 255 characters.
std::string describe(const char* format, double a, double b, int unit, int t) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, unit, t + 1);
  return text;
}

// Where a variable sits: 0 away from its limits, −1 on its minimum, +1 on its maximum.
int side(double value, double lo, double hi, double tolerance) {
  // The room grows with the width of the range but never drops below the tolerance itself:
  // tolerance 1e-6 with limits 90 and 400 gives 3.1e-4, so 90.0002 counts as on its minimum.
  const double room = tolerance * std::max(hi - lo, 1.0);
  const bool low = value - lo <= room, high = hi - value <= room;
  // A range narrower than twice the room puts the value on both limits; stationary accepts the 2
  // whatever the gap.
  if (low && high) return 2;  // a fixed variable: no sign to check
  return low ? -1 : high ? 1 : 0;
}

// lhs − rhs must be 0 away from the limits, ≤ 0 on the minimum and ≥ 0 on the maximum.
bool stationary(double lhs, double rhs, int where, double tolerance, double floor) {
  const double gap = lhs - rhs;
  // Tolerance is relative to the larger side, and the floor keeps it above zero when both sides
  // are near zero: lhs 20, rhs 20.00001 and tolerance 1e-6 give allowed 2e-5, so the gap of -1e-5
  // passes.
  const double allowed = tolerance * (std::max(std::fabs(lhs), std::fabs(rhs)) + floor);
  switch (where) {
    case 0:
      return std::fabs(gap) <= allowed;
    case -1:
      return gap <= allowed;
    case 1:
      return gap >= -allowed;
    default:
      return true;
  }
}

// Units are numbered thermal first (0..NT-1), then hydro (NT..K-1); T is the number of intervals.
// The floors stay 0 until marginal_values sets them.
struct Checker {
  const SystemStudy& s;
  const SystemResults& r;
  const Tolerances& tol;
  std::vector<std::string> out;
  int T, NT, K;
  double price_floor = 0.0, value_floor = 0.0;

  // Maps a unit number to its output, so the loss sums can run over all K units at once.
  double P(int t, int k) const { return k < NT ? r.thermal[k].output[t] : r.hydro[k - NT].output[t]; }
  // Discharge is q0 + q1·p + q2·p² in Horner form; q_slope is its derivative.
  double q(int j, double p) const {
    const study::HydroPlant& h = s.hydro[j];
    return h.q0 + p * (h.q1 + p * h.q2);
  }
  double q_slope(int j, double p) const { return s.hydro[j].q1 + 2.0 * s.hydro[j].q2 * p; }
  // Derivative of the loss formula with respect to unit k, with the K×K matrix B stored row by
  // row: B0_k + 2·Σ B_kl·P_l, which assumes B is symmetric. Without a loss model both losses and
  // slope are 0.
  double loss_slope(int t, int k) const {
    if (!s.losses) return 0.0;
    double slope = s.losses->B0[k];
    for (int l = 0; l < K; ++l) slope += 2.0 * s.losses->B[k * K + l] * P(t, l);
    return slope;
  }
  double losses(int t) const {
    if (!s.losses) return 0.0;
    double L = s.losses->B00;
    for (int k = 0; k < K; ++k) {
      L += s.losses->B0[k] * P(t, k);
      for (int l = 0; l < K; ++l) L += P(t, k) * s.losses->B[k * K + l] * P(t, l);
    }
    return L;
  }
  double volume_before(int t, int j) const { return t == 0 ? s.hydro[j].reservoir->initial : r.hydro[j].volume[t - 1]; }
  // Release rates reaching reservoir j in interval t.
  double arriving(int t, int j) const {
    double rate = 0.0;
    for (int u = 0; u < static_cast<int>(s.hydro.size()); ++u) {
      const auto& up = s.hydro[u].reservoir;
      if (!up || up->downstream != j) continue;
      // Water reaches reservoir j a delay after it leaves upstream; before the first interval the
      // upstream reservoir's past_release is read at t, so delay 2 at t = 1 uses past_release[1].
      const int from = t - up->delay;
      rate += from < 0 ? up->past_release[t] : r.hydro[u].discharge[from] + r.hydro[u].spill[from];
    }
    return rate;
  }
  // d_t·wv_t less what the same release is worth where it arrives downstream.
  double release_worth(int t, int j) const {
    const study::HydroPlant& h = s.hydro[j];
    // The downstream credit counts only if the water arrives within the horizon; water arriving
    // later is worth nothing here.
    double worth = s.durations[t] * r.hydro[j].water_value[t];
    if (h.reservoir && h.reservoir->downstream) {
      const int at = t + h.reservoir->delay;
      if (at < T) worth -= s.durations[at] * r.hydro[*h.reservoir->downstream].water_value[at];
    }
    return worth;
  }

  void physics() {
    for (int t = 0; t < T; ++t) {
      double generation = 0.0;
      for (int k = 0; k < K; ++k) generation += P(t, k);
      // Generation must cover load plus losses, to a tolerance relative to the load but at least 1
      // MW's worth.
      const double miss = generation - losses(t) - s.load[t];
      if (std::fabs(miss) > tol.balance * std::max(s.load[t], 1.0))
        out.push_back(describe("balance misses by %g MW (load %g), unit %d, interval %d", miss, s.load[t], 0, t));
      if (std::fabs(losses(t) - r.intervals[t].losses) > tol.balance * std::max(s.load[t], 1.0))
        out.push_back(
            describe("losses %g reported as %g, unit %d, interval %d", losses(t), r.intervals[t].losses, 0, t));
    }
    for (int j = 0; j < static_cast<int>(s.hydro.size()); ++j) {
      const study::HydroPlant& h = s.hydro[j];
      double used = 0.0;
      for (int t = 0; t < T; ++t) {
        // Discharge must equal q(P) to rounding, scaled by the discharge at the plant's maximum
        // output.
        if (std::fabs(r.hydro[j].discharge[t] - q(j, r.hydro[j].output[t])) > 1e-12 * std::max(1.0, q(j, h.max[t])))
          out.push_back(describe("discharge %g is not q(P) = %g, plant %d, interval %d", r.hydro[j].discharge[t],
                                 q(j, r.hydro[j].output[t]), j, t));
        // Sums the water turbined over the whole horizon for the target check after the loop.
        used += s.durations[t] * r.hydro[j].discharge[t];
        if (!h.reservoir) continue;
        const study::Reservoir& res = *h.reservoir;
        const double V = r.hydro[j].volume[t];
        // Previous volume plus the interval's inflow and arriving releases, less discharge and
        // spill, times the duration.
        const double expected = volume_before(t, j) + s.durations[t] * (res.inflow[t] + arriving(t, j) -
                                                                        r.hydro[j].discharge[t] - r.hydro[j].spill[t]);
        const double scale = std::max({std::fabs(V), res.max[t] - res.min[t], 1.0});
        if (std::fabs(V - expected) > tol.water * scale)
          out.push_back(describe("reservoir ends at %g, its water gives %g, plant %d, interval %d", V, expected, j, t));
        // A final volume is compared exactly and replaces the limit check for that interval.
        const bool fixed = t == T - 1 && res.final;
        if (fixed && V != *res.final)
          out.push_back(describe("end volume %g is not the final %g, plant %d, interval %d", V, *res.final, j, t));
        const double room = tol.limit * std::max(res.max[t] - res.min[t], 1.0);
        if (!fixed && (V < res.min[t] - room || V > res.max[t] + room))
          out.push_back(describe("volume %g outside its limits (max %g), plant %d, interval %d", V, res.max[t], j, t));
        if (r.hydro[j].spill[t] < -room)
          out.push_back(describe("spill %g below 0 (%g), plant %d, interval %d", r.hydro[j].spill[t], 0, j, t));
        if (!res.spill && r.hydro[j].spill[t] != 0.0)
          out.push_back(
              describe("spill %g where none is allowed (%g), plant %d, interval %d", r.hydro[j].spill[t], 0, j, t));
      }
      if (h.water && std::fabs(used - *h.water) > tol.water * std::max(*h.water, 1.0))
        out.push_back(describe("turbines %g, its target is %g, plant %d, interval %d", used, *h.water, j, -1));
    }
    for (int k = 0; k < K; ++k)
      for (int t = 0; t < T; ++t) {
        const double lo = k < NT ? s.thermal[k].min[t] : s.hydro[k - NT].min[t];
        const double hi = k < NT ? s.thermal[k].max[t] : s.hydro[k - NT].max[t];
        const double room = tol.limit * std::max(hi - lo, 1.0);
        if (P(t, k) < lo - room || P(t, k) > hi + room)
          out.push_back(describe("output %g outside its limits (max %g), unit %d, interval %d", P(t, k), hi, k, t));
      }
  }

  void marginal_values() {
    // The floors are 1e-6 of the largest price and water value, so the relative tolerances stay
    // above zero at a zero price.
    for (int t = 0; t < T; ++t) price_floor = std::max(price_floor, 1e-6 * std::fabs(r.intervals[t].price));
    for (const auto& h : r.hydro)
      for (double wv : h.water_value) value_floor = std::max(value_floor, 1e-6 * std::fabs(wv));
    for (int t = 0; t < T; ++t) {
      const double price = r.intervals[t].price;
      for (int i = 0; i < NT; ++i) {
        const study::ThermalUnit& u = s.thermal[i];
        const double p = P(t, i);
        const int where = side(p, u.min[t], u.max[t], tol.limit);
        // Away from its limits a thermal unit's delivered price equals its incremental cost c1 +
        // 2·c2·p; on the minimum the price may fall short, on the maximum it may exceed.
        const double lhs = price * (1.0 - loss_slope(t, i)), rhs = u.c1 + 2.0 * u.c2 * p;
        if (!stationary(lhs, rhs, where, tol.marginal, price_floor))
          out.push_back(describe("price·(1 − dL/dP) = %g against the incremental cost %g, thermal unit %d, interval %d",
                                 lhs, rhs, i, t));
      }
      for (int j = 0; j < static_cast<int>(s.hydro.size()); ++j) {
        const study::HydroPlant& h = s.hydro[j];
        const double p = r.hydro[j].output[t];
        const int where = side(p, h.min[t], h.max[t], tol.limit);
        // A hydro plant compares the interval's earnings per MW with the extra discharge q'(p)
        // valued at the release's net worth.
        const double lhs = price * s.durations[t] * (1.0 - loss_slope(t, NT + j));
        const double rhs = q_slope(j, p) * release_worth(t, j);
        if (!stationary(lhs, rhs, where, tol.marginal, price_floor * s.durations[t]))
          out.push_back(describe(
              "price·d·(1 − dL/dP) = %.12g against the water it uses, worth %.12g, hydro plant %d, interval %d", lhs,
              rhs, j, t));
        // With no reservoir the water value must be the same in every interval, compared exactly.
        if (!h.reservoir) {
          if (r.hydro[j].water_value[t] != r.hydro[j].water_value[0])
            out.push_back(describe("water value %g differs from the first interval's %g, plant %d, interval %d",
                                   r.hydro[j].water_value[t], r.hydro[j].water_value[0], j, t));
          continue;
        }
        const study::Reservoir& res = *h.reservoir;
        // A fixed final volume leaves the last water value free. Otherwise the value after the
        // horizon is taken as 0, so the last water value must be 0 unless the volume sits on a
        // limit.
        if (!(t == T - 1 && res.final)) {
          const int at = side(r.hydro[j].volume[t], res.min[t], res.max[t], tol.limit);
          const double next = t + 1 < T ? r.hydro[j].water_value[t + 1] : 0.0;
          // wv_t − wv_t+1 is the lower limit's multiplier less the upper's: ≥ 0 on the minimum.
          if (!stationary(next, r.hydro[j].water_value[t], at, tol.marginal, value_floor))
            out.push_back(describe("water value %g, next interval's %g, do not fit the volume, plant %d, interval %d",
                                   r.hydro[j].water_value[t], next, j, t));
        }
        if (res.spill) {
          const double worth = release_worth(t, j);
          // Spilling can never earn anything, so the net worth of a release must not be negative,
          // and while the plant spills more than the limit tolerance times its largest discharge
          // it must be zero.
          const double allowed = tol.marginal * (std::fabs(s.durations[t] * r.hydro[j].water_value[t]) + value_floor);
          const bool spilling = r.hydro[j].spill[t] > tol.limit * std::max(1.0, q(j, h.max[t]));
          if (worth < -allowed || (spilling && std::fabs(worth) > allowed))
            out.push_back(describe("spilled water is worth %g where the plant spills %g, plant %d, interval %d", worth,
                                   r.hydro[j].spill[t], j, t));
        }
      }
    }
  }
};

}  // namespace

std::vector<std::string> optimality_violations(const SystemStudy& s, const SystemResults& r, const Tolerances& tol) {
  // Fields are filled in declaration order: the message list starts empty, then T, NT and K.
  Checker c{s, r, tol, {}, s.intervals(), static_cast<int>(s.thermal.size()), s.units()};
  c.physics();
  c.marginal_values();
  return c.out;
}

}  // namespace talvore::testing
