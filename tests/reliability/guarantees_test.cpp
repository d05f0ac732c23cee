// What users rely on: the data file is only ever read; a missing data file
// leaves no report behind; a report that cannot be written ends the run with
// error 38 (or the open failure's diagnostic), never with a crash or a
// silent success.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/run.hpp"
#include "support/run_program.hpp"
#include "timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::read_file;
using testing::run_timed;
using testing::write_bytes;

std::string source(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

// ---- The data file is open for reading only --------------------------------

// Every time the run writes to the console or the diagnostics stream, the
// open descriptors of the process are looked at: the ones on the data file
// must be read-only, without O_APPEND.
struct DescriptorWatch {
  fs::path data;
  int seen = 0;      ///< looks that found the data file open
  int writable = 0;  ///< of those, the ones where it was open for writing
  std::string console;
};
DescriptorWatch* watch = nullptr;

void look_at_descriptors() {
  for (const fs::directory_entry& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(e.path(), ec);
    if (ec || target != watch->data) continue;
    std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
    for (std::string key, value; info >> key >> value;) {
      if (key != "flags:") continue;
      const int flags = std::stoi(value, nullptr, 8);
      ++watch->seen;
      if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_APPEND) != 0) ++watch->writable;
    }
  }
}

ssize_t watching_write(void*, const char* bytes, std::size_t size) {
  look_at_descriptors();
  watch->console.append(bytes, size);
  return static_cast<ssize_t>(size);
}

std::FILE* watching_stream() {
  cookie_io_functions_t io{nullptr, watching_write, nullptr, nullptr};
  std::FILE* f = fopencookie(nullptr, "w", io);
  std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// Runs the program in-process in `dir` on the typed text.
int run_in_process(const fs::path& dir, const std::string& typed) {
  const fs::path home = fs::current_path();
  fs::current_path(dir);
  std::FILE* keyboard = fmemopen(const_cast<char*>(typed.data()), typed.size(), "r");
  std::FILE* console = watching_stream();
  std::FILE* diagnostics = watching_stream();
  const int status = driver::run_program(keyboard, console, diagnostics);
  std::fclose(keyboard);
  std::fclose(console);
  std::fclose(diagnostics);
  fs::current_path(home);
  return status;
}

TEST(DataFile, IsOpenOnlyForReadingWhetherTheRunSucceedsOrFails) {
  const std::string good = read_file(source("examples/tres.dad"));
  std::string bad = good;
  bad.replace(bad.find("1.06"), 4, "1.0x");  // record 10: conversion error
  const struct {
    const char* name;
    std::string data;
    int status;
  } kRuns[] = {{"whole", good, 0}, {"conversion", bad, 64}, {"cut", good.substr(0, good.find("\r\n", 400)), 24}};
  for (const auto& r : kRuns) {
    SCOPED_TRACE(r.name);
    const fs::path dir = fresh_folder(std::string("readonly-") + r.name);
    write_bytes(dir / "tres.dad", r.data);
    DescriptorWatch w;
    w.data = fs::canonical(dir / "tres.dad");
    watch = &w;
    EXPECT_EQ(run_in_process(dir, "tres\n"), r.status);
    watch = nullptr;
    EXPECT_GT(w.seen, 0) << "the data file was never seen open";
    EXPECT_EQ(w.writable, 0);
    EXPECT_TRUE(read_file((dir / "tres.dad").string()) == r.data);
  }
}

// ---- A data file that cannot be read ------------------------------------------

// ---- A console nobody reads any more ------------------------------------------

struct PipedRun {
  bool exited = false;  ///< false: ended by a signal, or still running after 20 s (then killed)
  int status = -1;
  std::string console;  ///< what was read before the pipe was closed
};

// Runs the program in `dir` with its standard output on a pipe, with the
// default action for SIGPIPE as a shell would give it. The test reads
// `wanted` bytes of the console (none: the pipe is closed before the start)
// and then closes its end of the pipe.
PipedRun run_into_closing_pipe(const fs::path& dir, std::size_t wanted) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  if (wanted == 0) close(fds[0]);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addchdir_np(&files, dir.c_str());
  posix_spawn_file_actions_addopen(&files, 0, "stdin.txt", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&files, fds[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, "console.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (wanted > 0) posix_spawn_file_actions_addclose(&files, fds[0]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const std::string exe = TALVORE_EXE;
  char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &files, &attributes, argv, environ), 0);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  close(fds[1]);

  PipedRun run;
  if (wanted > 0) {
    char buffer[256];
    while (run.console.size() < wanted) {
      const ssize_t got = read(fds[0], buffer, std::min(sizeof buffer, wanted - run.console.size()));
      if (got <= 0) break;
      run.console.append(buffer, static_cast<std::size_t>(got));
    }
    close(fds[0]);
  }
  int raw = 0;
  for (int waited = 0; waitpid(pid, &raw, WNOHANG) == 0; ++waited) {
    if (waited == 2000) {
      kill(pid, SIGKILL);
      waitpid(pid, &raw, 0);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  run.exited = WIFEXITED(raw);
  run.status = run.exited ? WEXITSTATUS(raw) : -1;
  return run;
}

TEST(ClosedConsole, RefusedWriteIsError38AndTheReportKeepsWhatWasWritten) {
  const std::string good = read_file(source("tests/examples/semana/expected.res"));
  const std::string refused =
      "talvore: severe (38): error during write, unit -1, file stdout\n"
      "  the device refused the write: Broken pipe\n";
  // Closed before the start: the first prompt is refused, no file is opened.
  {
    const fs::path dir = fresh_folder("closed-console");
    write_bytes(dir / "semana.dad", read_file(source("examples/semana.dad")));
    write_bytes(dir / "stdin.txt", "semana\n");
    const PipedRun run = run_into_closing_pipe(dir, 0);
    ASSERT_TRUE(run.exited) << "ended by a signal or still running";
    EXPECT_EQ(run.status, 38);
    EXPECT_EQ(read_file((dir / "console.err").string()), refused);
    EXPECT_FALSE(fs::exists(dir / "semana.res"));
  }
  // Closed after the first bytes of the prompt, as a pager quitting early
  // would: wherever the run is when its next console write is refused, the
  // report holds every line written before, or the run had already ended.
  for (int attempt = 0; attempt < 5; ++attempt) {
    SCOPED_TRACE(attempt);
    const fs::path dir = fresh_folder("closing-console");
    write_bytes(dir / "semana.dad", read_file(source("examples/semana.dad")));
    write_bytes(dir / "stdin.txt", "semana\n");
    const PipedRun run = run_into_closing_pipe(dir, 10);
    ASSERT_TRUE(run.exited) << "ended by a signal or still running";
    const std::string diagnostics = read_file((dir / "console.err").string());
    const std::string report = fs::exists(dir / "semana.res") ? read_file((dir / "semana.res").string()) : "";
    if (run.status == 0) {
      EXPECT_EQ(diagnostics, "");
      EXPECT_TRUE(report == good);
    } else {
      EXPECT_EQ(run.status, 38);
      EXPECT_EQ(diagnostics, refused);
      EXPECT_TRUE(good.compare(0, report.size(), report) == 0) << "the report is not the start of the good one";
      EXPECT_TRUE(report.empty() || report.compare(report.size() - 2, 2, "\r\n") == 0) << "a line is cut";
    }
  }
}

// Permissions bind only a user without administrator rights: as root the
// program runs as the unprivileged user "nobody" (65534).
std::string unprivileged_prefix() {
  if (geteuid() != 0) return "";
  return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

bool can_drop_privileges() { return geteuid() != 0 || std::system("command -v setpriv > /dev/null") == 0; }

// Runs the program as the unprivileged user, from a copy that user can reach
// whatever the permissions of the build folder.
testing::TimedRun run_unprivileged(const fs::path& dir, const std::string& typed) {
  const fs::path root = testing::test_folder_root();
  const fs::path copy = root / "talvore-unprivileged";
  if (!fs::exists(copy)) {
    fs::copy_file(TALVORE_EXE, copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  fs::permissions(root, fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec, fs::perm_options::add);
  testing::RunOptions options;
  options.seconds = 20;
  options.prefix = unprivileged_prefix();
  options.program = copy.string();
  return testing::run_talvore(dir, typed, options);
}

// A folder is not a regular file: refused before anything is opened for
// writing, so no report appears next to it.
TEST(UnreadableDataFile, AFolderIsRefusedBeforeAnyReportIsMade) {
  const fs::path dir = fresh_folder("data-folder");
  fs::create_directory(dir / "tres.dad");
  const testing::TimedRun run = run_timed(dir, "tres\n");
  ASSERT_FALSE(run.hung);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.diagnostics,
            "talvore: error: the data file tres.dad is a folder, not a regular file: it was not read and no report "
            "was written; copy the study into a regular file and run again\n");
  EXPECT_FALSE(fs::exists(dir / "tres.res"));
}

TEST(UnreadableDataFile, NoReadPermissionEndsWithError29AndNoReport) {
  if (!can_drop_privileges()) GTEST_SKIP() << "setpriv is missing";
  const fs::path dir = fresh_folder("data-unreadable");
  write_bytes(dir / "tres.dad", read_file(source("examples/tres.dad")));
  fs::permissions(dir / "tres.dad", fs::perms::none);
  for (const char* name : {"stdin.txt", "console.out", "console.err"}) write_bytes(dir / name, "");
  fs::permissions(dir, fs::perms::all);  // the report could be created
  const testing::TimedRun run = run_unprivileged(dir, "tres\n");
  fs::permissions(dir / "tres.dad", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_FALSE(run.hung);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 29);
  EXPECT_EQ(run.diagnostics,
            "talvore: severe (29): file not found, unit 3, file tres.dad\n"
            "  the file cannot be opened: Permission denied\n");
  EXPECT_FALSE(fs::exists(dir / "tres.res"));
}

// ---- A missing data file: no report created or touched --------------------

// Sets a file's modification time to 1 January 2001.
void make_old(const fs::path& path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 20));
}

TEST(MissingDataFile, NoReportIsCreatedOrTouched) {
  const struct {
    const char* name;
    std::string typed;
    int status;
    std::string diagnostics;
  } kDialogs[] = {
      {"declined", "nada\nn\n", 0, ""},
      {"retried", "nada\ns\nnada\nN\n", 0, ""},
      {"empty answer", "nada\n\n", 0, ""},
      // The console closes at the retry question: error 24 on the console unit.
      {"closed console", "nada\n", 24, "talvore: severe (24): end-of-file during read, unit -4, file stdin\n"},
  };
  for (const auto& d : kDialogs) {
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(d.name) + (existing ? ", report exists" : ", no report"));
      const fs::path dir = fresh_folder("missing");
      fs::file_time_type before{};
      if (existing) {
        write_bytes(dir / "nada.res", "an older report\r\n");
        make_old(dir / "nada.res");
        before = fs::last_write_time(dir / "nada.res");
      }
      const testing::TimedRun run = run_timed(dir, d.typed);
      ASSERT_FALSE(run.hung);
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.status, d.status);
      EXPECT_EQ(run.diagnostics, d.diagnostics);
      if (existing) {
        EXPECT_EQ(read_file((dir / "nada.res").string()), "an older report\r\n");
        EXPECT_TRUE(fs::last_write_time(dir / "nada.res") == before);
      } else {
        EXPECT_FALSE(fs::exists(dir / "nada.res"));
      }
      EXPECT_FALSE(fs::exists(dir / "nada.dad"));
    }
  }
}

// ---- A report that cannot be written ----------------------------------------

std::string cannot_create(const std::string& reason) {
  return "talvore: severe (38): error during write, unit 4, file tres.res\n  the file cannot be created: " + reason +
         "\n";
}

struct Unwritable {
  const char* name;
  void (*prepare)(const fs::path& dir);
  std::string diagnostics;
  const char* console = "console.out";
  int status = 38;
};

TEST(UnwritableReport, EndsWithError38OrIsRefused) {
  const Unwritable kCases[] = {
      {"report name is a folder", [](const fs::path& dir) { fs::create_directory(dir / "tres.res"); },
       cannot_create("Is a directory")},
      {"report in a missing folder",
       [](const fs::path& dir) { fs::create_symlink(dir / "missing" / "tres.res", dir / "tres.res"); },
       cannot_create("No such file or directory")},
      // A device is not a regular file: the report is refused before anything
      // is written (a full file system is error 38 with its reason, see
      // hostile_user_test.cpp and write_test.cpp).
      {"report on a full device", [](const fs::path& dir) { fs::create_symlink("/dev/full", dir / "tres.res"); },
       "talvore: error: the report tres.res is a character device, not a regular file: nothing was written to "
       "it; remove or rename it and run again\n",
       "console.out", 1},
      // The console device takes nothing: the first write handed to it fails.
      {"console device full", [](const fs::path&) {},
       "talvore: severe (38): error during write, unit -1, file stdout\n"
       "  the device refused the write: No space left on device\n",
       "/dev/full"},
  };
  const std::string data = read_file(source("examples/tres.dad"));
  for (const Unwritable& u : kCases) {
    SCOPED_TRACE(u.name);
    const fs::path dir = fresh_folder("unwritable");
    write_bytes(dir / "tres.dad", data);
    u.prepare(dir);
    const testing::TimedRun run = run_timed(dir, "tres\n", 20, "", u.console);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, u.status);
    EXPECT_EQ(run.diagnostics, u.diagnostics);
    EXPECT_TRUE(read_file((dir / "tres.dad").string()) == data);
  }
}

TEST(UnwritableReport, ReadOnlyFolderOrReadOnlyReportEndsWithError38) {
  if (!can_drop_privileges()) GTEST_SKIP() << "setpriv is missing";
  const std::string data = read_file(source("examples/tres.dad"));
  for (bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "read-only folder" : "read-only report");
    const fs::path dir = fresh_folder(folder ? "readonly-folder" : "readonly-report");
    write_bytes(dir / "tres.dad", data);
    for (const char* name : {"stdin.txt", "console.out", "console.err"}) write_bytes(dir / name, "");
    if (folder) {
      fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    } else {
      write_bytes(dir / "tres.res", "an older report\r\n");
      fs::permissions(dir / "tres.res", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // stdin.txt is written before the folder is made read-only.
    write_bytes(dir / "stdin.txt", "tres\n");
    const testing::TimedRun run = run_unprivileged(dir, "tres\n");
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_FALSE(run.hung);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 38);
    EXPECT_EQ(run.diagnostics, cannot_create("Permission denied"));
    if (folder) {
      EXPECT_FALSE(fs::exists(dir / "tres.res"));
    } else {
      EXPECT_EQ(read_file((dir / "tres.res").string()), "an older report\r\n");
    }
  }
}

}  // namespace
}  // namespace talvore
