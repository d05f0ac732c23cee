/*
 * Runs talvore's reading and solving phases on one data file with the report and console units
 * discarding their lines, then calls blame_warnings with the data unit's name and diagnostics.
 */
#include "export/silent_solve.hpp"

#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/units.hpp"

namespace talvore::exports {

void solve_silently(const std::string& data_file, std::FILE* diagnostics, driver::SolvedStudy& study) {
  recordio::InputUnit data(recordio::unit::data_file, data_file);
  recordio::OutputUnit report = recordio::OutputUnit::discarding(recordio::unit::report);
  recordio::OutputUnit console = recordio::OutputUnit::discarding(recordio::unit::console_out);
  const std::string title = driver::read_title(data, report);
  driver::solve_study(data, report, console, title, diagnostics, study);
  driver::blame_warnings(study, data.name(), diagnostics);
}

}  // namespace talvore::exports
