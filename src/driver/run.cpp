#include "driver/run.hpp"

#include <string>

#include "driver/diagnostics.hpp"
#include "driver/dialog.hpp"
#include "driver/phases.hpp"
#include "input/data_rejected.hpp"
#include "input/read_data.hpp"
#include "recordio/io_error.hpp"
#include "recordio/units.hpp"

namespace talvore::driver {
namespace {

// Flushes an output unit at the end of the run; a refused flush is error 38.
// After an orderly stop (with or without a schedule) it is the run's only
// diagnostic; after a failure the first diagnostic stands.
int flush_at_end(recordio::OutputUnit& unit, std::FILE* diagnostics, int status, bool& diagnosed) {
  try {
    unit.flush();
  } catch (const recordio::IoError& e) {
    if (!diagnosed) {
      print_diagnostic(diagnostics, e);
      diagnosed = true;
      return e.number;
    }
  }
  return status;
}

}  // namespace

int run_study(Units& units, const FileNames& names, std::FILE* diagnostics) {
  units.data.emplace(recordio::unit::data_file, names.data);
  units.report.emplace(recordio::unit::report, names.report);

  const std::string title = read_title(*units.data, *units.report);
  return exit_status(run_phases(*units.data, *units.report, units.console, title, diagnostics));
}

int run(Units& units, std::FILE* diagnostics) {
  std::optional<FileNames> names = ask_for_data_file(units.console, units.keyboard);
  if (!names) return 0;
  return run_study(units, *names, diagnostics);
}

int run_program(std::FILE* console_in, std::FILE* console_out, std::FILE* diagnostics,
                const std::optional<FileNames>& study) {
  recordio::OutputUnit console(recordio::unit::console_out, "stdout", console_out, false);
  recordio::InputUnit keyboard(recordio::unit::console_in, "stdin", console_in, false);
  Units units{console, keyboard, std::nullopt, std::nullopt};
  int status = 0;
  bool diagnosed = false;
  try {
    if (!study) {
      status = run(units, diagnostics);
    } else if (!data_file_exists(study->data)) {
      throw recordio::IoError{recordio::error::file_not_found, recordio::unit::data_file, study->data, ""};
    } else {
      status = run_study(units, *study, diagnostics);
    }
  } catch (const recordio::IoError& e) {
    print_diagnostic(diagnostics, e);
    status = e.number;
    diagnosed = true;
  } catch (const input::DataRejected& e) {
    print_diagnostic(diagnostics, e);
    status = input::kRejectedStatus;
    diagnosed = true;
  }
  if (units.report) status = flush_at_end(*units.report, diagnostics, status, diagnosed);
  return flush_at_end(console, diagnostics, status, diagnosed);
}

}  // namespace talvore::driver
