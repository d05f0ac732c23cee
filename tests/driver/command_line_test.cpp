// The command line: what the arguments ask for, the file names of a study
// named as an argument, and whole runs of the built program with --help,
// --version, an unknown option, one name (plain, with .dad, as a path) and
// several names.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/command_line.hpp"
#include "support/run_program.hpp"

namespace talvore::driver {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::read_file;

std::string source(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

// --- Reading the arguments -----------------------------------------------------

TEST(CommandLine, TheFirstOptionDecidesElseEveryArgumentIsAName) {
  using Action = CommandLine::Action;
  const struct {
    std::vector<const char*> arguments;
    Action action;
    std::vector<std::string> names;
    std::string unknown;
  } kCases[] = {
      {{}, Action::dialog, {}, ""},
      {{"--help"}, Action::help, {}, ""},
      {{"-h"}, Action::help, {}, ""},
      {{"--version"}, Action::version, {}, ""},
      {{"caso1"}, Action::studies, {"caso1"}, ""},
      {{"caso1", "dir/caso5.dad", "caso9"}, Action::studies, {"caso1", "dir/caso5.dad", "caso9"}, ""},
      // An option anywhere wins over the names: nothing runs.
      {{"caso1", "--help"}, Action::help, {}, ""},
      {{"caso1", "--version", "--help"}, Action::version, {}, ""},
      {{"-x"}, Action::usage_error, {}, "-x"},
      {{"caso1", "--verbose", "--help"}, Action::usage_error, {}, "--verbose"},
      {{"-"}, Action::usage_error, {}, "-"},
      // After "--" a name may begin with '-'.
      {{"--", "-caso", "--help"}, Action::studies, {"-caso", "--help"}, ""},
      {{"--"}, Action::dialog, {}, ""},
      // An empty argument is a name, as an empty line typed at the prompt.
      {{""}, Action::studies, {""}, ""},
  };
  for (const auto& c : kCases) {
    std::string shown;
    for (const char* a : c.arguments) shown += std::string("'") + a + "' ";
    SCOPED_TRACE(shown);
    const CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.names, c.names);
    EXPECT_EQ(line.unknown, c.unknown);
  }
}

TEST(CommandLine, FileNamesKeepTheFoldersAndFollowThePromptInTheLastOne) {
  constexpr solve::StudyKind kData = solve::StudyKind::data_file;
  constexpr solve::StudyKind kStudy = solve::StudyKind::study_file;
  const struct {
    const char* argument;
    const char* data;
    const char* report;
    solve::StudyKind kind;
  } kCases[] = {
      {"caso1", "caso1.dad", "caso1.res", kData},
      {"caso1.dad", "caso1.dad", "caso1.res", kData},
      {"estudos/caso1", "estudos/caso1.dad", "estudos/caso1.res", kData},
      {"estudos/caso1.dad", "estudos/caso1.dad", "estudos/caso1.res", kData},
      {"/tmp/a/b/semana_longa_7.dad", "/tmp/a/b/semana_longa_7.dad", "/tmp/a/b/semana_longa_7.res", kData},
      {"../caso1", "../caso1.dad", "../caso1.res", kData},
      // A folder with a blank in its name is kept as written.
      {"meus estudos/caso1", "meus estudos/caso1.dad", "meus estudos/caso1.res", kData},
      // In the name itself the prompt's rule holds: what follows a blank
      // stays in the report's name beyond the extension.
      {"meu4 run2", "meu4.dad", "meu4.res2", kData},
      {"caso1.DAD", "caso1.DAD.dad", "caso1.DAD.res", kData},
      {"caso1.dad.dad", "caso1.dad.dad", "caso1.dad.res", kData},
      // A study file is read as named, its report beside it; ".toml" alone
      // is a data file's base name.
      {"valley.toml", "valley.toml", "valley.res", kStudy},
      {"meus estudos/a b.toml", "meus estudos/a b.toml", "meus estudos/a b.res", kStudy},
      {"valley.toml.dad", "valley.toml.dad", "valley.toml.res", kData},
      {".toml", ".toml.dad", ".toml.res", kData},
      {"valley.TOML", "valley.TOML.dad", "valley.TOML.res", kData},
  };
  for (const auto& c : kCases) {
    const FileNames names = file_names_for_argument(c.argument);
    EXPECT_EQ(names.data, c.data) << c.argument;
    EXPECT_EQ(names.report, c.report) << c.argument;
    EXPECT_EQ(names.kind, c.kind) << c.argument;
  }
}

// --- Whole runs ----------------------------------------------------------------

const std::string kPrompt =
    "\r\n\r\n\r\n          Digite nome do arquivo de dados (.dad):  \r\n"
    "          --------------------------------------\r\n\r\n\r\n"
    "                     Arquivo:____________";

// A study's console without the dialog: what the dialog run prints after the name.
std::string console_after_name(const std::string& expected_folder) {
  const std::string console = read_file(source(expected_folder + "/expected.console"));
  EXPECT_EQ(console.substr(0, kPrompt.size()), kPrompt);
  return console.substr(kPrompt.size());
}

testing::ProgramRun run_with(const fs::path& dir, const std::string& arguments) {
  testing::RunOptions options;
  options.arguments = arguments;
  options.close_input = true;  // a run from the command line reads nothing from the console
  return testing::run_talvore(dir, "", options);
}

// The files of a folder, less the ones the test runner makes.
std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (name != "stdin.txt" && name != "console.out" && name != "console.err") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CommandLineRun, HelpAndVersionPrintWithoutPromptingAndTouchNothing) {
  const fs::path dir = fresh_folder("cli-help");
  fs::copy_file(source("examples/modelo.dad"), dir / "modelo.dad");
  for (const char* option : {"--help", "-h", "modelo --help"}) {
    SCOPED_TRACE(option);
    const testing::ProgramRun run = run_with(dir, option);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console.rfind("Usage: talvore ", 0), 0u) << run.console;
    EXPECT_NE(run.console.find("talvore NAME..."), std::string::npos);
    EXPECT_NE(run.console.find("Exit status"), std::string::npos);
    EXPECT_EQ(run.console.find("Digite"), std::string::npos);
    EXPECT_EQ(run.diagnostics, "");
  }
  const testing::ProgramRun run = run_with(dir, "--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, "talvore " TALVORE_PROJECT_VERSION "\n");
  EXPECT_EQ(run.diagnostics, "");
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"modelo.dad"});
}

TEST(CommandLineRun, AnUnknownOptionIsAUsageErrorAndRunsNothing) {
  const fs::path dir = fresh_folder("cli-unknown");
  fs::copy_file(source("examples/modelo.dad"), dir / "modelo.dad");
  for (const char* arguments : {"-x", "modelo -x", "modelo --verbose"}) {
    SCOPED_TRACE(arguments);
    const testing::ProgramRun run = run_with(dir, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, "");
    const std::string option = std::string(arguments).substr(std::string(arguments).rfind(' ') + 1);
    EXPECT_EQ(run.diagnostics.rfind("talvore: unknown option " + option + "\nUsage: talvore ", 0), 0u)
        << run.diagnostics;
  }
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"modelo.dad"});
}

// One name, in each form a user writes it, from the folder the program starts
// in: the report goes next to the data file and both outputs are those of
// the dialog run, less the prompt.
TEST(CommandLineRun, OneNameRunsThatStudyWithoutTheDialog) {
  const struct {
    const char* name;
    const char* folder;    // where the data file is, from the starting folder
    const char* argument;  // '@' stands for the starting folder's absolute path
  } kForms[] = {
      {"plain", "", "modelo"},
      {"with-extension", "", "modelo.dad"},
      {"path", "estudos/dia", "estudos/dia/modelo"},
      {"path-with-extension", "estudos", "estudos/modelo.dad"},
      {"absolute-path", "abs", "'@/abs/modelo'"},
      {"folder-with-a-blank", "meus estudos", "'meus estudos/modelo'"},
  };
  const std::string expected_report = read_file(source("tests/examples/modelo/expected.res"));
  const std::string expected_console = console_after_name("tests/examples/modelo");
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.name);
    const fs::path dir = fresh_folder(std::string("cli-one-") + form.name);
    const fs::path study = dir / form.folder;
    fs::create_directories(study);
    fs::copy_file(source("examples/modelo.dad"), study / "modelo.dad");
    std::string argument = form.argument;
    if (argument.find('@') != std::string::npos) argument.replace(argument.find('@'), 1, dir.string());

    const testing::ProgramRun run = run_with(dir, argument);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.diagnostics, "");
    EXPECT_TRUE(run.console == expected_console) << run.console;
    EXPECT_TRUE(read_file((study / "modelo.res").string()) == expected_report) << "report differs";
    const std::string folder = form.folder[0] == '\0' ? "" : std::string(form.folder) + "/";
    std::vector<std::string> expected_files{folder + "modelo.dad", folder + "modelo.res"};
    // The folders on the way are listed too.
    for (fs::path p = fs::path(form.folder); !p.empty(); p = p.parent_path()) expected_files.push_back(p.string());
    std::sort(expected_files.begin(), expected_files.end());
    EXPECT_EQ(files_in(dir), expected_files);
  }
}

// Several names run one after the other; a missing one says so, creates
// nothing, and the next one runs; the exit status is the largest.
TEST(CommandLineRun, SeveralNamesRunInTurnAndTheLargestStatusWins) {
  const struct {
    const char* arguments;
    int status;
    std::vector<std::string> studies;  // the ones that run, in order (folders under tests/)
    std::string diagnostics;
  } kRuns[] = {
      {"modelo falta falhapq", 29, {"examples/modelo", "cases/falhapq"},
       "talvore: severe (29): file not found, unit 3, file falta.dad\n"},
      {"falhapq limite modelo", 3, {"cases/falhapq", "cases/limite", "examples/modelo"}, ""},
      {"limite.dad modelo.dad", 3, {"cases/limite", "examples/modelo"}, ""},
      {"modelo tres", 0, {"examples/modelo", "examples/tres"}, ""},
  };
  for (const auto& r : kRuns) {
    SCOPED_TRACE(r.arguments);
    const fs::path dir = fresh_folder("cli-several");
    for (const char* data : {"examples/modelo.dad", "examples/tres.dad", "tests/cases/falhapq/falhapq.dad",
                             "tests/cases/limite/limite.dad"}) {
      fs::copy_file(source(data), dir / fs::path(data).filename());
    }
    const testing::ProgramRun run = run_with(dir, r.arguments);
    EXPECT_EQ(run.status, r.status);
    EXPECT_EQ(run.diagnostics, r.diagnostics);
    std::string console;
    for (const std::string& study : r.studies) {
      const std::string name = fs::path(study).filename().string();
      console += console_after_name("tests/" + study);
      EXPECT_TRUE(read_file((dir / (name + ".res")).string()) == read_file(source("tests/" + study + "/expected.res")))
          << name << ".res differs";
    }
    EXPECT_TRUE(run.console == console) << run.console;
    EXPECT_FALSE(fs::exists(dir / "falta.res"));
  }
}

// Errors and rejected data of one study end that study, not the run.
TEST(CommandLineRun, AFailingStudyDoesNotStopTheNext) {
  const fs::path dir = fresh_folder("cli-failing");
  fs::copy_file(source("examples/modelo.dad"), dir / "modelo.dad");
  std::string cut = read_file(source("examples/modelo.dad"));
  cut.resize(cut.find('\n', cut.find('\n') + 1) + 1);  // the title and record 2
  std::ofstream(dir / "curto.dad", std::ios::binary) << cut;
  const testing::ProgramRun run = run_with(dir, "curto modelo");
  EXPECT_EQ(run.status, 24);
  EXPECT_EQ(run.diagnostics,
            "talvore: severe (24): end-of-file during read, unit 3, file curto.dad\n"
            "  at line 3, record 3: loads (load): the file has no more lines\n");
  EXPECT_TRUE(run.console == console_after_name("tests/examples/modelo"));
  EXPECT_TRUE(read_file((dir / "modelo.res").string()) == read_file(source("tests/examples/modelo/expected.res")));
}

}  // namespace
}  // namespace talvore::driver
