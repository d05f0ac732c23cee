#pragma once
// Runs the built program as a user would: in a folder, with typed answers.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/capture.hpp"

namespace talvore::testing {

struct ProgramRun {
  std::string console;      ///< standard output, bytes
  std::string diagnostics;  ///< standard error
  int status = -1;          ///< exit status
};

/// A fresh empty folder under the system's temporary folder, private to this test process.
inline std::filesystem::path fresh_folder(const std::string& name) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("talvore-test-" + std::to_string(getpid())) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// Runs the program in `dir` with `typed` on standard input (closed standard input when `close_input`).
inline ProgramRun run_talvore(const std::filesystem::path& dir, const std::string& typed, bool close_input = false) {
  {
    std::ofstream(dir / "stdin.txt", std::ios::binary) << typed;
  }
  std::string input = close_input ? "<&-" : "< stdin.txt";
  std::string command = "cd '" + dir.string() + "' && '" + TALVORE_EXE + "' " + input +
                        " > console.out 2> console.err";
  int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.console = read_file((dir / "console.out").string());
  run.diagnostics = read_file((dir / "console.err").string());
  return run;
}

}  // namespace talvore::testing
