#pragma once
// NAME.txt of a system study: the planner's summary, as a data file's
// (text_report.hpp) and beginning as it does: the study, the status (with
// the data check's findings), the totals per unit and per plant, the schedule
// in MW with the losses, the price and the limits that bind, then a table per
// hydro plant (output, discharge, spill, end volume, water value) and the
// warnings. Plain ASCII, LF line ends; a run that stopped shows its last
// iterate, marked as not a solution, without prices or water values.

#include <string>

#include "export/system_export.hpp"

namespace talvore::exports {

std::string system_text_report(const SystemExport& results);

}  // namespace talvore::exports
