#pragma once
// Runs the built program in a folder with a time bound, telling a hang and a
// crash apart from an exit status.

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/capture.hpp"

namespace talvore::testing {

struct TimedRun {
  std::string console;      ///< standard output, bytes
  std::string diagnostics;  ///< standard error
  int status = -1;          ///< exit status of an ended run
  bool hung = false;        ///< still running when the time bound was reached
  int signal = 0;           ///< the signal that ended the program, 0 when it exited
};

/// Runs the program in `dir` with `typed` on standard input, at most `seconds`
/// seconds. `prefix` goes before the program (e.g. a command that drops
/// privileges); `console` is where standard output goes, from `dir`.
inline TimedRun run_timed(const std::filesystem::path& dir, const std::string& typed, int seconds = 20,
                          const std::string& prefix = "", const std::string& console = "console.out") {
  {
    std::ofstream(dir / "stdin.txt", std::ios::binary) << typed;
  }
  // timeout ends with 124 when the bound is reached and with 128 + n when the
  // program was ended by signal n; the program's own statuses are below 100.
  std::string command = "cd '" + dir.string() + "' && " + prefix + " timeout -s KILL " +
                        std::to_string(seconds) + " '" + TALVORE_EXE +
                        "' < stdin.txt > '" + console + "' 2> console.err";
  int raw = std::system(command.c_str());
  TimedRun run;
  int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  if (code == 124) {
    run.hung = true;
  } else if (code > 128) {
    run.signal = code - 128;
  } else {
    run.status = code;
  }
  if (console == "console.out") run.console = read_file((dir / "console.out").string());
  run.diagnostics = read_file((dir / "console.err").string());
  return run;
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace talvore::testing
