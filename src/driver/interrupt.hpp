#pragma once
// The notice of a run interrupted by the user; the signals themselves are met
// as recordio/interruption.hpp says.

#include "recordio/interruption.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::driver {

/// An interrupted run ends with this plus the signal: 130 for SIGINT, 143 for SIGTERM.
constexpr int kInterruptedStatusBase = recordio::kInterruptedStatusBase;

/// The notice that the user interrupted the run with `signal`: to the
/// report when it is open (nullptr when not), then to the console.
void write_interruption_notices(recordio::OutputUnit* report, recordio::OutputUnit& console, int signal);

}  // namespace talvore::driver
