/*
 * Turns an IoError into its one-line diagnostic and builds the optional second line that places a
 * failure within a data file. The file name goes through printable before it is appended.
 */
#include "recordio/io_error.hpp"

#include "recordio/printable.hpp"

namespace talvore::recordio {

std::string IoError::message() const {
  const char* text = "unknown input/output error";
  // A number without a case below keeps the default text set above.
  switch (number) {
    case error::no_data_item:
      text = "there is no data-edit-descriptor to match a data-item in the I/O list";
      break;
    case error::write_failed: text = "error during write"; break;
    case error::end_of_file: text = "end-of-file during read"; break;
    case error::bad_conversion: text = "input conversion error"; break;
    case error::file_not_found: text = "file not found"; break;
  }
  return std::string(text) + ", unit " + std::to_string(unit) + ", file " + printable(file);
}

std::string location_line(long line, std::string_view columns, std::string_view record, std::string_view detail) {
  std::string where = "  at line " + std::to_string(line);
  if (!columns.empty()) where.append(", ").append(columns);
  if (!record.empty()) where.append(", ").append(record);
  if (!detail.empty()) where.append(": ").append(detail);
  return where;
}

}  // namespace talvore::recordio
