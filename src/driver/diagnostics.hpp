#pragma once
// The diagnostic lines of a run that cannot go on, on the diagnostics stream:
// the same bytes from talvore and from talvore-export.

#include <cstdio>

#include "input/data_rejected.hpp"
#include "recordio/io_error.hpp"

namespace talvore::driver {

/// "talvore: severe (N): <message>", then the place of the failure when it is known.
void print_diagnostic(std::FILE* diagnostics, const recordio::IoError& e);

/// "talvore: error: <message>" for data the program cannot run with, then its place when it is known.
void print_diagnostic(std::FILE* diagnostics, const input::DataRejected& e);

}  // namespace talvore::driver
