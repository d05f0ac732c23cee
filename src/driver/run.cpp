#include "driver/run.hpp"

#include <cerrno>
#include <new>
#include <string>

#include "driver/dialog.hpp"
#include "driver/interrupt.hpp"
#include "driver/typed_name.hpp"
#include "input/data_rejected.hpp"
#include "recordio/interruption.hpp"
#include "recordio/io_error.hpp"
#include "recordio/open_file.hpp"
#include "recordio/out_of_memory.hpp"
#include "recordio/progress_line.hpp"
#include "recordio/refusal.hpp"
#include "recordio/units.hpp"
#include "solve/diagnostics.hpp"
#include "solve/solve_study.hpp"
#include "study/study_error.hpp"

namespace talvore::driver {
namespace {

using solve::print_diagnostic;

// The program's units, as a solve opens them: the data file (or study file)
// and the report named by the dialog or the command line.
class ProgramUnits : public solve::StudyUnits {
 public:
  ProgramUnits(Units& units, const FileNames& names) : units_(units), names_(names) {}
  void open(const std::string& path) override {
    units_.data.emplace(recordio::unit::data_file, path);
    units_.report.emplace(recordio::unit::report, names_.report, *units_.data);
  }
  recordio::InputUnit& data() override { return *units_.data; }
  recordio::OutputUnit& report() override { return *units_.report; }
  recordio::OutputUnit& console() override { return units_.console; }

 private:
  Units& units_;
  const FileNames& names_;
};

void report_out_of_memory(std::FILE* diagnostics) { recordio::print_out_of_memory(diagnostics, "talvore"); }

// Flushes an output unit at the end of the run; a refused flush is error 38.
// After an orderly stop (with or without a schedule) it is the run's only
// diagnostic; after a failure the first diagnostic stands. A signal that cuts
// the last console write short ends an orderly run as interrupted.
int flush_at_end(recordio::OutputUnit& unit, std::FILE* diagnostics, int status, bool& diagnosed) {
  try {
    unit.flush();
  } catch (const recordio::IoError& e) {
    if (!diagnosed) {
      print_diagnostic(diagnostics, e);
      diagnosed = true;
      return e.number;
    }
  } catch (const recordio::Interrupted& e) {
    if (!diagnosed) {
      diagnosed = true;
      return kInterruptedStatusBase + e.signal;
    }
  } catch (const std::bad_alloc&) {  // no memory left to describe the refused write
    if (!diagnosed) {
      report_out_of_memory(diagnostics);
      diagnosed = true;
      return recordio::error::out_of_memory;
    }
  }
  return status;
}

// The interruption notices; a refused write is diagnosed, the status stays
// the interruption's.
void note_interruption(Units& units, std::FILE* diagnostics, int signal, bool& diagnosed) {
  try {
    write_interruption_notices(units.report ? &*units.report : nullptr, units.console, signal);
  } catch (const recordio::IoError& e) {
    print_diagnostic(diagnostics, e);
    diagnosed = true;
  } catch (const recordio::Interrupted&) {  // a second signal while the console notice was written
  }
}

}  // namespace

int run_study(Units& units, const FileNames& names, std::FILE* diagnostics) {
  ProgramUnits opened(units, names);
  const solve::SolvedStudy solved = solve::solve_study(names.kind, names.data, opened, diagnostics);
  if (solved.converged()) solve::write_results_report(solved, *units.report);
  return solve::exit_status(solved.outcome);
}

int run(Units& units, std::FILE* diagnostics) {
  std::optional<FileNames> names = ask_for_data_file(units.console, units.keyboard);
  if (!names) return 0;
  return run_study(units, *names, diagnostics);
}

namespace {

int run_with_console(std::FILE* console_in, std::FILE* console_out, std::FILE* diagnostics,
                     const std::optional<FileNames>& study) {
  recordio::OutputUnit console(recordio::unit::console_out, "stdout", console_out, false);
  console.call_before_writing(recordio::progress::erase);
  recordio::InputUnit keyboard(recordio::unit::console_in, "stdin", console_in, false);
  Units units{console, keyboard, std::nullopt, std::nullopt};
  int status = 0;
  bool diagnosed = false;
  try {
    if (!study) {
      status = run(units, diagnostics);
    } else {
      check_file_names(*study);
      if (!recordio::file_exists(study->data))
        throw recordio::file_not_opened(recordio::unit::data_file, study->data, ENOENT);
      status = run_study(units, *study, diagnostics);
    }
  } catch (const study::StudyError& e) {  // a study file that cannot be read: nothing was written
    std::fprintf(diagnostics, "talvore: error: %s\n", e.message().c_str());
    status = study::kStudyErrorStatus;
    diagnosed = true;
  } catch (const recordio::IoError& e) {
    print_diagnostic(diagnostics, e);
    status = e.number;
    diagnosed = true;
  } catch (const input::DataRejected& e) {
    print_diagnostic(diagnostics, e);
    status = input::kRejectedStatus;
    diagnosed = true;
  } catch (const recordio::Refusal& e) {
    std::fprintf(diagnostics, "talvore: error: %s\n", e.message.c_str());
    status = recordio::kRefusedStatus;
    diagnosed = true;
  } catch (const recordio::Interrupted& e) {
    status = kInterruptedStatusBase + e.signal;
    note_interruption(units, diagnostics, e.signal, diagnosed);
  } catch (const std::bad_alloc&) {
    report_out_of_memory(diagnostics);
    status = recordio::error::out_of_memory;
    diagnosed = true;
  }
  if (units.report) status = flush_at_end(*units.report, diagnostics, status, diagnosed);
  return flush_at_end(console, diagnostics, status, diagnosed);
}

}  // namespace

int run_program(std::FILE* console_in, std::FILE* console_out, std::FILE* diagnostics,
                const std::optional<FileNames>& study) {
  try {
    return run_with_console(console_in, console_out, diagnostics, study);
  } catch (const std::bad_alloc&) {  // not even the console's buffer, or while the run was ending
    report_out_of_memory(diagnostics);
    return recordio::error::out_of_memory;
  }
}

}  // namespace talvore::driver
