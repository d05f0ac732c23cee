#pragma once
// The schedule of a converged system study in the study's units: per
// interval each unit's output, each hydro plant's discharge, spill and end
// volume, the losses, the price and the water values; the totals of the
// horizon. A plain record: the report prints it, the exports write it.
//
// Prices and water values are the last QP's duals at the converged point
// (the converged QP's step is at most epsext, so its duals are those of the
// study's own optimality conditions):
//   - price of interval t, $/MWh: what one more MW of load held through the
//     interval costs per hour: the balance row's dual · cost base / power
//     base / d_t;
//   - water value of reservoir j in interval t, $ per volume unit: what one
//     more volume unit flowing into it in that interval saves: its balance
//     row's dual · cost base / volume base (positive when water is worth
//     something, 0 where the reservoir spills);
//   - water value of a plant with a total-water target: what one more volume
//     unit of its target saves, the same in every interval.

#include <string>
#include <vector>

#include "system/outer_loop.hpp"

namespace talvore::system {

struct IntervalResults {
  double duration = 0.0;  ///< h
  double load = 0.0;      ///< MW
  double losses = 0.0;    ///< MW, P'BP + B0'P + B00 at the schedule
  double price = 0.0;     ///< $/MWh
};

struct ThermalResults {
  std::string name;
  std::vector<double> output;  ///< MW, per interval
  double cost = 0.0;           ///< $ over the horizon, Σ_t d_t·F(P(t))
};

struct HydroResults {
  std::string name;
  bool reservoir = false;         ///< a reservoir (else a total-water target)
  std::vector<double> output;     ///< MW, per interval
  std::vector<double> discharge;  ///< q(P), volume per hour, per interval
  std::vector<double> spill;      ///< volume per hour, per interval (0 where the plant may not spill)
  std::vector<double> volume;  ///< end of each interval (reservoirs; the final volume in the last interval when given)
  std::vector<double> water_value;  ///< $ per volume unit, per interval (a target plant's one value repeated)
  double turbined = 0.0;            ///< Σ_t d_t·q(P(t)), volume over the horizon
  double spilled = 0.0;             ///< Σ_t d_t·S(t), volume over the horizon
};

struct SystemResults {
  std::vector<IntervalResults> intervals;
  std::vector<ThermalResults> thermal;
  std::vector<HydroResults> hydro;
  double thermal_cost = 0.0;  ///< $ over the horizon
};

/// An output, volume or spill within this (per unit) of one of its limits
/// is taken as that limit: the interior point keeps every variable strictly
/// inside its bounds, a binding one some 1e-9 per unit away (a unit on its
/// minimum of 0 MW at 1e-7 MW, printed 0.10000E-06); far below any printed digit.
inline constexpr double kOnItsLimit = 1e-7;

/// The results at the state the outer loop left at convergence.
SystemResults compute_results(const SystemModel& model, const SystemState& state);

/// Whether every number of the results is finite (the report prints them
/// all). A run whose results are not is no solution: the outer loop ends it
/// as a QP failure, as for a data file.
bool results_are_finite(const SystemResults& results);

}  // namespace talvore::system
