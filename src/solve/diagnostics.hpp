#pragma once
// The lines a run writes on the diagnostics stream, the same bytes from
// talvore and from talvore-export: the diagnostic of a run that cannot go
// on, the data check's warnings, and the last warning of a run that ended
// without a schedule after them.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "input/data_rejected.hpp"
#include "recordio/io_error.hpp"

namespace talvore::solve {

/// "talvore: severe (N): <message>", then the place of the failure when it is known.
void print_diagnostic(std::FILE* diagnostics, const recordio::IoError& e);

/// "talvore: error: <message>" for data the program cannot run with, then its place when it is known.
void print_diagnostic(std::FILE* diagnostics, const input::DataRejected& e);

/// "talvore: warning: <warning>, file <study>" for each of the data check's
/// warnings, flushed: they are said before the solve, which may take long or
/// fail without a word of why.
void print_warnings(std::FILE* diagnostics, const std::vector<std::string>& warnings, const std::string& study);

/// A run that ended without a schedule after `warnings` warnings (at least
/// one): one last warning line says they are its likely cause.
void blame_warnings(std::FILE* diagnostics, std::size_t warnings, const std::string& study);

}  // namespace talvore::solve
