#include "recordio/interruption.hpp"

#include <initializer_list>

namespace talvore::recordio {
namespace {

// Written by the signal handler, read at the safe points.
volatile std::sig_atomic_t noted_signal = 0;

}  // namespace

void handle_signals() {
  struct sigaction action {};
  action.sa_handler = [](int signal) { note_interrupt(signal); };
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART
  for (int signal : {SIGINT, SIGTERM}) {
    // A signal the program was started ignoring (a background job of a
    // shell without job control) stays ignored.
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

void note_interrupt(int signal) noexcept { noted_signal = signal; }

int pending_interrupt() noexcept { return noted_signal; }

void forget_interrupt() noexcept { noted_signal = 0; }

}  // namespace talvore::recordio
