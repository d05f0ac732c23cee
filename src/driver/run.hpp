#pragma once
// The run from the prompt to its stop.

#include <optional>

#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::driver {

/// The four units of a run. The data file and the report exist once the dialog found the data file.
struct Units {
  recordio::OutputUnit& console;
  recordio::InputUnit& keyboard;
  std::optional<recordio::InputUnit> data;
  std::optional<recordio::OutputUnit> report;
};

/// Runs the dialog and the phases. Returns at every orderly stop; input and
/// output failures and rejected data are thrown to the caller.
void run(Units& units);

/// The whole program with the given console streams: returns the exit status.
/// Diagnostics go to `diagnostics`; both output units are flushed on every path.
int run_program(std::FILE* console_in, std::FILE* console_out, std::FILE* diagnostics);

}  // namespace talvore::driver
