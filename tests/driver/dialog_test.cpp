// The console dialog, the file names and the banner, through the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/dialog.hpp"
#include "support/run_program.hpp"

namespace talvore::driver {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::read_file;
using testing::run_talvore;

const std::string kPrompt =
    "\r\n\r\n\r\n          Digite nome do arquivo de dados (.dad):  \r\n"
    "          --------------------------------------\r\n\r\n\r\n"
    "                     Arquivo:____________";
const std::string kRetry =
    "\r\n\r\n\r\n\r\n Arquivo nao encontrado\r\n\r\n Deseja fornecer novo nome de arquivo? (s/n)___";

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
    EXPECT_EQ(names.data, c.data) << '"' << c.typed << '"';
    EXPECT_EQ(names.report, c.report) << '"' << c.typed << '"';
  }
}

TEST(Dialog, MissingFileAnsweredNoLeavesNoReport) {
  for (const char* answer : {"n\n", "N\n", "\n", "x\n"}) {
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
  auto run = run_talvore(dir, "caso2\nS\ncaso1\n");
  EXPECT_EQ(run.console.substr(0, (kPrompt + kRetry + kPrompt).size()), kPrompt + kRetry + kPrompt);
  EXPECT_TRUE(fs::exists(dir / "caso1.res"));
  EXPECT_FALSE(fs::exists(dir / "caso2.res"));
}

TEST(Dialog, ClosedConsoleInputIsError24) {
  fs::path dir = fresh_folder("dialog-closed");
  testing::RunOptions closed;
  closed.close_input = true;
  auto run = run_talvore(dir, "", closed);
  EXPECT_EQ(run.status, 24);
  EXPECT_EQ(run.console, kPrompt);
  EXPECT_EQ(run.diagnostics, "talvore: severe (24): end-of-file during read, unit -4, file stdin\n");
}

TEST(Banner, TitleFramedInTheReport) {
  fs::path dir = fresh_folder("banner");
  std::ofstream(dir / "caso1.dad") << "Caso 1 - tres intervalos de 8 horas\r\n";
  run_talvore(dir, "caso1\n");
  std::string title = "Caso 1 - tres intervalos de 8 horas";
  title.resize(80, ' ');
  const std::string rule(80, '-');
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
  EXPECT_TRUE(fs::exists(dir / "vazio.res"));
}

}  // namespace
}  // namespace talvore::driver
