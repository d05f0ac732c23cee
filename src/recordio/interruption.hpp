#pragma once
// A request from outside to end the run (SIGINT, SIGTERM).
//
// The signal handler only notes the signal. The run ends at its next safe
// point, where nothing is half written: before every Newton step of the QP
// solver, before every outer iteration, before every record read, and when a
// console read that waits for the user returns because of the signal. There
// the safe point throws Interrupted; the driver writes the interruption
// notice to the report and to the console, flushes both and ends with
// status 128 + signal.

#include <csignal>

namespace talvore::recordio {

struct Interrupted {
  int signal;  ///< the signal that asked for the end
};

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
