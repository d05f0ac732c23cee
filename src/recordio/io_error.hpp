#pragma once
// The one error type of the record I/O layer: an input or output failure
// that ends the run with its diagnostic and the error number as exit status.

#include <string>
#include <string_view>

namespace talvore::recordio {

namespace error {
constexpr int no_data_item = 105;     ///< layout end with values left, no data item met
constexpr int write_failed = 38;      ///< the device refused a write
constexpr int end_of_file = 24;       ///< a record is needed and the unit has none left
constexpr int bad_conversion = 64;    ///< a numeric field that does not convert
constexpr int file_not_found = 29;    ///< opening a data file that does not exist
constexpr int out_of_memory = 41;     ///< an allocation failed ("insufficient virtual memory"); not an IoError
}  // namespace error

struct IoError {
  int number;          ///< error number, also the exit status
  int unit;            ///< unit number (-1, -4, 3, 4)
  std::string file;    ///< the unit's file name
  std::string where;   ///< optional second diagnostic line (without line end), or empty

  /// The message of the error number, placeholders filled (the file name
  /// with its control bytes escaped, printable.hpp).
  std::string message() const;
};

/// The second diagnostic line of a failure in a data file, without its line
/// end: "  at line L", then ", columns a-b" and ", record R: what it holds"
/// when given, then ": detail" when given.
std::string location_line(long line, std::string_view columns, std::string_view record, std::string_view detail);

}  // namespace talvore::recordio
