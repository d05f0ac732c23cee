// What a hostile user (or a new one) can do to the companion programs,
// talvore-export and talvore-study, one table per way: files of the exports'
// names that the export did not write, two studies with the same outputs,
// limits of memory and file size, Ctrl-C and kill, devices, FIFOs and huge
// files in place of a description, control bytes in names and texts, long
// names, and names that are not UTF-8.
//
// Every run is a separate process, bounded in time. Where a file must be
// left alone, its bytes and its modification time are compared, and the
// folder is checked for files left behind (a temporary file above all).
//
// TALVORE_EXPORT_PROGRAM and TALVORE_STUDY_PROGRAM (and TALVORE_PROGRAM for
// talvore) run the same tables against other builds.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostile_support.hpp"
#include "spawned_run.hpp"
#include "timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using namespace testing;

std::string program(const char* variable, const char* built) {
  const char* other = std::getenv(variable);
  return other != nullptr && *other != '\0' ? other : built;
}
std::string export_program() { return program("TALVORE_EXPORT_PROGRAM", TALVORE_EXPORT_EXE); }
std::string study_program() { return program("TALVORE_STUDY_PROGRAM", TALVORE_STUDY_EXE); }

// A run of `executable` in `dir` with these arguments (no shell between).
SpawnedRun run_program(const fs::path& dir, const std::string& executable, const std::vector<std::string>& arguments,
                       SpawnOptions options = {}) {
  options.argv = {executable};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  if (options.input == "stdin.txt") write_bytes(dir / "stdin.txt", "");
  return spawn_run(dir, options);
}
SpawnedRun run_export(const fs::path& dir, const std::vector<std::string>& arguments, SpawnOptions options = {}) {
  return run_program(dir, export_program(), arguments, options);
}
SpawnedRun run_study(const fs::path& dir, const std::vector<std::string>& arguments, SpawnOptions options = {}) {
  return run_program(dir, study_program(), arguments, options);
}

const std::string& tres() {
  static const std::string text = read_file(source("examples/tres.dad"));
  return text;
}

// The summary line of tres exported as `name`.
std::string tres_summary(const std::string& name, const std::string& files) {
  return name + ": converged, thermal cost 34536.3 $, water value 1296.5 $/Hm3; " + files + "\n";
}

// The template study of the guide as a description: two intervals of 12 h.
const std::string kTemplate =
    "title = Modelo - dois intervalos de 12 horas\n"
    "c0 = 100.0\nc1 = 10.0\nqqq = 0.02\nptmin = 20.0\nptmax = 300.0\n"
    "a0 = 0.5\na1 = 0.01\nphmin = 0.0\nphmax = 250.0\nvtot = 45.0\n"
    "zeta_0 = 1.0\nzeta_t = 0.01\nzeta_h = 0.02\ngamma_t = 0.0001\ngamma_h = 0.0002\n"
    "intervals:\n12.0 200.0\n12.0 300.0\n";

std::string replaced(std::string text, const std::string& what, const std::string& by) {
  return text.replace(text.find(what), what.size(), by);
}

std::string export_error(const std::string& message) { return "talvore-export: error: " + message + "\n"; }
std::string not_an_export(const std::string& file, const std::string& kind) {
  return export_error(file + " is not a " + kind +
                      " written by talvore-export (it does not begin as they do): it was left as it was and nothing "
                      "was written in its place; move it away, or give --force to replace it");
}

// ---- The exports never replace a file they did not write ---------------------------------

// The guide had a description's loads in NAME.csv, where the export writes
// its schedule: `talvore-export NAME` replaced the loads with the schedule,
// status 0, without a word. Now a file of an export's name is replaced only
// when it begins as that kind of export does (or with --force); any other is
// left as it was, with a message and status 1. A FIFO or a device is never
// replaced, nor waited for.
TEST(ExportFiles, OnlyItsOwnEarlierExportsAreReplaced) {
  const std::string loads = read_file(source("examples/semana168-loads.csv"));
  const struct {
    const char* name;
    const char* file;  ///< the file of the export's name found in the folder
    void (*make)(const fs::path& path, const std::string& loads);
    std::vector<std::string> arguments;
    int status;
    std::string diagnostics;
    std::string summary;
    bool replaced;  ///< the file holds the export afterwards
  } kCases[] = {
      {"the study's loads as NAME.csv", "m.csv", [](const fs::path& p, const std::string& l) { write_bytes(p, l); },
       {"m"}, 1, not_an_export("m.csv", "CSV schedule"),
       tres_summary("m", "wrote m.json m.html; not written: m.csv"), false},
      {"a JSON file of the user's", "m.json",
       [](const fs::path& p, const std::string&) { write_bytes(p, "{\n  \"study\": \"mine\"\n}\n"); }, {"m"}, 1,
       not_an_export("m.json", "JSON run record"), tres_summary("m", "wrote m.csv m.html; not written: m.json"), false},
      {"a page of the user's", "m.html",
       [](const fs::path& p, const std::string&) {
         write_bytes(p, "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n</head></html>\n");
       },
       {"m"}, 1, not_an_export("m.html", "page"), tres_summary("m", "wrote m.csv m.json; not written: m.html"), false},
      {"a link to the user's loads", "m.csv",
       [](const fs::path& p, const std::string& l) {
         write_bytes(p.parent_path() / "loads.csv", l);
         fs::create_symlink("loads.csv", p);
       },
       {"m"}, 1, not_an_export("m.csv", "CSV schedule"),
       tres_summary("m", "wrote m.json m.html; not written: m.csv"), false},
      {"a FIFO, even with --force", "m.csv", [](const fs::path& p, const std::string&) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       {"--force", "m"}, 1,
       export_error("the file m.csv is a FIFO (named pipe), not a regular file: it was left as it was and nothing "
                    "was written in its place; remove or rename it and run again"),
       tres_summary("m", "wrote m.json m.html; not written: m.csv"), false},
      {"the user's loads with --force", "m.csv", [](const fs::path& p, const std::string& l) { write_bytes(p, l); },
       {"--force", "m"}, 0, "", tres_summary("m", "wrote m.csv m.json m.html"), true},
      {"an earlier export", "m.csv",
       [](const fs::path& p, const std::string&) {
         const SpawnedRun first = run_export(p.parent_path(), {"--csv", "m"});
         ASSERT_EQ(first.status, 0);
         // Changed after its first line, so that the replacement shows.
         write_bytes(p, read_file(p.string()).substr(0, read_file(p.string()).find('\n') + 1) + "an older schedule\n");
       },
       {"m"}, 0, "", tres_summary("m", "wrote m.csv m.json m.html"), true},
  };
  // What the export writes for tres, for the files it replaces.
  const fs::path reference = fresh_folder("export-reference");
  write_bytes(reference / "m.dad", tres());
  ASSERT_EQ(run_export(reference, {"m"}).status, 0);

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("export-own-files");
    write_bytes(dir / "m.dad", tres());
    c.make(dir / c.file, loads);
    const bool link = fs::is_symlink(dir / c.file);
    const fs::file_type kind = fs::status(dir / c.file).type();
    const FileState before = kind == fs::file_type::fifo ? FileState{} : state_of(dir / c.file);
    const std::set<std::string> names = names_in(dir);
    SpawnOptions options;
    options.seconds = 20;
    const SpawnedRun run = run_export(dir, c.arguments, options);
    expect_exit(run, c.status);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
    EXPECT_EQ(run.console, c.summary);
    std::set<std::string> after = names;
    after.insert({"m.csv", "m.json", "m.html"});
    EXPECT_EQ(names_in(dir), after) << "a file left behind";
    if (c.replaced) {
      EXPECT_EQ(read_file((dir / c.file).string()), read_file((reference / c.file).string()));
    } else {
      EXPECT_EQ(fs::is_symlink(dir / c.file), link);
      EXPECT_EQ(fs::status(dir / c.file).type(), kind);
      if (kind != fs::file_type::fifo) {
        EXPECT_TRUE(state_of(dir / c.file) == before) << "the file changed";
      }
    }
  }
}

// Every example's description and loads file have names no export of any
// example study takes (NAME.csv, .json, .html, and the coming .txt).
TEST(ExportFiles, NoExampleFileHasTheNameOfAnExport) {
  std::set<std::string> exports;
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(source("examples"))) {
    const fs::path p = e.path();
    if (p.extension() == ".dad") {
      for (const char* extension : {".csv", ".json", ".html", ".txt"}) exports.insert(p.stem().string() + extension);
    } else {
      files.push_back(p.filename().string());
    }
  }
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) EXPECT_EQ(exports.count(f), 0u) << f;
}

// -o with two studies of the same name wrote out/m.* twice, both summary
// lines said so, and only the second's results were left. Now the second
// study is refused before it is solved: the first's files stay.
TEST(ExportFiles, TwoStudiesWithTheSameOutputsTheSecondIsRefused) {
  const std::string refused =
      "b/m: not solved (exit status 1); nothing written\n";
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string diagnostics;
    std::string summary;
    std::vector<std::pair<std::string, std::string>> files;  ///< (written file, the study's folder whose export it is)
  } kCases[] = {
      {"two folders into one", {"-o", "out", "a/m", "b/m"}, 1,
       export_error("the files of b/m would be those of a/m, written just before (out/m.*): b/m was not exported; "
                    "export the two to different folders, or give them different names"),
       tres_summary("a/m", "wrote out/m.csv out/m.json out/m.html") + refused,
       {{"out/m.csv", "a"}, {"out/m.json", "a"}, {"out/m.html", "a"}}},
      {"the same study twice", {"a/m", "a/m.dad"}, 1,
       export_error("the files of a/m would be those of a/m, written just before (a/m.*): a/m was not exported; "
                    "export the two to different folders, or give them different names"),
       tres_summary("a/m", "wrote a/m.csv a/m.json a/m.html") + "a/m: not solved (exit status 1); nothing written\n",
       {{"a/m.csv", "a"}}},
      {"two folders, each its own", {"a/m", "b/m"}, 0, "",
       tres_summary("a/m", "wrote a/m.csv a/m.json a/m.html") +
           "b/m: converged, thermal cost 34748.9 $, water value 1208.15 $/Hm3; wrote b/m.csv b/m.json b/m.html\n",
       {{"a/m.csv", "a"}, {"b/m.csv", "b"}}},
  };
  // Each study exported alone.
  const fs::path alone = fresh_folder("export-alone");
  fs::create_directories(alone / "a");
  fs::create_directories(alone / "b");
  write_bytes(alone / "a/m.dad", tres());
  write_bytes(alone / "b/m.dad", read_file(source("examples/modelo.dad")));
  ASSERT_EQ(run_export(alone, {"a/m"}).status, 0);
  ASSERT_EQ(run_export(alone, {"b/m"}).status, 0);

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("export-same-outputs");
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    write_bytes(dir / "a/m.dad", tres());
    write_bytes(dir / "b/m.dad", read_file(source("examples/modelo.dad")));
    const SpawnedRun run = run_export(dir, c.arguments);
    expect_exit(run, c.status);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
    EXPECT_EQ(run.console, c.summary);
    for (const auto& [file, study] : c.files) {
      const std::string name = fs::path(file).filename().string();
      EXPECT_EQ(read_file((dir / file).string()), read_file((alone / study / name).string())) << file;
    }
  }
}

// ---- Limits of memory and file size -------------------------------------------------------------

// Under a low memory limit the export ended in an uncaught allocation failure
// (SIGABRT, status 134), and all three programs aborted at about 5.8 MB. Now
// no limit ends a program by a signal: it runs, or ends with its one line
// and status 41 (or, below what the system needs to start it, status 127:
// the loader's message, or an exec that fails), and leaves no temporary file.
TEST(MemoryLimits, NoProgramIsEndedByASignal) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit means nothing under the sanitizers";
  const struct {
    const char* name;
    std::string executable;
    std::vector<std::string> arguments;
    std::string out_of_memory;
    std::set<std::string> written;  ///< the files a whole run writes
  } kPrograms[] = {
      {"talvore", program_under_test(), {"m"}, "talvore: severe (41): insufficient virtual memory\n", {"m.res"}},
      {"talvore-export", export_program(), {"m"}, "talvore-export: severe (41): insufficient virtual memory\n",
       {"m.csv", "m.json", "m.html"}},
      {"talvore-study", study_program(), {"m.desc"}, "talvore-study: severe (41): insufficient virtual memory\n",
       {"m.dad"}},
  };
  for (const auto& p : kPrograms) {
    SCOPED_TRACE(p.name);
    std::set<int> statuses;
    // Fine steps where the programs start, coarser above.
    for (rlim_t kib = 4096; kib <= 16384; kib += kib < 8192 ? 16 : 256) {
      SCOPED_TRACE(std::to_string(kib) + " KiB");
      const fs::path dir = fresh_folder("memory-limit");
      write_bytes(dir / "m.dad", tres());
      write_bytes(dir / "m.desc", kTemplate);
      if (p.written.count("m.dad")) fs::remove(dir / "m.dad");
      std::set<std::string> names = names_in(dir);
      SpawnOptions options;
      options.address_space = kib * 1024;
      options.seconds = 20;
      const SpawnedRun run = run_program(dir, p.executable, p.arguments, options);
      ASSERT_FALSE(run.hung);
      ASSERT_EQ(run.signal, 0) << "ended by a signal: " << run.diagnostics;
      statuses.insert(run.status);
      if (run.status == 127) {
        // Not started: the exec failed, or the loader could not map a library
        // or make the first thread; the program itself never ran.
        EXPECT_NE(run.diagnostics, p.out_of_memory);
      } else if (run.status == 41) {
        EXPECT_EQ(run.diagnostics, p.out_of_memory);
      } else {
        ASSERT_EQ(run.status, 0) << run.diagnostics;
      }
      // No temporary file: only what a whole run writes, whole or not at all.
      const std::set<std::string> after = names_in(dir);
      for (const std::string& name : after) {
        EXPECT_TRUE(names.count(name) || p.written.count(name)) << "left behind: " << name;
      }
      if (run.status == 0) {
        for (const std::string& name : p.written) EXPECT_TRUE(after.count(name)) << name;
      }
    }
    EXPECT_TRUE(statuses.count(0)) << "no run completed";
  }
}

// A file-size limit killed talvore-export by SIGXFSZ and left a cut
// NAME.json.XXXXXX; talvore-study --force was killed the same way (status
// 153), and the cut file it left blocked every retry. Now each refused write
// is error 38 with its reason; the old file is left as it was and no
// temporary file is left behind.
TEST(FileSizeLimit, TheCompanionsSayFileTooLargeAndKeepTheOldFiles) {
  // The export: the CSV (686 bytes) fits, the run record (2.6 kB) and the page (21 kB) do not.
  {
    const fs::path dir = fresh_folder("export-file-size");
    write_bytes(dir / "m.dad", tres());
    write_bytes(dir / "m.json", "{\n  \"generator\": \"talvore-export\",\n  \"older\": true\n}\n");
    write_bytes(dir / "m.html", "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                                "<meta name=\"generator\" content=\"talvore-export\">\nan older page\n");
    const FileState json = state_of(dir / "m.json"), html = state_of(dir / "m.html");
    SpawnOptions options;
    options.file_size = 1024;
    const SpawnedRun run = run_export(dir, {"m"}, options);
    expect_exit(run, 38);
    EXPECT_EQ(run.diagnostics, "talvore-export: cannot write m.json: File too large\n"
                               "talvore-export: cannot write m.html: File too large\n");
    EXPECT_EQ(run.console, tres_summary("m", "wrote m.csv; not written: m.json m.html"));
    EXPECT_TRUE(state_of(dir / "m.json") == json);
    EXPECT_TRUE(state_of(dir / "m.html") == html);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"m.dad", "m.csv", "m.json", "m.html"}));
  }
  // The study writer, with --force over a good data file.
  {
    const fs::path dir = fresh_folder("study-file-size");
    write_bytes(dir / "m.desc", kTemplate);
    write_bytes(dir / "m.dad", tres());
    const FileState before = state_of(dir / "m.dad");
    SpawnOptions options;
    options.file_size = 512;
    const SpawnedRun run = run_study(dir, {"--force", "m.desc"}, options);
    expect_exit(run, 38);
    EXPECT_EQ(run.diagnostics, "talvore-study: cannot write m.dad: File too large\n");
    EXPECT_EQ(run.console, "");
    EXPECT_TRUE(state_of(dir / "m.dad") == before) << "the old data file changed";
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"m.desc", "m.dad"}));
    // Nothing blocks the next try.
    const SpawnedRun again = run_study(dir, {"--force", "m.desc"});
    expect_exit(again, 0);
    EXPECT_EQ(again.console, "talvore-study: wrote m.dad (2 intervals)\n");
  }
}

// On a nearly full disk talvore-study --force emptied the old data file,
// exited 1 without a reason and left a cut file. The run mounts a file
// system of 16 KiB in a mount namespace of its own, so it needs the rights
// to do so.
TEST(FullDisk, TheStudyWriterSaysNoSpaceAndKeepsTheOldFile) {
  if (std::system("unshare -m true 2> /dev/null") != 0) GTEST_SKIP() << "no mount namespace here";
  const fs::path dir = fresh_folder("study-full-disk");
  write_bytes(dir / "dia24.desc", read_file(source("examples/dia24.desc")));
  write_bytes(dir / "m.dad", tres());
  fs::create_directory(dir / "disk");
  SpawnOptions options;
  // The disk holds the old file and a filler that leaves less room than the new file needs.
  options.argv = {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                  "mount -t tmpfs -o size=16k tmpfs disk && cp m.dad dia24.desc disk/ && cd disk && "
                  "head -c 8192 /dev/zero > filler && \"$0\" --force dia24.desc m.dad; s=$?; ls > ../names; "
                  "cp m.dad ../after.dad; exit $s",
                  study_program()};
  write_bytes(dir / "stdin.txt", "");
  const SpawnedRun run = spawn_run(dir, options);
  expect_exit(run, 38);
  EXPECT_EQ(run.diagnostics, "talvore-study: cannot write m.dad: No space left on device\n");
  EXPECT_EQ(read_file((dir / "after.dad").string()), tres()) << "the old data file changed";
  EXPECT_EQ(read_file((dir / "names").string()), "dia24.desc\nfiller\nm.dad\n");
}

// ---- Ctrl-C and kill --------------------------------------------------------------------------

// SIGINT or SIGTERM killed the export where it was, with a temporary file
// if it was writing. Now the run stops at its next safe point: the study
// being solved is not exported, nothing is left behind, the summary says so
// and the status is 128 + the signal. The studies after it are not begun.
TEST(Interrupted, TheExportStopsInOrderAndLeavesNothingBehind) {
  // tres made endless: epsext is never reached (its warning comes before the solve).
  std::string endless = with_field(tres(), 5, 1, "9999999");
  endless = with_field(endless, 5, 2, "-0.0001");
  const std::string warnings =
      "talvore: warning: epsext -0.0001 is not positive: no step is that small, so the run goes on to the outer "
      "iteration limit, maxext + 1 = 10000000 outer iterations, record 5, file m.dad\n"
      "talvore: warning: maxext 9999999 is more outer iterations than any study needs (at most 1000), record 5, "
      "file m.dad\n"
      "talvore: warning: iprint 1 with 3 intervals predicts a report of about 47.8 GB (184 bytes for each inner "
      "step) for 10000000 outer iterations of 10 inner steps, record 16, file m.dad\n";
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const fs::path dir = fresh_folder("export-interrupted");
    write_bytes(dir / "m.dad", endless);
    write_bytes(dir / "n.dad", tres());
    SpawnOptions options;
    options.signal = signal;
    options.trigger = "talvore: warning: iprint";
    options.trigger_in_diagnostics = true;
    options.seconds = 30;
    const SpawnedRun run = run_export(dir, {"m", "n"}, options);
    ASSERT_TRUE(run.signalled);
    expect_exit(run, 128 + signal);
    EXPECT_EQ(run.diagnostics, warnings + "talvore-export: interrupted (signal " + std::to_string(signal) +
                                   "): no more files were written\n");
    EXPECT_EQ(run.console, "m: interrupted (exit status " + std::to_string(128 + signal) + "); nothing written\n");
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"m.dad", "n.dad"}));
  }
}

// ---- What talvore-study reads -----------------------------------------------------------------

// /dev/zero as the description or as its loads file made talvore-study read
// for seconds into hundreds of MB and abort; a 100 MB description took 13 s
// and 395 MB before it was refused; a FIFO held it for ever. Now only a
// regular file is read, of at most 1 MiB (looked at before it is read), of
// lines of at most 4096 characters and at most 168 intervals: each is
// refused at once, in little memory, and nothing is written.
TEST(StudyInput, OnlyWhatAStudyNeedsIsRead) {
  const std::string not_read = ": it was not read and nothing was written; copy it into a regular file and run again\n";
  const struct {
    const char* name;
    void (*make)(const fs::path& dir);
    std::vector<std::string> arguments;
    std::string diagnostics;
  } kCases[] = {
      {"/dev/zero as the description", [](const fs::path& d) { fs::create_symlink("/dev/zero", d / "z.desc"); },
       {"z.desc"}, "talvore-study: the description z.desc is a character device, not a regular file" + not_read},
      {"/dev/zero as the loads file",
       [](const fs::path& d) {
         write_bytes(d / "m.desc", replaced(kTemplate, "intervals:\n12.0 200.0\n12.0 300.0\n", "intervals = /dev/zero\n"));
       },
       {"m.desc"}, "talvore-study: the loads file /dev/zero is a character device, not a regular file" + not_read},
      {"a FIFO as the description", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "f.desc").c_str(), 0644), 0); },
       {"f.desc"}, "talvore-study: the description f.desc is a FIFO (named pipe), not a regular file" + not_read},
      {"a FIFO as the loads file",
       [](const fs::path& d) {
         write_bytes(d / "m.desc", replaced(kTemplate, "intervals:\n12.0 200.0\n12.0 300.0\n", "intervals = loads.csv\n"));
         ASSERT_EQ(mkfifo((d / "loads.csv").c_str(), 0644), 0);
       },
       {"m.desc"}, "talvore-study: the loads file loads.csv is a FIFO (named pipe), not a regular file" + not_read},
      {"a FIFO as the output, with --force",
       [](const fs::path& d) {
         write_bytes(d / "m.desc", kTemplate);
         ASSERT_EQ(mkfifo((d / "m.dad").c_str(), 0644), 0);
       },
       {"--force", "m.desc"},
       "talvore-study: the output m.dad is a FIFO (named pipe), not a regular file: nothing was written; remove or "
       "rename it and run again\n"},
      {"a description of 100 MB",
       [](const fs::path& d) {
         write_bytes(d / "big.desc", kTemplate);
         fs::resize_file(d / "big.desc", 100u << 20);  // a hole: no disk used
       },
       {"big.desc"},
       "talvore-study: the description big.desc holds more than 1048576 bytes (a week of hours takes about 3000): "
       "it was not read and nothing was written\n"},
      {"a line of 5000 characters",
       [](const fs::path& d) { write_bytes(d / "long.desc", "# " + std::string(4998, 'x') + "\n" + kTemplate); },
       {"long.desc"}, "talvore-study: long.desc:1: the line has 5000 characters; a line holds at most 4096\n"},
      {"169 intervals",
       [](const fs::path& d) {
         std::string text = kTemplate;
         for (int k = 3; k <= 169; ++k) text += "1.0 200.0\n";
         write_bytes(d / "many.desc", text);
       },
       {"many.desc"}, "talvore-study: many.desc:186: more than 168 intervals: a study has 1 to 168\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("study-input");
    c.make(dir);
    const std::set<std::string> names = names_in(dir);
    SpawnOptions options;
    options.seconds = 10;
    if (!kSanitized) options.address_space = 256 * kMiB;
    const SpawnedRun run = run_study(dir, c.arguments, options);
    expect_exit(run, 1);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(names_in(dir), names) << "a file was written";
    if (!kSanitized) {
      EXPECT_LT(run.peak_rss_kib, 32 * 1024) << "peak resident memory, KiB";
    }
  }
}

// A FIFO or a device as the data file ended the export in an uncaught
// refusal (SIGABRT). Now it gets talvore's own refusal, at once, and the
// other studies go on.
TEST(ExportInput, AFifoOrADeviceAsTheDataFileIsRefusedAtOnce) {
  const std::string refused = " not a regular file: it was not read and no report was written; copy the study into a "
                              "regular file and run again\n";
  const struct {
    const char* name;
    void (*make)(const fs::path& path);
    std::string diagnostics;
  } kCases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "talvore: error: the data file m.dad is a FIFO (named pipe)," + refused},
      {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "talvore: error: the data file m.dad is a character device," + refused},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("export-input");
    c.make(dir / "m.dad");
    write_bytes(dir / "n.dad", tres());
    SpawnOptions options;
    options.seconds = 10;
    const SpawnedRun run = run_export(dir, {"m", "n"}, options);
    expect_exit(run, 1);
    EXPECT_EQ(run.diagnostics, c.diagnostics);
    EXPECT_EQ(run.console, "m: not solved (exit status 1); nothing written\n" +
                               tres_summary("n", "wrote n.csv n.json n.html"));
  }
}

// ---- Control bytes, long names and names that are not UTF-8 -----------------------------------

// The study writer's errors and the export's summary passed control bytes
// raw to the terminal (a name with ESC ] 2 ; set its title), and a title
// with ESC went into the data file and the report. Now every message shows
// them as \xNN, and a title with one is refused.
TEST(ControlBytes, AreShownEscapedAndKeptOutOfTheDataFile) {
  const std::string escape = "\x1b]2;x\x07";
  {
    SCOPED_TRACE("a description's name and a value");
    const fs::path dir = fresh_folder("study-escapes");
    write_bytes(dir / (escape + ".desc"), "title = t\n");
    const SpawnedRun named = run_study(dir, {escape + ".desc"});
    expect_exit(named, 1);
    EXPECT_EQ(named.diagnostics, "talvore-study: \\x1b]2;x\\x07.desc: a0 is missing\n");
    write_bytes(dir / "m.desc", replaced(kTemplate, "ptmax = 300.0", "ptmax = \x1b[31m300"));
    const SpawnedRun value = run_study(dir, {"m.desc"});
    expect_exit(value, 1);
    EXPECT_EQ(value.diagnostics, "talvore-study: m.desc:6: ptmax is not a number: \"\\x1b[31m300\"\n");
    write_bytes(dir / "t.desc", replaced(kTemplate, "Modelo", "Modelo" + escape));
    const SpawnedRun title = run_study(dir, {"t.desc"});
    expect_exit(title, 1);
    EXPECT_EQ(title.diagnostics, "talvore-study: t.desc:1: the title holds a control character: \"Modelo\\x1b]2;x\\x07 "
                                 "- dois intervalos de 12 horas\"; write it in printable characters\n");
    EXPECT_FALSE(fs::exists(dir / "t.dad"));
  }
  {
    SCOPED_TRACE("a study's name in the export's summary");
    const fs::path dir = fresh_folder("export-escapes");
    write_bytes(dir / (escape + ".dad"), tres());
    const SpawnedRun run = run_export(dir, {escape});
    expect_exit(run, 0);
    EXPECT_EQ(run.console,
              tres_summary("\\x1b]2;x\\x07", "wrote \\x1b]2;x\\x07.csv \\x1b]2;x\\x07.json \\x1b]2;x\\x07.html"));
  }
  {
    SCOPED_TRACE("a title with ESC in a data file");
    const fs::path dir = fresh_folder("title-escape");
    write_bytes(dir / "m.dad", with_line(tres(), 1, "Tres intervalos" + escape));
    const SpawnedRun run = run_program(dir, program_under_test(), {"m"});
    expect_exit(run, 0);
    EXPECT_EQ(run.diagnostics, "talvore: warning: the title holds a control character (\\x1b), which the report's "
                               "two banners copy, record 1, file m.dad\n");
  }
}

// talvore takes base names of up to 251 characters (NAME.dad fits 255); the
// export refused those of 244 to 251 ("File name too long"): its temporary
// name, NAME.json.XXXXXX, did not fit. Now a temporary name fits wherever
// the final name does; only a final name beyond 255 characters is refused,
// by the system, with its reason.
TEST(LongNames, TheExportWritesWhereverTheNamesFit) {
  const struct {
    std::size_t length;
    int status;
    std::set<std::string> extensions;  ///< the files written
  } kCases[] = {
      {244, 0, {".csv", ".json", ".html"}},
      {248, 0, {".csv", ".json", ".html"}},
      {250, 0, {".csv", ".json", ".html"}},
      {251, 38, {".csv"}},  // NAME.json and NAME.html would have 256 characters
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.length);
    const std::string name(c.length, 'n');
    const fs::path dir = fresh_folder("long-names");
    write_bytes(dir / (name + ".dad"), tres());
    const SpawnedRun talvore = run_program(dir, program_under_test(), {name});
    expect_exit(talvore, 0);
    const SpawnedRun run = run_export(dir, {name});
    expect_exit(run, c.status);
    std::set<std::string> expected{name + ".dad", name + ".res"};
    for (const std::string& extension : c.extensions) expected.insert(name + extension);
    EXPECT_EQ(names_in(dir), expected);
    if (c.status == 38) {
      EXPECT_EQ(run.diagnostics, "talvore-export: cannot write " + name + ".json: File name too long\n" +
                                     "talvore-export: cannot write " + name + ".html: File name too long\n");
    } else {
      EXPECT_EQ(run.diagnostics, "");
    }
  }
}

// A data file whose name is not UTF-8 was shown in the run record decoded
// as Latin-1: another name. Now its bytes are escaped, and the record says
// so; a UTF-8 name stays as it is.
TEST(NamesNotUtf8, AreEscapedInTheRunRecord) {
  const struct {
    std::string name;
    std::string study, data_file;
    bool escaped;
  } kCases[] = {
      {"caf\xe9", "caf\\xe9", "caf\\xe9.dad", true},
      {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9.dad", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.study);
    const fs::path dir = fresh_folder("names-not-utf8");
    write_bytes(dir / (c.name + ".dad"), tres());
    const SpawnedRun run = run_export(dir, {"--json", "--html", c.name});
    expect_exit(run, 0);
    const nlohmann::json record = nlohmann::json::parse(read_file((dir / (c.name + ".json")).string()));
    EXPECT_EQ(record["study"], c.study);
    EXPECT_EQ(record["data_file"], c.data_file);
    EXPECT_EQ(record["names_escaped"], c.escaped);
    const std::string page = read_file((dir / (c.name + ".html")).string());
    EXPECT_NE(page.find("<p>Study " + c.data_file + ":"), std::string::npos);
  }
}

}  // namespace
}  // namespace talvore
