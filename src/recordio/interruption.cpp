#include "recordio/interruption.hpp"

namespace talvore::recordio {
namespace {

// Written by the signal handler, read at the safe points.
volatile std::sig_atomic_t noted_signal = 0;

}  // namespace

void note_interrupt(int signal) noexcept { noted_signal = signal; }

int pending_interrupt() noexcept { return noted_signal; }

void forget_interrupt() noexcept { noted_signal = 0; }

}  // namespace talvore::recordio
