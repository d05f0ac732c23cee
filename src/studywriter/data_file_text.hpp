#pragma once
// The sixteen records of a data file in their fixed 10-column fields.

#include <string>

#include "studywriter/recipe.hpp"

namespace talvore::studywriter {

/// The data file's text, LF line ends. Record 2 holds nint and the first 7
/// durations, the other durations follow eight to a line; vector records
/// take eight fields to a line. Throws StudyRefused when a value does not
/// fit its field exactly.
std::string data_file_text(const DataFileValues& values);

}  // namespace talvore::studywriter
