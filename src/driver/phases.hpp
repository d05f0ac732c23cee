#pragma once
// The phases of a run after the banner: data input with its echo, the data
// check, the model, the outer loop and, on convergence, the results report.

#include <cstdio>
#include <string>

#include "model/outer_loop.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::driver {

/// Returns how the outer loop ended; the results report is written when it
/// converged. The data check's findings go to `diagnostics` before the solve,
/// one "talvore: warning:" line each, and a run that ends without a schedule
/// after them says that they are its likely cause.
model::OuterOutcome run_phases(recordio::InputUnit& data, recordio::OutputUnit& report,
                               recordio::OutputUnit& console, const std::string& title, std::FILE* diagnostics);

/// The exit status of a run that ended with `outcome`: 0 with a schedule,
/// 2 when a QP stopped without converging, 3 at the outer iteration limit.
int exit_status(model::OuterOutcome outcome);

}  // namespace talvore::driver
