#pragma once
// NAME.csv: the schedule of a converged run, one row per interval.
//
// A header row names the columns with their units; every number is the
// shortest decimal that reads back to the computed double; '.' is the
// decimal point, ',' the separator, LF ends every line. A value that is not
// a finite number (the price of an interval of zero duration) is an empty field.

#include <string>

#include "export/study_results.hpp"

namespace talvore::exports {

/// The file's bytes; only for a converged run (a run that stopped has no schedule to write).
std::string csv_text(const StudyResults& results);

}  // namespace talvore::exports
