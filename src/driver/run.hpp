#pragma once
// The run from the prompt to its stop.

#include <cstdio>
#include <optional>

#include "driver/dialog.hpp"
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

/// Solves the study of `names` (solve/solve_study.hpp), opening its data
/// file and report in `units`, and writes the results report when it
/// converged: the part of a run that the dialog and the command line share.
/// Returns the exit status of the orderly stops: 0 when the study converged,
/// 2 when a QP stopped without converging, 3 at the outer iteration limit.
/// Input and output failures, rejected data, a study file that cannot be
/// read, refused files, an interruption and an allocation failure are thrown
/// to the caller.
int run_study(Units& units, const FileNames& names, std::FILE* diagnostics);

/// Runs the dialog, then the study it found; 0 when the user declines.
int run(Units& units, std::FILE* diagnostics);

/// The whole program with the given console streams: returns the exit status.
/// Without `study` it holds the dialog; with it, that study runs as if its
/// name had been typed, without the dialog (a data file or study file that
/// does not exist is error 29, and nothing is created). Diagnostics go to
/// `diagnostics`; both output units are flushed on every path. Besides
/// run_study()'s statuses: the error number after an input or output
/// failure, 1 for rejected data, a study file that cannot be read (its
/// "talvore: error:" line) or a refused name or file (nothing written),
/// 128 + the signal when the user interrupted the run (after its notice),
/// 41 when memory ran out.
int run_program(std::FILE* console_in, std::FILE* console_out, std::FILE* diagnostics,
                const std::optional<FileNames>& study = std::nullopt);

}  // namespace talvore::driver
