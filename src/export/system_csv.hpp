#pragma once
// NAME.csv of a system study: the schedule of a converged run, one row per
// interval, in the CSV styles of a data file's (csv_file.hpp) and beginning
// as it does:
//
//   interval, duration_h, load_MW,
//   <unit>_MW                      each thermal unit, then each hydro plant
//   <plant>_discharge_V_per_h      each hydro plant (V: the study's volume unit)
//   <plant>_spill_V_per_h          each plant with a reservoir
//   <plant>_volume_V               each reservoir, at the end of the interval
//   <plant>_water_value_$_per_V    each hydro plant
//   losses_MW, price_$_per_MWh,
//   binding_limits                 the limits the schedule sits on, "; " between
//                                  them ("steam max; lower volume min"), or empty
//
// A field that holds the separator, a double quote or a line end (a unit's
// name may) is quoted, its quotes doubled.

#include <string>

#include "export/csv_file.hpp"
#include "export/system_export.hpp"

namespace talvore::exports {

/// The file's bytes; only for a converged run.
std::string system_csv_text(const SystemExport& results, CsvStyle style = CsvStyle::plain);

/// `field` as a CSV field between `separator`s: quoted when it must be.
std::string csv_field(const std::string& field, char separator);

}  // namespace talvore::exports
