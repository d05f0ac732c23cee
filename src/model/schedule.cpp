/*
 * Turns the converged point, its duals and the losses into the rows of the results table and the
 * horizon's totals. Powers and losses are scaled from per unit to MW by pbase. Each interval's
 * lambda is its power-balance dual divided by pbase, and the water value comes from the
 * water-target dual.
 */
#include "model/schedule.hpp"

#include "input/model_layout.hpp"

namespace talvore::model {

Schedule compute_schedule(const input::ModelData& md, const Model& model, const OuterState& state) {
  const input::ModelLayout v(md.nint);
  const double pbase = md.pbase;
  auto pt = [&](int j) { return md.xext[v.pt(j) - 1]; };
  auto ph = [&](int j) { return md.xext[v.ph(j) - 1]; };

  Schedule s;
  // thermal cost: c00 + Σ_j (cc(j)·pt(j) + ½·qq(j)·pt(j)²), per unit
  double cost = model.c00;
  for (int j = 1; j <= md.nint; ++j)
    cost += model.cc[v.pt(j) - 1] * pt(j) + 0.5 * model.qq[v.pt(j) - 1] * pt(j) * pt(j);
  s.thermal_cost = cost;
  s.water_value = state.y[v.water() - 1] / (md.durmax * md.a1);

  s.rows.reserve(static_cast<std::size_t>(md.nint));
  double volume = 0.0;
  for (int j = 1; j <= md.nint; ++j) {
    // For example, a0 = 0.1, a1 = 2, ph = 0.5 and dur = 2 give 2.2 Hm3. The rows add up to
    // turbined_volume.
    const double turbined = (md.a0 + md.a1 * ph(j)) * md.dur[j - 1];
    volume += turbined;
    // Load, generation and losses are printed in MW, so each is multiplied by pbase.
    s.rows.push_back({j, md.dur[j - 1], pbase * md.load[j - 1], pbase * pt(j), pbase * ph(j),
                      pbase * state.perdas[j - 1], turbined, state.y[v.balance(j) - 1] / pbase});
  }
  s.turbined_volume = volume;
  return s;
}

}  // namespace talvore::model
