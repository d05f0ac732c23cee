// What a hostile user (or an unlucky one) can do to a run beyond a damaged
// data file, one table per way: names that would make the report the data
// file, links from the report to the data, lines without end and too little
// memory, a file-size limit and a full disk, Ctrl-C and kill, FIFOs and
// sockets in place of the files, two runs on one report, terminal escapes in
// the data, and a solver whose convergence index is not a number.
//
// Every run is a separate process, bounded in time (and in file size, so a
// runaway run cannot fill the disk). Where a run is refused, the data file
// keeps its bytes and its modification time, and no file is created.
//
// TALVORE_PROGRAM=/path/to/talvore runs the same tables against another build.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "hostile_support.hpp"
#include "spawned_run.hpp"
#include "support/run_program.hpp"
#include "timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using testing::fresh_folder;
using testing::read_file;
using testing::SpawnedRun;
using testing::SpawnOptions;
using testing::write_bytes;

const std::string kPrompt =
    "\r\n\r\n\r\n          Digite nome do arquivo de dados (.dad):  \r\n"
    "          --------------------------------------\r\n\r\n\r\n"
    "                     Arquivo:____________";

// ---- Helpers ------------------------------------------------------------------

const std::string& tres() {
  static const std::string text = read_file(source("examples/tres.dad"));
  return text;
}
const std::string& tres_report() {
  static const std::string text = read_file(source("tests/examples/tres/expected.res"));
  return text;
}
const std::string& tres_console() {
  static const std::string text = read_file(source("tests/examples/tres/expected.console"));
  return text;
}

bool starts_with(const std::string& text, const std::string& head) {
  return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string refusal(const std::string& message) { return "talvore: error: " + message + "\n"; }

SpawnedRun run_in(const fs::path& dir, const std::string& typed, SpawnOptions options = {}) {
  if (!typed.empty()) write_bytes(dir / "stdin.txt", typed);
  return testing::spawn_run(dir, options);
}

// ---- 1. Typed names -------------------------------------------------------------

std::string holds_control(const std::string& shown, const std::string& byte) {
  return refusal("the typed name \"" + shown + "\" holds a control character (" + byte +
                 "): no file was opened; type the base name of the data file in printable characters");
}
std::string too_long(const std::string& shown) {
  return refusal("the typed name \"" + shown +
                 "\" is longer than 255 characters, the longest file name the system allows: no file was opened; "
                 "type a shorter name");
}

// A NUL made the data name and the report name one path (m.dad<NUL> next to
// m.dad; m<NUL> next to a file m), and opening the report emptied the data;
// a name longer than 255 characters was cut and named another study, whose
// report was overwritten. Now the typed line is refused before any name is
// built: nothing is opened, every file stays as it was.
TEST(HostileNames, AreRefusedBeforeAnyFileIsOpened) {
  const std::string long_path = [] {
    std::string p;
    for (int i = 0; i < 125; ++i) p += "./";
    return p + "tres" + std::string(46, '1');  // 300 characters; its first 255 name the study tres1
  }();
  const struct {
    const char* name;
    std::vector<std::string> files;  ///< studies put in the folder (tres's bytes), with older reports
    std::string typed;
    std::string diagnostics;
  } kCases[] = {
      {"NUL after the extension", {"m.dad"}, std::string("m.dad\0\n", 7), holds_control("m.dad\\x00", "\\x00")},
      {"NUL after a file's name", {"m"}, std::string("m\0\n", 3), holds_control("m\\x00", "\\x00")},
      {"NUL after the base name", {"m.dad", "m.res"}, std::string("m\0x\n", 4), holds_control("m\\x00x", "\\x00")},
      {"terminal escape", {"tres.dad"}, "\x1b[2Jtres\n", holds_control("\\x1b[2Jtres", "\\x1b")},
      {"tab", {"tres.dad"}, "tres\t\n", holds_control("tres\\x09", "\\x09")},
      {"300 characters", {"tres1.dad", "tres1.res"}, long_path + "\n",
       too_long(long_path.substr(0, 60) + "...")},
      {"256 characters", {"tres.dad"}, std::string(256, 'a') + "\n", too_long(std::string(60, 'a') + "...")},
      // 252 characters fit the line, not the file name with its extension.
      {"data file name of 256 characters", {"tres.dad"}, std::string(252, 'b') + "\n",
       refusal("the file name \"" + std::string(60, 'b') +
               "...\" is longer than 255 characters, the longest file name the system allows: no file was opened; "
               "type a base name of at most 251 characters")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("hostile-name");
    std::vector<FileState> before;
    for (const std::string& f : c.files) {
      write_bytes(dir / f, f.ends_with(".res") ? "an older report\r\n" : tres());
      before.push_back(state_of(dir / f));
    }
    const std::set<std::string> names = names_in(dir);
    const SpawnedRun run = run_in(dir, c.typed);
    expect_exit(run, 1);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
    EXPECT_TRUE(run.console == kPrompt);
    for (std::size_t i = 0; i < c.files.size(); ++i) EXPECT_TRUE(state_of(dir / c.files[i]) == before[i]) << c.files[i];
    EXPECT_EQ(names_in(dir), names);
  }
}

// ---- 2. The report linked to the data file ------------------------------------------

// NAME.res as a symbolic or hard link to NAME.dad: the data file was emptied
// before its first record was read. Now the run compares the two files (the
// same device and inode) and is refused; the data and the link stay.
TEST(ReportLinkedToData, IsRefusedAndTheDataStays) {
  const struct {
    const char* name;
    const char* typed;
    std::string data;  ///< the data file, from the folder
    void (*link)(const fs::path& dir);
    std::string diagnostics;
  } kCases[] = {
      {"symbolic link", "m\n", "m.dad", [](const fs::path& dir) { fs::create_symlink("m.dad", dir / "m.res"); },
       refusal("the report m.res is the data file m.dad itself (a link to it): writing the report would destroy "
               "the data, so nothing was written; remove the link m.res (not the data file) and run again")},
      {"absolute symbolic link", "m\n", "m.dad",
       [](const fs::path& dir) { fs::create_symlink(dir / "m.dad", dir / "m.res"); },
       refusal("the report m.res is the data file m.dad itself (a link to it): writing the report would destroy "
               "the data, so nothing was written; remove the link m.res (not the data file) and run again")},
      {"link to a link", "m\n", "m.dad",
       [](const fs::path& dir) {
         fs::create_symlink("m.dad", dir / "other");
         fs::create_symlink("other", dir / "m.res");
       },
       refusal("the report m.res is the data file m.dad itself (a link to it): writing the report would destroy "
               "the data, so nothing was written; remove the link m.res (not the data file) and run again")},
      {"hard link", "m\n", "m.dad", [](const fs::path& dir) { fs::create_hard_link(dir / "m.dad", dir / "m.res"); },
       refusal("the report m.res is the data file m.dad itself (a link to it): writing the report would destroy "
               "the data, so nothing was written; remove the link m.res (not the data file) and run again")},
      {"hard link in a folder", "sub/m\n", "sub/m.dad",
       [](const fs::path& dir) { fs::create_hard_link(dir / "sub/m.dad", dir / "sub/m.res"); },
       refusal("the report sub/m.res is the data file sub/m.dad itself (a link to it): writing the report would "
               "destroy the data, so nothing was written; remove the link sub/m.res (not the data file) and run "
               "again")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("linked-report");
    fs::create_directories((dir / c.data).parent_path());
    write_bytes(dir / c.data, tres());
    c.link(dir);
    const FileState before = state_of(dir / c.data);
    const fs::path report = (dir / c.data).replace_extension(".res");
    const fs::path target = fs::is_symlink(report) ? fs::read_symlink(report) : fs::path();
    const SpawnedRun run = run_in(dir, c.typed);
    expect_exit(run, 1);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
    EXPECT_TRUE(state_of(dir / c.data) == before) << "the data file changed";
    EXPECT_TRUE(fs::is_symlink(report) ? fs::read_symlink(report) == target : fs::equivalent(report, dir / c.data));
  }
}

// ---- 3. Memory ----------------------------------------------------------------------

// Writes the study with `gap` NUL bytes (a hole: no disk used) after the
// eight fields of record 10's first line, before its line end.
void write_with_hole(const fs::path& path, std::size_t gap) {
  const std::string& study = tres();
  std::size_t at = 0;
  for (int l = 1; l < 10; ++l) at = study.find("\r\n", at) + 2;
  const std::size_t end = study.find("\r\n", at);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << study.substr(0, end);
  }
  const std::uintmax_t holed = end + gap;
  fs::resize_file(path, holed);
  std::ofstream(path, std::ios::binary | std::ios::app) << study.substr(end);
}

// A line without end (a .dad linked to /dev/zero, /dev/zero as the console)
// or a very long one made memory grow with the line until the allocation
// failed and the program aborted with an empty report. Now a record keeps
// 256 bytes whatever the line: a study with a line of 1 GiB runs as the
// study does, in less than 64 MiB of resident memory, under an address-space
// limit of 512 MiB; the devices are refused.
TEST(LinesWithoutEnd, RunInBoundedMemory) {
  const struct {
    const char* name;
    void (*prepare)(const fs::path& dir);
    std::string input;  ///< standard input: the typed name, or a device
    int status;
    std::string diagnostics;
  } kCases[] = {
      {"data file linked to /dev/zero", [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "tres.dad"); },
       "stdin.txt", 1,
       refusal("the data file tres.dad is a character device, not a regular file: it was not read and no report "
               "was written; copy the study into a regular file and run again")},
      {"/dev/zero as the console", [](const fs::path& dir) { write_bytes(dir / "tres.dad", tres()); }, "/dev/zero",
       1, too_long([] {
         std::string nuls;
         for (int i = 0; i < 60; ++i) nuls += "\\x00";
         return nuls + "...";
       }())},
      {"a line of 1 GiB in record 10", [](const fs::path& dir) { write_with_hole(dir / "tres.dad", 1u << 30); },
       "stdin.txt", 0, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("memory");
    c.prepare(dir);
    write_bytes(dir / "stdin.txt", "tres\n");
    SpawnOptions options;
    options.input = c.input;
    options.seconds = 120;
    if (!kSanitized) options.address_space = 512 * kMiB;
    const SpawnedRun run = testing::spawn_run(dir, options);
    expect_exit(run, c.status);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
    if (c.status == 0) {
      EXPECT_TRUE(read_file((dir / "tres.res").string()) == tres_report());
      EXPECT_TRUE(run.console == tres_console());
    } else {
      EXPECT_TRUE(run.console == kPrompt);
      EXPECT_FALSE(fs::exists(dir / "tres.res"));
    }
    if (!kSanitized) {
      EXPECT_LT(run.peak_rss_kib, 64 * 1024) << "peak resident memory, KiB";
    }
  }
}

// ---- 4. A file-size limit and a full disk -----------------------------------------------

const std::string& modelo_report() {
  static const std::string text = read_file(source("tests/examples/modelo/expected.res"));
  return text;
}

// ulimit -f killed the program by SIGXFSZ without a word. Now the refused
// write is error 38 with its reason, and the report holds every byte up to
// the limit.
TEST(FileSizeLimit, IsError38SayingFileTooLarge) {
  for (rlim_t limit : {rlim_t{4096}, rlim_t{10000}}) {
    SCOPED_TRACE(limit);
    const fs::path dir = fresh_folder("file-size");
    write_bytes(dir / "modelo.dad", read_file(source("examples/modelo.dad")));
    SpawnOptions options;
    options.file_size = limit;
    const SpawnedRun run = run_in(dir, "modelo\n", options);
    expect_exit(run, 38);
    EXPECT_EQ(run.diagnostics,
              "talvore: severe (38): error during write, unit 4, file modelo.res\n"
              "  the device refused the write: File too large\n");
    EXPECT_TRUE(read_file((dir / "modelo.res").string()) == modelo_report().substr(0, limit));
  }
}

// A full disk gave error 38 without its reason. The run mounts a file system
// of 8 KiB in a mount namespace of its own, so it needs the rights to do so.
TEST(FullDisk, IsError38SayingNoSpaceLeftOnDevice) {
  if (std::system("unshare -m true 2> /dev/null") != 0) GTEST_SKIP() << "no mount namespace here";
  const fs::path dir = fresh_folder("full-disk");
  write_bytes(dir / "modelo.dad", read_file(source("examples/modelo.dad")));
  fs::create_directory(dir / "disk");
  write_bytes(dir / "stdin.txt", "modelo\n");
  SpawnOptions options;
  options.argv = {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                  "mount -t tmpfs -o size=8k tmpfs disk && cp modelo.dad disk/ && cd disk && \"$0\"; s=$?; "
                  "cp modelo.res ..; exit $s",
                  testing::program_under_test()};
  const SpawnedRun run = testing::spawn_run(dir, options);
  expect_exit(run, 38);
  EXPECT_EQ(run.diagnostics,
            "talvore: severe (38): error during write, unit 4, file modelo.res\n"
            "  the device refused the write: No space left on device\n");
  const std::string report = read_file((dir / "modelo.res").string());
  EXPECT_GT(report.size(), 0u);
  EXPECT_LT(report.size(), 8192u);
  EXPECT_TRUE(starts_with(modelo_report(), report));
}

// ---- 5. Ctrl-C and kill -------------------------------------------------------------------

const std::string kOuterIteration = " Limites inferiores para variaveis de folga:";
const std::string kMaxextEcho = " No. max. de iteracoes externas = ";

// tres, made endless (a negative epsext is never reached) or bounded to
// `maxext` outer iterations, at trace level `iprint`.
std::string endless_tres(int iprint, const std::string& maxext) {
  std::string study = with_field(tres(), 5, 1, maxext);
  study = with_field(study, 5, 2, "-0.0001");
  return with_field(study, 23, 1, std::to_string(iprint));
}

// The data check's warnings for endless_tres at trace level `iprint` with
// `maxext` beyond what any study needs: epsext is not positive, maxext too
// large, and, for `predicted` (not empty), the report's predicted size.
std::string endless_warnings(const std::string& maxext, const std::string& predicted) {
  const std::string file = ", file tres.dad\n";
  std::string text = "talvore: warning: epsext -0.0001 is not positive: no step is that small, so the run goes on to the "
                     "outer iteration limit, maxext + 1 = " + std::to_string(std::stoll(maxext) + 1) +
                     " outer iterations, record 5" + file;
  text += "talvore: warning: maxext " + maxext + " is more outer iterations than any study needs (at most 1000), record 5" + file;
  if (!predicted.empty()) text += "talvore: warning: " + predicted + ", record 16" + file;
  return text;
}

std::string report_notice(int signal) {
  return "\r\n\r\n\r\n" + std::string(80, '*') + "\r\n\r\n" + std::string(20, ' ') +
         "Execucao interrompida pelo usuario (sinal " + (signal < 10 ? " " : "") + std::to_string(signal) + ")\r\n\r\n" +
         std::string(80, '*') + "\r\n\r\n\r\n";
}
std::string console_notice(int signal) {
  return "\r\n" + std::string(21, ' ') + "Execucao interrompida pelo usuario (sinal " + (signal < 10 ? " " : "") +
         std::to_string(signal) + ")\r\n\r\n\r\n";
}

// The report with the echo of maxext (I3) made that of `other`.
std::string with_maxext_echo_of(std::string report, const std::string& other) {
  const std::size_t at = report.find(kMaxextEcho);
  const std::size_t other_at = other.find(kMaxextEcho);
  if (at != std::string::npos && other_at != std::string::npos)
    report.replace(at + kMaxextEcho.size(), 3, other.substr(other_at + kMaxextEcho.size(), 3));
  return report;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// SIGINT or SIGTERM ended the program at once: the last up to 64 KiB of the
// report were never written (at trace level 0 a long run left it empty).
// Now the run stops at its next safe point with a notice in the report and
// on the console, and exits with 128 + the signal; everything before the
// notice is exactly what an uninterrupted run writes.
TEST(Interrupted, RunEndsWithItsNoticeAndKeepsEverythingBefore) {
  const std::string kLevel0 = "iprint 0 with 3 intervals predicts a report of about 27.6 GB for 10000000 outer "
                              "iterations of 10 inner steps";
  const std::string kLevel3 = "iprint 3 with 3 intervals predicts a report of about 27.4 TB (274 kB for each inner "
                              "step) for 10000000 outer iterations of 10 inner steps";
  const struct {
    int iprint;
    int signal;
    const char* trigger;  ///< the console line after whose `count`-th showing the signal is sent
    int count;
    std::string predicted;  ///< the data check's warning on the report's size
  } kCases[] = {
      {0, SIGINT, "Convergencia para o Prob. PQ", 3, kLevel0},
      {0, SIGTERM, "Convergencia para o Prob. PQ", 3, kLevel0},
      {3, SIGINT, "Iteration", 20, kLevel3},  // inside the second QP
      {3, SIGTERM, "Iteration", 20, kLevel3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("iprint " + std::to_string(c.iprint) + ", signal " + std::to_string(c.signal));
    const fs::path dir = fresh_folder("interrupted");
    write_bytes(dir / "tres.dad", endless_tres(c.iprint, "9999999"));
    SpawnOptions options;
    options.signal = c.signal;
    options.trigger = c.trigger;
    options.count = c.count;
    options.file_size = 512 * kMiB;
    const SpawnedRun run = run_in(dir, "tres\n", options);
    ASSERT_TRUE(run.signalled) << "the run ended before the signal";
    expect_exit(run, 128 + c.signal);
    EXPECT_EQ(run.diagnostics, endless_warnings("9999999", c.predicted));
    const std::string report = read_file((dir / "tres.res").string());
    ASSERT_TRUE(ends_with(report, report_notice(c.signal))) << report.substr(report.size() - std::min<std::size_t>(report.size(), 300));
    ASSERT_TRUE(ends_with(run.console, console_notice(c.signal)));

    // The same study bounded to the outer iterations the interrupted run
    // began: its report and console go on where the interrupted ones stop.
    const std::size_t begun = occurrences(report, kOuterIteration);
    ASSERT_GT(begun, 0u);
    const fs::path ref = fresh_folder("interrupted-reference");
    write_bytes(ref / "tres.dad", endless_tres(c.iprint, std::to_string(begun)));
    const SpawnedRun whole = run_in(ref, "tres\n");
    expect_exit(whole, 3);
    const std::string whole_report = read_file((ref / "tres.res").string());
    const std::string kept =
        with_maxext_echo_of(report.substr(0, report.size() - report_notice(c.signal).size()), whole_report);
    EXPECT_TRUE(starts_with(whole_report, kept)) << "the report before the notice is not the uninterrupted one";
    EXPECT_TRUE(ends_with(kept, "\r\n"));
    EXPECT_GT(kept.size(), whole_report.find(kOuterIteration));
    const std::string kept_console = run.console.substr(0, run.console.size() - console_notice(c.signal).size());
    EXPECT_TRUE(starts_with(whole.console, kept_console));
  }
}

// Ctrl-C at the prompt: the read returns, the notice goes to the console,
// nothing is opened.
TEST(Interrupted, AtThePromptEndsWithNothingOpened) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const fs::path dir = fresh_folder("interrupted-prompt");
    write_bytes(dir / "tres.dad", tres());
    const FileState before = state_of(dir / "tres.dad");
    SpawnOptions options;
    options.input = "";  // the console stays open and silent
    options.signal = signal;
    options.trigger = "Arquivo:____________";
    options.seconds = 20;
    const SpawnedRun run = testing::spawn_run(dir, options);
    ASSERT_TRUE(run.signalled);
    expect_exit(run, 128 + signal);
    EXPECT_EQ(run.diagnostics, "");
    EXPECT_TRUE(run.console == kPrompt + console_notice(signal));
    EXPECT_EQ(names_in(dir), std::set<std::string>{"tres.dad"});
    EXPECT_TRUE(state_of(dir / "tres.dad") == before);
  }
}

// The signal may come at any moment of the prompt's wait, also between the
// program's last look for one and the read that waits for the user: every
// one of many runs, each interrupted as soon as its prompt shows, ends.
TEST(Interrupted, AtThePromptEndsWhateverTheMomentOfTheSignal) {
  constexpr int kRuns = 40;
  int hung = 0;
  for (int i = 0; i < kRuns; ++i) {
    const fs::path dir = fresh_folder("interrupted-prompt-race");
    SpawnOptions options;
    options.input = "";
    options.signal = SIGINT;
    options.trigger = "Arquivo:____________";
    options.seconds = 5;
    const SpawnedRun run = testing::spawn_run(dir, options);
    if (run.hung || run.status != 128 + SIGINT) ++hung;
  }
  EXPECT_EQ(hung, 0) << "of " << kRuns << " runs interrupted at the prompt";
}

// A program started with SIGINT ignored (a background job of a shell
// without job control) keeps ignoring it: the prompt goes on waiting.
TEST(Interrupted, AnIgnoredSigintStaysIgnored) {
  const fs::path dir = fresh_folder("interrupt-ignored");
  write_bytes(dir / "tres.dad", tres());
  SpawnOptions options;
  options.input = "";
  options.interrupt_ignored = true;
  options.signal = SIGINT;
  options.trigger = "Arquivo:____________";
  options.seconds = 3;
  const SpawnedRun run = testing::spawn_run(dir, options);
  ASSERT_TRUE(run.signalled);
  EXPECT_TRUE(run.hung) << "the run ended, status " << run.status << ", signal " << run.signal;
  EXPECT_TRUE(run.console == kPrompt);
}

// ---- 6. FIFOs, sockets and devices in place of the files ----------------------------------------

void make_socket(const fs::path& path) {
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  ASSERT_LT(name.size(), sizeof address.sun_path);
  std::copy(name.begin(), name.end(), address.sun_path);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(s);
}

// A FIFO as NAME.dad or NAME.res blocked the run forever, silently; a socket
// as NAME.dad was reported as "file not found". Now each is refused at once
// with what it is, and left as it was.
TEST(NotARegularFile, IsRefusedAtOnce) {
  const std::string data_refused = " not a regular file: it was not read and no report was written; copy the study "
                                   "into a regular file and run again";
  const std::string report_refused = " not a regular file: nothing was written to it; remove or rename it and run again";
  const struct {
    const char* name;
    const char* special;  ///< the file that is not regular
    void (*make)(const fs::path& path);
    std::string diagnostics;
  } kCases[] = {
      {"FIFO as the data file", "tres.dad", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       refusal("the data file tres.dad is a FIFO (named pipe)," + data_refused)},
      {"socket as the data file", "tres.dad", make_socket,
       refusal("the data file tres.dad is a socket," + data_refused)},
      {"FIFO as the report", "tres.res", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       refusal("the report tres.res is a FIFO (named pipe)," + report_refused)},
      {"socket as the report", "tres.res", make_socket, refusal("the report tres.res is a socket," + report_refused)},
      {"/dev/null as the report", "tres.res", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
       refusal("the report tres.res is a character device," + report_refused)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("not-regular");
    const bool data_special = std::string(c.special) == "tres.dad";
    if (!data_special) write_bytes(dir / "tres.dad", tres());
    c.make(dir / c.special);
    const FileState before = data_special ? FileState{} : state_of(dir / "tres.dad");  // a FIFO is never read
    const fs::file_status kind = fs::status(dir / c.special);
    SpawnOptions options;
    options.seconds = 10;
    const SpawnedRun run = run_in(dir, "tres\n", options);
    expect_exit(run, 1);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
    EXPECT_TRUE(run.console == kPrompt);
    EXPECT_EQ(fs::status(dir / c.special).type(), kind.type());
    if (data_special) {
      EXPECT_FALSE(fs::exists(dir / "tres.res"));
    } else {
      EXPECT_TRUE(state_of(dir / "tres.dad") == before);
    }
  }
}

// ---- 7. Two runs on one report ---------------------------------------------------------

// Two runs on the same name at once wrote into one report. Now the report is
// locked while its run lasts: a second run is refused and changes nothing;
// the first completes as if alone. Then the lock is gone with its run.
TEST(ConcurrentRuns, TheSecondIsRefusedAndTheFirstCompletesUntouched) {
  // Long enough (about a second and a half; the sanitizers slow a run about
  // tenfold) for the second run to meet it.
  const std::string maxext = kSanitized ? "2000" : "20000";
  const std::string study = endless_tres(0, maxext);
  const fs::path alone = fresh_folder("concurrent-alone");
  write_bytes(alone / "tres.dad", study);
  const SpawnedRun reference = run_in(alone, "tres\n");
  expect_exit(reference, 3);
  const std::string reference_report = read_file((alone / "tres.res").string());

  const fs::path dir = fresh_folder("concurrent");
  write_bytes(dir / "tres.dad", study);
  write_bytes(dir / "stdin.txt", "tres\n");
  const fs::path second = dir / "second";
  fs::create_directory(second);
  write_bytes(second / "stdin.txt", "../tres\n");

  testing::SpawnedProcess first(dir, SpawnOptions{});
  ASSERT_TRUE(first.started());
  // The first run holds the report once its first QP is on the console.
  for (int waited = 0; read_file((dir / "console.out").string()).find("Convergencia") == std::string::npos; ++waited) {
    ASSERT_LT(waited, 10000) << "the first run shows no progress";
    ASSERT_TRUE(first.running()) << "the first run ended early";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const SpawnedRun refused = testing::spawn_run(second, SpawnOptions{});
  const bool met = first.running();
  const SpawnedRun completed = first.wait();
  ASSERT_TRUE(met) << "the first run ended before the second was refused";
  expect_exit(refused, 1);
  EXPECT_EQ(refused.diagnostics,
            refusal("the report ../tres.res is being written by another run of the program: this run leaves it "
                    "alone; wait for the other run to end, or copy the study under another name, and run again"));
  expect_exit(completed, 3);
  EXPECT_EQ(completed.diagnostics, endless_warnings(maxext, "") +
                                       "talvore: warning: the run ended without a schedule: the warnings above are "
                                       "its likely cause, file tres.dad\n");
  EXPECT_TRUE(read_file((dir / "tres.res").string()) == reference_report) << "the first run's report changed";
  EXPECT_TRUE(completed.console == reference.console);

  // The lock went with the first run: the next run rewrites the report.
  write_bytes(dir / "tres.dad", tres());
  const SpawnedRun after = run_in(dir, "tres\n");
  expect_exit(after, 0);
  EXPECT_TRUE(read_file((dir / "tres.res").string()) == tres_report());
}

// ---- 8. Terminal escapes and other bytes in the diagnostics ------------------------------------

// A conversion diagnostic copied the field's bytes, terminal escapes
// included, to standard error. Now every control byte and every byte from
// 0x7F on is shown as \xNN, in the field and in the file name.
TEST(Diagnostics, ShowTheDataBytesEscaped) {
  const std::string conversion = "talvore: severe (64): input conversion error, unit 3, file ";
  const struct {
    const char* name;
    const char* base;  ///< the study's base name
    std::string data;
    std::string diagnostics;
  } kCases[] = {
      {"colour escape in record 6", "tres", with_field(tres(), 6, 1, "\x1b[31m1.0"),
       conversion + "tres.dad\n  at line 6, columns 1-10, record 6: base power (pbase): \"\\x1b[31m1.0\"\n"},
      {"bell and DEL in record 7", "tres", with_field(tres(), 7, 2, "1\x07\x7f"),
       conversion + "tres.dad\n  at line 7, columns 11-20, record 7: thermal unit (c0, c1, qqq, ptmin, ptmax): \"1\\x07\\x7f\"\n"},
      {"NUL in record 3", "tres", with_field(tres(), 3, 1, std::string("180\0", 4)),
       conversion + "tres.dad\n  at line 3, columns 1-10, record 3: loads (load): \"180\\x00\"\n"},
      {"Latin-1 letter in record 8", "tres", with_field(tres(), 8, 1, "0.4\xe7"),
       conversion + "tres.dad\n  at line 8, columns 1-10, record 8: hydro unit (a0, a1, phmin, phmax, vtot): \"0.4\\xe7\"\n"},
      {"Latin-1 file name", "caf\xe9", with_field(tres(), 6, 1, "1OO.0"),
       conversion + "caf\\xe9.dad\n  at line 6, columns 1-10, record 6: base power (pbase): \"1OO.0\"\n"},
      {"Latin-1 file name, rejected data", "caf\xe9", with_field(tres(), 2, 1, "0"),
       refusal("number of time intervals 0 is outside 1 to 168, unit 3, file caf\\xe9.dad")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("escaped");
    write_bytes(dir / (std::string(c.base) + ".dad"), c.data);
    const SpawnedRun run = run_in(dir, std::string(c.base) + "\n");
    expect_exit(run, c.diagnostics.starts_with(conversion) ? 64 : 1);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
  }
}

// ---- 9. A convergence index that is not a number -----------------------------------------------

// A QP whose convergence index was NaN was announced as converged, and the
// results showed NaN. Now it is a QP that stops without converging (status
// 2): the report's framed notice and the solver's last vectors, as at the
// iteration limit, and a console line that gives the true reason.
TEST(NotANumberIndex, EndsTheRunAsAQpFailure) {
  const std::string kNotice = "Convergencia do Prob. PQ Nao Obtida em";
  const std::string kClose = std::string(80, '*') + "\r\n\r\n\r\n";
  const struct {
    const char* name;
    int line, field;
    const char* value;
    int k;  ///< the Newton steps of the failed QP
  } kCases[] = {
      {"a zero starting x", 13, 1, "0.0", 1},  // record 11
      {"rho 1", 22, 1, "1.0", 2},              // record 15
      {"epslngiv 0", 22, 7, "0.0", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("nan-index");
    write_bytes(dir / "tres.dad", with_field(tres(), c.line, c.field, c.value));
    const SpawnedRun run = run_in(dir, "tres\n");
    expect_exit(run, 2);
    EXPECT_EQ(run.diagnostics, "");
    const std::string k = (c.k < 10 ? "  " : " ") + std::to_string(c.k);
    EXPECT_TRUE(ends_with(run.console, std::string(21, ' ') +
                                           "Indice de convergencia nao numerico (NaN) na solucao do Prob. PQ - k = " +
                                           k + "\r\n\r\n\r\n"))
        << run.console.substr(run.console.size() - std::min<std::size_t>(run.console.size(), 200));
    EXPECT_EQ(run.console.find("Obtida em"), std::string::npos) << "a QP announced as converged";
    const std::string report = read_file((dir / "tres.res").string());
    EXPECT_NE(report.find(kNotice + k + " Iteracoes"), std::string::npos);
    EXPECT_TRUE(ends_with(report, kClose));
    EXPECT_EQ(report.find("Convergencia para o Prob. PQ Obtida"), std::string::npos);
  }
}

}  // namespace
}  // namespace talvore
