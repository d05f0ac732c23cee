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

/// Runs the dialog and the phases. Returns the exit status of every orderly
/// stop: 0 when the user declines or the study converged, 2 when a QP stopped
/// without converging, 3 at the outer iteration limit. Input and output
/// failures, rejected data, refused names and files, an interruption and
/// an allocation failure are thrown to the caller.
int run(Units& units);

/// The whole program with the given console streams: returns the exit status.
/// Diagnostics go to `diagnostics`; both output units are flushed on every path.
/// Besides run()'s statuses: the error number after an input or output
/// failure, 1 for rejected data or a refused name or file (nothing written),
/// 128 + the signal when the user interrupted the run (after its notice),
/// 41 when memory ran out.
int run_program(std::FILE* console_in, std::FILE* console_out, std::FILE* diagnostics);

}  // namespace talvore::driver
