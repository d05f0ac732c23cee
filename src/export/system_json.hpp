#pragma once
// NAME.json of a system study: the run record in the shape of a data file's
// (json_file.hpp) with the system's schedule by the names scripts read:
//
//   status, exit_status, outer_iterations, epsext, iterations, warnings, likely_cause
//   totals.thermal_cost                 $ over the horizon, with each unit's cost and each plant's volumes
//   schedule.interval, .duration, .load, .losses (MW), .price ($/MWh)
//   schedule.thermal.<name>, schedule.hydro.<name>           MW per interval
//   schedule.discharge.<name>, schedule.water_value.<name>   every hydro plant (a
//       plant with a water target: its one water value repeated)
//   schedule.reservoir.<name>.volume (end of interval), .spill   every reservoir
//   schedule.binding_limits             per interval, the limits the schedule sits on
//   units                               the unit of each quantity ("V" is the study's volume unit)
//   inputs                              the study as read
//
// A run that stopped without converging has null totals and schedule and
// gives the outputs of its last iterate as last_iterate.

#include <string>

#include "export/system_export.hpp"

namespace talvore::exports {

/// The file's bytes: the record, indented by two, ending with a line feed.
std::string system_json_text(const SystemExport& results);

}  // namespace talvore::exports
