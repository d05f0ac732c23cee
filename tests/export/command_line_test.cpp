// The command line of talvore-export and where each study's files go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/command_line.hpp"
#include "export/export_study.hpp"
#include "export_support.hpp"

namespace talvore::exports {
namespace {

// With no format option all three are made; naming any format makes only those named. Options may
// follow names, "-o" takes the next argument, "--" makes every later argument a name, and a lone
// "-" is a name.
TEST(CommandLine, OptionsAndNames) {
  const struct {
    std::vector<std::string> arguments;
    bool csv, json, html;
    std::string folder;
    std::vector<std::string> names;
  } kCases[] = {
      {{"semana"}, true, true, true, "", {"semana"}},
      {{"--csv", "a", "b"}, true, false, false, "", {"a", "b"}},
      {{"a", "--html", "--json"}, false, true, true, "", {"a"}},
      {{"-o", "out", "a"}, true, true, true, "out", {"a"}},
      {{"a", "-o", "out", "b"}, true, true, true, "out", {"a", "b"}},
      {{"--", "--csv", "-o"}, true, true, true, "", {"--csv", "-o"}},
      {{"-"}, true, true, true, "", {"-"}},
  };
  for (const auto& c : kCases) {
    const Options o = parse_command_line(c.arguments);
    EXPECT_EQ(o.csv, c.csv);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.html, c.html);
    EXPECT_EQ(o.output_folder, c.folder);
    EXPECT_EQ(o.names, c.names);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
  }
  EXPECT_TRUE(parse_command_line({"--help"}).help);
  // -h sets help even when a study is named.
  EXPECT_TRUE(parse_command_line({"-h", "a"}).help);
}

// --help and --version need no study, and the first of them decides, as for talvore.
TEST(CommandLine, HelpOrVersion) {
  const struct {
    std::vector<std::string> arguments;
    bool help, version;
  } kCases[] = {
      {{"--version"}, false, true},      {{"a", "--version"}, false, true}, {{"--version", "-h"}, false, true},
      {{"--help", "--version"}, true, false}, {{"-h"}, true, false},
  };
  for (const auto& c : kCases) {
    const Options o = parse_command_line(c.arguments);
    EXPECT_EQ(o.help, c.help) << c.arguments.front();
    EXPECT_EQ(o.version, c.version) << c.arguments.front();
  }
}

// The program prints its name and the project's version, as talvore does, and
// solves nothing.
TEST(CommandLineRun, VersionPrintsTheProjectsVersion) {
  const std::filesystem::path dir = testing::fresh_folder("export-version");
  std::filesystem::copy_file(testing::source("examples/modelo.dad"), dir / "modelo.dad");
  const testing::ProgramRun run = testing::run_export(dir, "--version modelo");
  EXPECT_EQ(run.status, 0);
  // The version macro is joined to the literal at compile time, so the expected line is exactly
  // name, blank, version, newline.
  EXPECT_EQ(run.console, "talvore-export " TALVORE_PROJECT_VERSION "\n");
  EXPECT_EQ(run.diagnostics, "");
  // No CSV for modelo shows the study named after --version was not solved.
  EXPECT_FALSE(std::filesystem::exists(dir / "modelo.csv"));
}

TEST(CommandLine, WhatCannotRun) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } kCases[] = {
      {{}, "no study named"},
      {{"--json"}, "no study named"},
      {{"-o"}, "-o needs a folder"},
      {{"a", "-o", ""}, "-o needs a folder"},
      {{"-x", "a"}, "unknown option -x"},
      {{"--csv=1", "a"}, "unknown option --csv=1"},
  };
  for (const auto& c : kCases) {
    try {
      parse_command_line(c.arguments);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& e) {
      EXPECT_EQ(e.message, c.message);
    }
  }
}

TEST(StudyPaths, DataBesideTheNameAndExportsInTheFolder) {
  const struct {
    // Only a lower-case ".dad" at the end is removed, and only once. Data is always the name plus
    // ".dad". Output is the name itself unless a folder is given; then it is that folder plus the
    // name's last part, so "run/semana" with "out" becomes "out/semana".
    std::string typed, folder, name, data, output;
  } kCases[] = {
      {"semana", "", "semana", "semana.dad", "semana"},
      {"semana.dad", "", "semana", "semana.dad", "semana"},
      {"run/semana.dad", "", "run/semana", "run/semana.dad", "run/semana"},
      {"run/semana", "out", "run/semana", "run/semana.dad", "out/semana"},
      {"semana.dad.dad", "", "semana.dad", "semana.dad.dad", "semana.dad"},
      {"semana.DAD", "", "semana.DAD", "semana.DAD.dad", "semana.DAD"},
      {".dad", "", "", ".dad", ""},
  };
  for (const auto& c : kCases) {
    const StudyPaths p = study_paths(c.typed, c.folder);
    EXPECT_EQ(p.name, c.name) << c.typed;
    EXPECT_EQ(p.data, c.data) << c.typed;
    EXPECT_EQ(p.output, c.output) << c.typed;
  }
}

}  // namespace
}  // namespace talvore::exports
