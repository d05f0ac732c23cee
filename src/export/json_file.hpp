#pragma once
// NAME.json: the run record of a study: title, status, the outer iterations
// with their QP iteration counts and step norms (of a long run the first and
// the last hundred, the middle summed up), the totals, the units and the
// interval table as one array per column (the CSV's columns). Its first field
// names the program that wrote it. Numbers
// read back to the computed doubles; a value that is not finite is null.
// A run that stopped without converging has no totals and no schedule
// (both null) and gives its last iterate instead.

#include <string>

#include "export/study_results.hpp"

namespace talvore::exports {

/// The file's bytes: the record, indented by two, ending with a line feed.
std::string json_text(const StudyResults& results);

}  // namespace talvore::exports
