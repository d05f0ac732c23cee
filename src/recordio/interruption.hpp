#pragma once
// A request from outside to end the run (SIGINT, SIGTERM).
//
// The signal handler only notes the signal. The run ends at its next safe
// point, where nothing is half written: before every Newton step of the QP
// solver, before every outer iteration, before every record read, and when a
// console read that waits for the user returns because of the signal. There
// the safe point throws Interrupted; the driver writes the interruption
// notice to the report and to the console, flushes both and ends with
// status 128 + signal. The companion programs stop the same way; a file they
// were writing is left as it was (whole_file.hpp).

#include <csignal>

namespace talvore::recordio {

/// A program interrupted by `signal` ends with this plus the signal: 130 for
/// SIGINT, 143 for SIGTERM.
constexpr int kInterruptedStatusBase = 128;

struct Interrupted {
  int signal;  ///< the signal that asked for the end
};

/// How every program of the project meets the signals that would otherwise
/// end it with a file half written: SIGINT and SIGTERM are noted for the next
/// safe point, without SA_RESTART so that a read waiting for the user returns
/// at once (one that the program was started ignoring stays ignored); SIGXFSZ
/// is ignored, so that a file-size limit refuses the write ("File too large")
/// instead of ending the process.
void handle_signals();

/// Notes `signal` for the next safe point. Safe inside a signal handler.
void note_interrupt(int signal) noexcept;

/// The signal noted, or 0.
int pending_interrupt() noexcept;

/// Forgets a noted signal (for a new run in the same process).
void forget_interrupt() noexcept;

/// A safe point: throws Interrupted when a signal was noted.
inline void stop_if_interrupted() {
  if (const int signal = pending_interrupt(); signal != 0) throw Interrupted{signal};
}

}  // namespace talvore::recordio
