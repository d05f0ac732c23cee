/*
 * Formats the lines a run writes on the diagnostics stream. A severe line carries the error's
 * number and an error line the rejection's message; each is followed by its place when that string
 * is non-empty. Warnings each name the study file through printable and are flushed together. The
 * closing warning's noun and verb follow the count.
 */
#include "solve/diagnostics.hpp"

#include "recordio/printable.hpp"

namespace talvore::solve {

void print_diagnostic(std::FILE* diagnostics, const recordio::IoError& e) {
  std::fprintf(diagnostics, "talvore: severe (%d): %s\n", e.number, e.message().c_str());
  if (!e.where.empty()) std::fprintf(diagnostics, "%s\n", e.where.c_str());
}

void print_diagnostic(std::FILE* diagnostics, const input::DataRejected& e) {
  std::fprintf(diagnostics, "talvore: error: %s\n", e.message.c_str());
  if (!e.where.empty()) std::fprintf(diagnostics, "%s\n", e.where.c_str());
}

void print_warnings(std::FILE* diagnostics, const std::vector<std::string>& warnings, const std::string& study) {
  for (const std::string& warning : warnings)
    std::fprintf(diagnostics, "talvore: warning: %s, file %s\n", warning.c_str(), recordio::printable(study).c_str());
  std::fflush(diagnostics);
}

void blame_warnings(std::FILE* diagnostics, std::size_t warnings, const std::string& study) {
  const bool one = warnings == 1;
  // One warning gives "the warning above is its likely cause"; any other count takes the plural
  // words.
  std::fprintf(diagnostics, "talvore: warning: the run ended without a schedule: the %s above %s its likely cause, file %s\n",
               one ? "warning" : "warnings", one ? "is" : "are", recordio::printable(study).c_str());
}

}  // namespace talvore::solve
