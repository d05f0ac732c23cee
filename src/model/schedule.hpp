#pragma once
// The schedule of a converged run in the data file's units: one row per
// interval and the totals of the horizon. The results report prints it with
// its layouts and talvore-export writes it at full precision; both take it
// from here, so their numbers cannot drift apart.

#include <vector>

#include "input/model_data.hpp"
#include "model/model.hpp"
#include "model/outer_loop.hpp"

namespace talvore::model {

struct ScheduleRow {
  int interval = 0;       ///< j, from 1
  double duration = 0.0;  ///< dur(j), hours
  double load = 0.0;      ///< pbase load(j), MW
  double thermal = 0.0;   ///< pbase pt(j), MW
  double hydro = 0.0;     ///< pbase ph(j), MW
  double losses = 0.0;    ///< pbase perdas(j), MW
  double turbined = 0.0;  ///< (a0 + a1 ph(j)) dur(j), Hm3 over the interval (a1 per unit)
  double lambda = 0.0;    ///< y(balance j) / pbase, $ per MW held through the interval
};

struct Schedule {
  std::vector<ScheduleRow> rows;  ///< intervals 1..n
  double turbined_volume = 0.0;   ///< sum of the turbined volumes in interval order, Hm3
  double thermal_cost = 0.0;      ///< c00 + sum of (cc(j) pt(j) + (1/2) qq(j) pt(j)^2), $
  double water_value = 0.0;       ///< y(water) / (durmax a1), $/Hm3 (a1 per unit)
};

/// The schedule at the state the outer loop left at convergence (per unit in, data-file units out).
Schedule compute_schedule(const input::ModelData& md, const Model& model, const OuterState& state);

}  // namespace talvore::model
