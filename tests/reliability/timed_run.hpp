#pragma once
// Time-bounded runs of the built program for the reliability tests.

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_program.hpp"

namespace talvore::testing {

using TimedRun = ProgramRun;

/// Runs the program in `dir` with `typed` on standard input, at most `seconds`
/// seconds. `prefix` goes before the program (e.g. a command that drops
/// privileges); `console` is where standard output goes, from `dir`.
inline TimedRun run_timed(const std::filesystem::path& dir, const std::string& typed, int seconds = 20,
                          const std::string& prefix = "", const std::string& console = "console.out") {
  return run_talvore(dir, typed, RunOptions{false, seconds, prefix, console});
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace talvore::testing
