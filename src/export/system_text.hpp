#pragma once
// NAME.txt of a system study: the planner's summary, as a data file's
// (text_report.hpp), for a system of several units and reservoirs.

#include <string>

#include "export/system_export.hpp"

namespace talvore::exports {

std::string system_text_report(const SystemExport& results);

}  // namespace talvore::exports
