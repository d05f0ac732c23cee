#pragma once
// Runs of the built program as a separate process with what the shell's
// runner cannot give: resource limits (ulimit -v, ulimit -f), a signal sent
// at a chosen moment of the run, a console input that stays open and silent,
// a second run started while the first goes on, standard error on a
// terminal (a pseudo-terminal the test reads), and the peak resident memory
// of the run.

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/capture.hpp"

namespace talvore::testing {

/// The program the hostile-user tests run: the built one, or the one named by
/// the environment variable TALVORE_PROGRAM (to run the same tables against
/// another build).
inline std::string program_under_test() {
  const char* other = std::getenv("TALVORE_PROGRAM");
  return other != nullptr && *other != '\0' ? other : TALVORE_EXE;
}

struct SpawnOptions {
  std::vector<std::string> argv;       ///< empty: the program under test, without arguments
  std::string input = "stdin.txt";     ///< standard input, from the folder; empty: a pipe that stays open and silent
  rlim_t address_space = RLIM_INFINITY;  ///< ulimit -v, in bytes
  rlim_t file_size = rlim_t{1} << 30;    ///< ulimit -f, in bytes: a runaway run cannot fill the disk
  int seconds = 60;                    ///< time bound; then the program is killed
  bool interrupt_ignored = false;      ///< started with SIGINT ignored, as a shell starts a background job
  int signal = 0;                      ///< sent once the console holds `trigger` `count` times (0: none)
  std::string trigger;
  int count = 1;
  int signal_after_ms = 0;              ///< when not 0: `signal` is sent after this time, whatever the console shows
  bool trigger_in_diagnostics = false;  ///< look for `trigger` in standard error instead of the console
  bool diagnostics_on_terminal = false; ///< standard error is a pseudo-terminal (its bytes become `diagnostics`)
};

struct SpawnedRun {
  int status = -1;       ///< exit status of an ended run
  int signal = 0;        ///< the signal that ended the program, 0 when it exited
  bool hung = false;     ///< still running at the time bound
  bool signalled = false;  ///< options.signal was sent
  long peak_rss_kib = 0;  ///< the run's largest resident set
  std::string console;
  std::string diagnostics;
};

/// A run started and not yet waited for.
class SpawnedProcess {
 public:
  SpawnedProcess(const std::filesystem::path& dir, const SpawnOptions& options) : dir_(dir), options_(options) {
    std::vector<std::string> argv = options.argv.empty() ? std::vector<std::string>{program_under_test()} : options.argv;
    int silent[2] = {-1, -1};
    if (options.input.empty() && pipe(silent) != 0) return;
    int terminal = -1;
    if (options.diagnostics_on_terminal) {
      winsize size{};
      size.ws_row = 24;
      size.ws_col = 100;
      termios raw{};
      cfmakeraw(&raw);  // the bytes as the program writes them, no LF made CR LF
      if (openpty(&terminal_, &terminal, nullptr, &raw, &size) != 0) return;
      fcntl(terminal_, F_SETFL, fcntl(terminal_, F_GETFL) | O_NONBLOCK);
      fcntl(terminal_, F_SETFD, FD_CLOEXEC);
    }
    pid_ = fork();
    if (pid_ == 0) child(argv, silent[0], terminal);
    if (silent[0] != -1) close(silent[0]);
    if (terminal != -1) close(terminal);
    silent_writer_ = silent[1];
    started_ = std::chrono::steady_clock::now();
  }
  SpawnedProcess(const SpawnedProcess&) = delete;
  SpawnedProcess& operator=(const SpawnedProcess&) = delete;
  ~SpawnedProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (silent_writer_ != -1) close(silent_writer_);
    if (terminal_ != -1) close(terminal_);
  }

  bool started() const { return pid_ > 0; }

  /// Whether the run is still going (it is reaped when it is not).
  bool running() {
    if (waited_) return false;
    rusage usage{};
    int raw = 0;
    if (wait4(pid_, &raw, WNOHANG, &usage) == 0) return true;
    finish_with(raw, usage);
    return false;
  }

  /// Waits for the end of the run, sending the signal when its moment comes.
  SpawnedRun wait() {
    using namespace std::chrono;
    while (running()) {
      read_terminal();
      const bool due = options_.signal_after_ms > 0
                           ? steady_clock::now() - started_ > milliseconds(options_.signal_after_ms)
                           : holds_trigger();
      if (options_.signal != 0 && !result_.signalled && due) {
        kill(pid_, options_.signal);
        result_.signalled = true;
      }
      if (steady_clock::now() - started_ > seconds(options_.seconds)) {
        kill(pid_, SIGKILL);
        result_.hung = true;
      }
      std::this_thread::sleep_for(milliseconds(2));
    }
    read_terminal();
    result_.console = read_file((dir_ / "console.out").string());
    result_.diagnostics = terminal_ != -1 ? terminal_bytes_ : read_file((dir_ / "console.err").string());
    return result_;
  }

 private:
  [[noreturn]] void child(const std::vector<std::string>& argv, int silent_reader, int terminal) {
    if (chdir(dir_.c_str()) != 0) _exit(126);
    const int in = silent_reader != -1 ? silent_reader : open(options_.input.c_str(), O_RDONLY);
    const int out = open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = terminal != -1 ? terminal : open("console.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    const rlimit space{options_.address_space, options_.address_space};
    const rlimit size{options_.file_size, options_.file_size};
    setrlimit(RLIMIT_AS, &space);
    setrlimit(RLIMIT_FSIZE, &size);
    // The dispositions a shell gives a program it starts in the foreground.
    for (int s : {SIGINT, SIGTERM, SIGXFSZ, SIGPIPE}) signal(s, SIG_DFL);
    if (options_.interrupt_ignored) signal(SIGINT, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }

  // What the pseudo-terminal received so far.
  void read_terminal() {
    if (terminal_ == -1) return;
    char buffer[4096];
    for (ssize_t got; (got = read(terminal_, buffer, sizeof buffer)) > 0;) terminal_bytes_.append(buffer, static_cast<std::size_t>(got));
  }

  bool holds_trigger() {
    const std::string console = options_.trigger_in_diagnostics
                                    ? (terminal_ != -1 ? terminal_bytes_ : read_file((dir_ / "console.err").string()))
                                    : read_file((dir_ / "console.out").string());
    int found = 0;
    for (std::size_t at = console.find(options_.trigger); at != std::string::npos;
         at = console.find(options_.trigger, at + 1)) {
      if (++found >= options_.count) return true;
    }
    return false;
  }

  void finish_with(int raw, const rusage& usage) {
    waited_ = true;
    if (WIFEXITED(raw)) result_.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw) && !result_.hung) result_.signal = WTERMSIG(raw);
    result_.peak_rss_kib = usage.ru_maxrss;
  }

  std::filesystem::path dir_;
  SpawnOptions options_;
  pid_t pid_ = -1;
  int silent_writer_ = -1;
  int terminal_ = -1;  // the pseudo-terminal's side the test reads
  std::string terminal_bytes_;
  bool waited_ = false;
  std::chrono::steady_clock::time_point started_;
  SpawnedRun result_;
};

/// Runs the program in `dir` to its end.
inline SpawnedRun spawn_run(const std::filesystem::path& dir, const SpawnOptions& options = {}) {
  SpawnedProcess process(dir, options);
  if (!process.started()) return {};
  return process.wait();
}

}  // namespace talvore::testing
