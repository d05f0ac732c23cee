// The console dialog, the file names and the banner, through the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/dialog.hpp"
#include "driver/typed_name.hpp"
#include "recordio/refusal.hpp"
#include "support/run_program.hpp"

namespace talvore::driver {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::read_file;
using testing::run_talvore;

// The console text up to where the name is typed, CR LF line ends included; no newline follows the
// underscores, so nothing else is written on that line before the answer.
const std::string kPrompt =
    "\r\n\r\n\r\n          Digite nome do arquivo de dados (.dad):  \r\n"
    "          --------------------------------------\r\n\r\n\r\n"
    "                     Arquivo:____________";
// Written after a typed name whose data file does not exist; the yes/no answer is read right after
// the three underscores.
const std::string kRetry =
    "\r\n\r\n\r\n\r\n Arquivo nao encontrado\r\n\r\n Deseja fornecer novo nome de arquivo? (s/n)___";

// The expected names show how they are built: the extension goes right after the base (the text
// before the first blank), and typed characters past it stay. The data extension covers one
// character more than the report's. In "meu4 run2", ".dad" plus a blank covers " run2", and the
// trailing blank is dropped, giving "meu4.dad". ".res" covers only " run", so the "2" stays:
// "meu4.res2".
TEST(FileNames, FollowTheFourteenCharacterFields) {
  struct Case {
    const char* typed;
    const char* data;
    const char* report;
  } cases[] = {
      {"caso1", "caso1.dad", "caso1.res"},
      {"abcdefghij", "abcdefghij.dad", "abcdefghij.res"},   // 10 characters: the whole extension fits
      {"", ".dad", ".res"},
      {"caso1 x", "caso1.dad", "caso1.res"},
      {"caso1 xxxxxx", "caso1.dad xx", "caso1.resxxx"},     // typed characters right of the extension stay
      {"meu4 run2", "meu4.dad", "meu4.res2"},
      {"semana_longa_7", "semana_longa_7.dad", "semana_longa_7.res"},  // longer names get the extension
      {"abcdefghijk x", "abcdefghijk.dad", "abcdefghijk.res"},
      {"dir/estudo", "dir/estudo.dad", "dir/estudo.res"},
  };
  for (const Case& c : cases) {
    FileNames names = file_names_for(c.typed);
    // The typed text is printed in quotes so that an empty name, or one with blanks, can be seen
    // in a failure message.
    EXPECT_EQ(names.data, c.data) << '"' << c.typed << '"';
    EXPECT_EQ(names.report, c.report) << '"' << c.typed << '"';
  }
}

// The typed line before any name is built from it: control bytes and lines
// longer than a file name may be are refused, the name shown with its
// control bytes escaped (a long one cut after 60 characters).
std::string holds_control(const std::string& shown, const std::string& byte) {
  // The refusal expected for a control byte: `shown` is the line with each such byte written as
  // \xNN, and `byte` is the first one found.
  return "the typed name \"" + shown + "\" holds a control character (" + byte +
         "): no file was opened; type the base name of the data file in printable characters";
}
// The refusal expected for a line over 255 characters, or one the console cut short; `shown` is
// already cut to 60 characters plus "...".
std::string too_long(const std::string& shown) {
  return "the typed name \"" + shown +
         "\" is longer than 255 characters, the longest file name the system allows: no file was opened; "
         "type a shorter name";
}
// Repeats `text` n times; used to build the 60 escaped NULs of the last case.
std::string times(int n, const std::string& text) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

// By these cases, bytes from 0x80 up (Latin-1 or UTF-8) are accepted, while bytes below 0x20 and
// 0x7f are refused. Length is checked first, and the 60-character cut counts typed characters, not
// escaped ones: 60 NULs show as 240 characters. A cut line is refused as too long even when it is
// short, like "a".
TEST(TypedName, ControlBytesAndOverlongLinesAreRefused) {
  const struct {
    const char* name;
    std::string line;
    bool cut;             ///< the console kept only the line's start
    std::string refusal;  ///< empty: accepted
  } kCases[] = {
      {"plain", "caso1", false, ""},
      {"empty", "", false, ""},
      {"with a folder and a blank", "dir/caso1 x", false, ""},
      {"Latin-1 and UTF-8 letters", "esta\xe7\xe3o ca\xc3\xa7" "a", false, ""},
      {"255 characters", std::string(255, 'a'), false, ""},
      {"NUL after the extension", std::string("m.dad\0", 6), false, holds_control("m.dad\\x00", "\\x00")},
      {"NUL after the base", std::string("m\0", 2), false, holds_control("m\\x00", "\\x00")},
      {"tab", "caso1\tx", false, holds_control("caso1\\x09x", "\\x09")},
      {"carriage return alone", "caso1\rx", false, holds_control("caso1\\x0dx", "\\x0d")},
      {"escape sequence", "\x1b[2Jcaso1", false, holds_control("\\x1b[2Jcaso1", "\\x1b")},
      {"DEL", "caso\x7f", false, holds_control("caso\\x7f", "\\x7f")},
      {"trailing blanks are not shown", "ab\x01   ", false, holds_control("ab\\x01", "\\x01")},
      {"256 characters", std::string(256, 'a'), false, too_long(std::string(60, 'a') + "...")},
      {"cut by the console", std::string(256, 'a'), true, too_long(std::string(60, 'a') + "...")},
      {"short but cut", "a", true, too_long("a")},
      // Length comes first: the rest of the line was never read.
      {"NULs without end", std::string(256, '\0'), true, too_long(times(60, "\\x00") + "...")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      // A line that is accepted returns normally, and then the case must expect no refusal; any
      // other exception type fails the test.
      check_typed_line(c.line, c.cut);
      EXPECT_EQ(c.refusal, "") << "accepted";
    } catch (const recordio::Refusal& r) {
      EXPECT_EQ(r.message, c.refusal);
    }
  }
}

// The data file's name, with its extension, must fit the system's 255
// characters: a base name of at most 251.
TEST(TypedName, FileNamesLongerThanTheSystemAllowsAreRefused) {
  // The base may be at most 251 characters because ".dad" adds 4: 251 + 4 = 255.
  const std::string kTooLong = " is longer than 255 characters, the longest file name the system allows: no file was "
                               "opened; type a base name of at most 251 characters";
  const struct {
    std::string typed;
    std::string refusal;  ///< empty: accepted
  } kCases[] = {
      {std::string(251, 'a'), ""},
      {std::string(252, 'a'), "the file name \"" + std::string(60, 'a') + "...\"" + kTooLong},
      {"d/" + std::string(251, 'a'), ""},
      {"d/" + std::string(252, 'a') + " x", "the file name \"d/" + std::string(58, 'a') + "...\"" + kTooLong},
      {"./" + std::string(200, 'b') + "/" + std::string(20, 'c'), ""},
  };
  for (const auto& c : kCases) {
    // The trace gives the length, not the name, since the names run to hundreds of letters.
    SCOPED_TRACE(c.typed.size());
    try {
      check_file_names(file_names_for(c.typed));
      EXPECT_EQ(c.refusal, "") << "accepted";
    } catch (const recordio::Refusal& r) {
      EXPECT_EQ(r.message, c.refusal);
    }
  }
}

TEST(Dialog, MissingFileAnsweredNoLeavesNoReport) {
  // Every answer other than s or S ends the run with status 0, including an empty line and an
  // unknown letter. Nothing is written after the retry question.
  for (const char* answer : {"n\n", "N\n", "\n", "x\n"}) {
    // Each answer gets its own folder, so a report left by one run cannot pass or fail another.
    fs::path dir = fresh_folder("dialog-no");
    auto run = run_talvore(dir, std::string("caso9\n") + answer);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, kPrompt + kRetry) << answer;
    EXPECT_FALSE(fs::exists(dir / "caso9.res"));
  }
}

TEST(Dialog, RetryWithSRepeatsTheWholePromptAndFindsTheFile) {
  fs::path dir = fresh_folder("dialog-retry");
  std::ofstream(dir / "caso1.dad") << "Titulo do estudo\n";
  // An upper-case S is enough to retry; caso2 does not exist and caso1 does.
  auto run = run_talvore(dir, "caso2\nS\ncaso1\n");
  // Only the start is compared because the solved study writes more to the console afterwards; a
  // second full kPrompt shows the banner lines are repeated too, not just the name field.
  EXPECT_EQ(run.console.substr(0, (kPrompt + kRetry + kPrompt).size()), kPrompt + kRetry + kPrompt);
  EXPECT_TRUE(fs::exists(dir / "caso1.res"));
  EXPECT_FALSE(fs::exists(dir / "caso2.res"));
}

TEST(Dialog, ClosedConsoleInputIsError24) {
  fs::path dir = fresh_folder("dialog-closed");
  testing::RunOptions closed;
  closed.close_input = true;
  auto run = run_talvore(dir, "", closed);
  // Input that ends before a name is typed is error 24 on standard input (unit -4); the console
  // holds only the prompt.
  EXPECT_EQ(run.status, 24);
  EXPECT_EQ(run.console, kPrompt);
  EXPECT_EQ(run.diagnostics, "talvore: severe (24): end-of-file during read, unit -4, file stdin\n");
}

TEST(Banner, TitleFramedInTheReport) {
  fs::path dir = fresh_folder("banner");
  std::ofstream(dir / "caso1.dad") << "Caso 1 - tres intervalos de 8 horas\r\n";
  run_talvore(dir, "caso1\n");
  std::string title = "Caso 1 - tres intervalos de 8 horas";
  // The data line's CR LF is not part of the title, since the padding starts right after its 35
  // characters; it is padded with blanks to 80.
  title.resize(80, ' ');
  const std::string rule(80, '-');
  // 428 is exactly the length of the expected text: 4 + 80 + 4 + 47 + 47 + 2 + 63 + 80 + 4 + 97
  // (11 blanks, 80 of title, 6 line-end bytes).
  EXPECT_EQ(read_file((dir / "caso1.res").string()).substr(0, 428),
            "\r\n\r\n" + rule + "\r\n\r\n" + std::string(38, ' ') + "TALVORE\r\n" + std::string(38, ' ') +
                "=======\r\n\r\n" + std::string(20, ' ') + "Programacao Hidrotermica de Curto Prazo\r\n\r\n" + rule +
                "\r\n\r\n" + std::string(11, ' ') + title + "\r\n\r\n\r\n");
}

TEST(Banner, EmptyDataFileIsError24WithItsPlace) {
  fs::path dir = fresh_folder("empty-data");
  std::ofstream(dir / "vazio.dad");
  auto run = run_talvore(dir, "vazio\n");
  EXPECT_EQ(run.status, 24);
  EXPECT_EQ(run.diagnostics,
            "talvore: severe (24): end-of-file during read, unit 3, file vazio.dad\n"
            "  at line 1, record 1: title: the file has no more lines\n");
  // The report exists even though the title was never read, so it is created before the data is
  // read.
  EXPECT_TRUE(fs::exists(dir / "vazio.res"));
}

}  // namespace
}  // namespace talvore::driver
