#pragma once
// What the units can do over the horizon: the balance of an interval solved
// for one unit's output given the other's, the range of hydro output that
// serves each interval's load within both units' limits, and the water
// volumes those ranges allow. All in the data file's units (MW, h, Hm3).
//
// The balance of interval k: pt + ph - losses(pt, ph) = load(k), with
// losses = zeta_0 + zeta_t pt + zeta_h ph + (1/2) gamma_t pt^2 + (1/2) gamma_h ph^2.

#include <vector>

#include "studywriter/description.hpp"

namespace talvore::studywriter {

/// The hydro output that balances interval k when the thermal unit gives
/// `pt` (the root on the rising side of the net hydro output); +infinity
/// when no hydro output is enough.
double hydro_for_balance(const StudyDescription& s, int k, double pt);
/// The thermal output that balances interval k when the hydro unit gives `ph`.
double thermal_for_balance(const StudyDescription& s, int k, double ph);

/// Water turbined over the horizon with hydro output ph(k) in interval k:
/// sum of dur(k) (a0 + a1 ph(k)), Hm3.
double volume(const StudyDescription& s, const std::vector<double>& ph);

struct WaterRange {
  double at_phmin = 0, at_phmax = 0;  ///< volumes with the hydro unit at its limits throughout (the limits alone)
  std::vector<double> ph_low, ph_high;  ///< hydro output range per interval that serves its load, MW
  double low = 0, high = 0;           ///< volumes at ph_low and ph_high: what the limits and the loads allow
};

/// The water range of a study. Throws StudyRefused, with the interval and
/// the numbers, when the data make a schedule impossible or meaningless:
/// a number of intervals outside 1 to 168, a duration or base power or
/// discharge slope not positive, limits out of order or negative, a cost or
/// loss curve that is not convex, losses that grow faster than the output,
/// a load the two units cannot serve.
WaterRange water_range(const StudyDescription& s);

/// Refuses a water target outside the range, with the range in the message.
void check_water_target(const StudyDescription& s, const WaterRange& range);

}  // namespace talvore::studywriter
