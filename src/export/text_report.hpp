#pragma once
// NAME.txt: a planner's summary of one study in plain English, for a
// terminal or an e-mail: the study, the status (with the data check's
// findings as the likely cause of a run that stopped), the totals, the units'
// limits, the schedule table in MW, Hm3 and $/MWh with the binding limits and
// the prices, and the warnings. Plain ASCII, LF line ends, at most 100
// columns for the usual sizes of numbers. A horizon of hours over several
// days gets a table of the days and day headings in the schedule. A run that
// stopped without converging shows its last iterate, marked as not a solution.

#include <string>

#include "export/study_results.hpp"

namespace talvore::exports {

/// The first bytes of every text report (the version follows).
constexpr const char* kTextReportMarker = "TALVORE results, written by talvore-export";

/// The file's bytes.
std::string text_report(const StudyResults& results);

}  // namespace talvore::exports
