#pragma once
// NAME.csv: the schedule of a converged run, one row per interval.
//
// A header row names the columns with their units; every number is the
// shortest decimal that reads back to the computed double; '.' is the
// decimal point, ',' the separator, LF ends every line. A value that is not
// a finite number (the price of an interval of zero duration) is an empty field.
//
// In the decimal-comma style, for spreadsheets set to Portuguese and most of
// Europe, ';' separates the fields and ',' is the decimal point; the header
// row says so in its first name, "interval (decimal comma)".

#include <string>

#include "export/study_results.hpp"

namespace talvore::exports {

enum class CsvStyle { plain, decimal_comma };

/// How each style's header row begins: the marker by which the export knows its CSV files.
constexpr const char* kCsvMarker = "interval,duration_h,load_MW,";
constexpr const char* kDecimalCommaCsvMarker = "interval (decimal comma);duration_h;load_MW;";

/// A number as a field of the style: the shortest decimal that reads back to `value`.
std::string csv_number(double value, CsvStyle style);

/// The file's bytes; only for a converged run (a run that stopped has no schedule to write).
std::string csv_text(const StudyResults& results, CsvStyle style = CsvStyle::plain);

}  // namespace talvore::exports
