#pragma once
// How the program meets the signals that would otherwise end it without its
// report, and the notice of a run interrupted by the user.

#include "recordio/output_unit.hpp"

namespace talvore::driver {

/// An interrupted run ends with this plus the signal: 130 for SIGINT, 143 for SIGTERM.
constexpr int kInterruptedStatusBase = 128;

/// SIGINT and SIGTERM are noted for the run's next safe point
/// (recordio/interruption.hpp), without SA_RESTART so that a console read
/// waiting for the user returns at once; one that the program was started
/// ignoring stays ignored. SIGXFSZ is ignored, so a file-size
/// limit refuses the write (error 38, "File too large") instead of ending
/// the process.
void handle_signals();

/// The notice that the user interrupted the run with `signal`: to the
/// report when it is open (nullptr when not), then to the console.
void write_interruption_notices(recordio::OutputUnit* report, recordio::OutputUnit& console, int signal);

}  // namespace talvore::driver
