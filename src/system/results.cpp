/*
 * Turns the converged per-unit point and duals of a SystemState into reported values in MW,
 * volumes and cost: per interval the load, losses and price; per thermal unit the outputs and
 * cost; per hydro plant output, discharge, spill, volume and water value. Outputs, spills and
 * volumes within kOnItsLimit per unit of a limit are snapped to it. results_are_finite tells
 * whether any of these numbers is NaN or infinite.
 */
#include "system/results.hpp"

#include <algorithm>
#include <cmath>

namespace talvore::system {

namespace {

// value, or a limit within `room` of it.
double snapped(double value, double lo, double hi, double room) {
  // The lower limit is tested first, so when both limits lie within room, lo is returned. With
  // room 0.001, 9.9995 between 10 and 50 becomes 10.
  if (std::fabs(value - lo) <= room) return lo;
  if (std::fabs(value - hi) <= room) return hi;
  return value;
}

}  // namespace

bool results_are_finite(const SystemResults& r) {
  auto finite = [](const std::vector<double>& v) {
    // isfinite rejects both NaN and ±infinity.
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
  };
  if (!std::isfinite(r.thermal_cost)) return false;
  for (const IntervalResults& i : r.intervals)
    if (!std::isfinite(i.duration) || !std::isfinite(i.load) || !std::isfinite(i.losses) || !std::isfinite(i.price))
      return false;
  for (const ThermalResults& u : r.thermal)
    if (!finite(u.output) || !std::isfinite(u.cost)) return false;
  for (const HydroResults& h : r.hydro)
    if (!finite(h.output) || !finite(h.discharge) || !finite(h.spill) || !finite(h.volume) || !finite(h.water_value) ||
        !std::isfinite(h.turbined) || !std::isfinite(h.spilled))
      return false;
  return true;
}

SystemResults compute_results(const SystemModel& m, const SystemState& state) {
  const SystemLayout& v = m.layout;
  const study::SystemStudy& s = m.study;
  const SystemScale& b = m.scale;
  auto x = [&](int variable) { return state.xext[static_cast<std::size_t>(variable - 1)]; };
  auto dual = [&](int row) { return state.y[static_cast<std::size_t>(row - 1)]; };
  auto output = [&](int t, int k) {
    const auto ut = static_cast<std::size_t>(t);
    const auto nt = static_cast<int>(s.thermal.size());
    const double lo =
        k < nt ? s.thermal[static_cast<std::size_t>(k)].min[ut] : s.hydro[static_cast<std::size_t>(k - nt)].min[ut];
    const double hi =
        k < nt ? s.thermal[static_cast<std::size_t>(k)].max[ut] : s.hydro[static_cast<std::size_t>(k - nt)].max[ut];
    // Unit indices run over thermal units first, then hydro plants at k − nt; the room is
    // kOnItsLimit per unit converted to MW.
    return snapped(b.power * x(v.output(t, k)), lo, hi, kOnItsLimit * b.power);
  };

  SystemResults r;
  for (int t = 0; t < m.T; ++t) {
    IntervalResults in;
    in.duration = m.duration(t);
    in.load = s.load[static_cast<std::size_t>(t)];
    // B-coefficient losses B00 + Σ P_k·(Σ B_kn·P_n + B0_k), taken at the snapped outputs.
    if (s.losses) {
      const study::Losses& l = *s.losses;
      double loss = l.B00;
      for (int k = 0; k < m.K; ++k) {
        double bp = 0.0;
        for (int n = 0; n < m.K; ++n) bp += l.B[static_cast<std::size_t>(k * m.K + n)] * output(t, n);
        loss += output(t, k) * (bp + l.B0[static_cast<std::size_t>(k)]);
      }
      in.losses = loss;
    }
    // Undoes the scaling of a balance dual: with dual 0.5, cost base 1000, power base 100 and
    // duration 1 the price is 5 per MWh.
    in.price = dual(v.balance(t)) * b.cost / b.power / in.duration;
    r.intervals.push_back(in);
  }
  for (int i = 0; i < v.thermal_units(); ++i) {
    ThermalResults u;
    u.name = s.thermal[static_cast<std::size_t>(i)].name;
    for (int t = 0; t < m.T; ++t) {
      u.output.push_back(output(t, i));
      // The cost is taken at the snapped output, so it matches the reported schedule.
      u.cost += m.duration(t) * m.cost_rate(i, u.output.back());
    }
    r.thermal_cost += u.cost;
    r.thermal.push_back(u);
  }
  for (int j = 0; j < v.hydro_plants(); ++j) {
    const study::HydroPlant& plant = s.hydro[static_cast<std::size_t>(j)];
    const double vb = b.volume[static_cast<std::size_t>(j)];
    HydroResults h;
    h.name = plant.name;
    h.reservoir = v.has_reservoir(j);
    for (int t = 0; t < m.T; ++t) {
      const double P = output(t, v.unit_of_plant(j));
      h.output.push_back(P);
      h.discharge.push_back(m.discharge(j, P));
      const double sb = b.spill[static_cast<std::size_t>(j)];
      // Snapped only toward zero, since both limits are 0; a plant without spill variables reports
      // 0.
      h.spill.push_back(v.spills(j) ? snapped(sb * x(v.spill(t, j)), 0.0, 0.0, kOnItsLimit * sb) : 0.0);
      h.turbined += m.duration(t) * h.discharge.back();
      h.spilled += m.duration(t) * h.spill.back();
      if (h.reservoir) {
        const study::Reservoir& res = *plant.reservoir;
        const auto ut = static_cast<std::size_t>(t);
        // An interval without a volume variable reports the study's end volume.
        h.volume.push_back(v.has_volume(t, j)
                               ? snapped(vb * x(v.volume(t, j)), res.min[ut], res.max[ut], kOnItsLimit * vb)
                               : *res.final);
        // Reservoir duals are per unit of volume base, so dividing by vb gives cost per volume
        // unit for each interval.
        h.water_value.push_back(dual(v.reservoir_row(t, j)) * b.cost / vb);
      } else {
        // A plant without a reservoir has one total-water row, so every interval reports the same
        // water value.
        h.water_value.push_back(dual(v.water_row(j)) * b.cost / vb);
      }
    }
    r.hydro.push_back(h);
  }
  return r;
}

}  // namespace talvore::system
