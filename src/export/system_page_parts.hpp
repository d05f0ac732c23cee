#pragma once
// The tables of a system study's page (system_page.cpp), every text escaped:
// the schedule per interval and unit, each plant's water per interval, the
// totals, the last iterate of a run that stopped, and the study as read.

#include <string>

#include "export/system_export.hpp"

namespace talvore::exports {

/// Per interval: duration, load, each unit's output, losses, price and the
/// limits that bind (id "schedule"; a converged run).
std::string system_schedule_table(const SystemExport& results);

/// Per interval and hydro plant: discharge, and for a reservoir its spill
/// and end volume; the water value (id "water"; a converged run).
std::string water_table(const SystemExport& results);

/// The thermal cost in all and per unit, each plant's turbined and spilled
/// volume (id "totals"; a converged run).
std::string system_totals(const SystemExport& results);

/// Per interval: each unit's output and each reservoir's end volume at the
/// point a run that did not converge stopped at (id "schedule", class "last-iterate").
std::string last_iterate_table(const SystemExport& results);

/// The study as read: the horizon, every unit's curves and limits, the
/// reservoirs, the losses and the solver settings the file gives (id "inputs").
std::string system_inputs_table(const SystemExport& results);

}  // namespace talvore::exports
