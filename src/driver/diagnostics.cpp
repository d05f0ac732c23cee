/*
 * Writes the diagnostic lines of a run that stops: an input or output failure gives its error
 * number, rejected data only its message.
 */
#include "driver/diagnostics.hpp"

namespace talvore::driver {

void print_diagnostic(std::FILE* diagnostics, const recordio::IoError& e) {
  std::fprintf(diagnostics, "talvore: severe (%d): %s\n", e.number, e.message().c_str());
  // An empty place adds no second line.
  if (!e.where.empty()) std::fprintf(diagnostics, "%s\n", e.where.c_str());
}

void print_diagnostic(std::FILE* diagnostics, const input::DataRejected& e) {
  std::fprintf(diagnostics, "talvore: error: %s\n", e.message.c_str());
  if (!e.where.empty()) std::fprintf(diagnostics, "%s\n", e.where.c_str());
}

}  // namespace talvore::driver
