#pragma once
// Runs the built program as a user would: in a folder, with typed answers,
// within a time bound that tells a hang and a crash apart from an exit status.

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
  int status = -1;          ///< exit status of an ended run
  bool hung = false;        ///< still running when the time bound was reached
  int signal = 0;           ///< the signal that ended the program, 0 when it exited
};

/// How the program is started.
struct RunOptions {
  bool close_input = false;              ///< standard input closed instead of the typed answers
  int seconds = 60;                      ///< time bound
  std::string prefix;                    ///< goes before the program (e.g. a command that drops privileges)
  std::string console = "console.out";  ///< where standard output goes, from the folder
  std::string program = TALVORE_EXE;     ///< the program to run
  std::string arguments{};               ///< its command line after the name, as the shell reads it
};

/// The folder of this test process's runs, removed when the process ends.
inline const std::filesystem::path& test_folder_root() {
  struct Root {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("talvore-test-" + std::to_string(getpid()));
    ~Root() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Root root;
  return root.path;
}

/// A fresh empty folder under the system's temporary folder, private to this test process.
inline std::filesystem::path fresh_folder(const std::string& name) {
  std::filesystem::path dir = test_folder_root() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

/// Runs the program in `dir` with `typed` on standard input.
inline ProgramRun run_talvore(const std::filesystem::path& dir, const std::string& typed,
                              const RunOptions& options = {}) {
  {
    std::ofstream(dir / "stdin.txt", std::ios::binary) << typed;
  }
  // timeout ends with 124 when the bound is reached and with 128 + n when the
  // program was ended by signal n; the program's own statuses are below 100.
  std::string input = options.close_input ? "<&-" : "< stdin.txt";
  std::string command = "cd '" + dir.string() + "' && " + options.prefix + " timeout -s KILL " +
                        std::to_string(options.seconds) + " '" + options.program + "' " + options.arguments + " " + input + " > '" +
                        options.console + "' 2> console.err";
  int raw = std::system(command.c_str());
  ProgramRun run;
  int code = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  if (code == 124) {
    run.hung = true;
  } else if (code > 128) {
    run.signal = code - 128;
  } else {
    run.status = code;
  }
  if (options.console == "console.out") run.console = read_file((dir / "console.out").string());
  run.diagnostics = read_file((dir / "console.err").string());
  return run;
}

}  // namespace talvore::testing
