#pragma once
// A per-interval series kept in a CSV file beside the study:
//   load = { csv = "week-load.csv", column = "load_MW" }
// The file has a header row naming the columns, then one row per value;
// fields are separated by commas, a field may be quoted ("..." with "" for a
// quote), numbers use a decimal point. Blank lines are skipped.

#include <cstddef>
#include <string>
#include <vector>

namespace talvore::study {

/// The column a study asks for, and where it asks.
struct CsvRequest {
  std::string study_file;  ///< the study as named; the CSV name is taken from its folder
  int line = 0;            ///< the line of the { csv = ..., column = ... } table in the study
  std::string key;         ///< the key it fills, e.g. "horizon.load"
  std::string csv;         ///< the file name as written: beside the study or in a folder under it
  int csv_line = 0;        ///< the line of the csv key itself
  std::string column;      ///< the header of the column
};

/// The file the request names: the CSV name taken from the study's folder.
/// Throws StudyError for a name that is empty, absolute, climbs out with
/// "..", or holds a control byte.
std::string csv_path(const CsvRequest& request);

/// A column as read: its values and the line of each.
struct CsvColumn {
  std::string path;          ///< the file read (the study's folder and the name)
  std::vector<double> values;
  std::vector<int> lines;    ///< 1-based lines of the CSV file, one per value
};

/// The values of the column, from the first data row on, at most `most`
/// of them (further rows are not read). Throws StudyError when the file
/// cannot be read, has no header or no such column (on the study's line), or
/// a row has no value or no finite number in that column (on the CSV's own line).
CsvColumn read_csv_column(const CsvRequest& request, std::size_t most);

}  // namespace talvore::study
