// The planner's summary (NAME.txt) and the CSV for spreadsheets that read a
// decimal comma: the summary byte for byte on two studies (files checked by
// hand against talvore's report and the data), and on every study plain
// ASCII with LF line ends, at most 100 columns, its table the CSV's numbers
// rounded; the decimal-comma CSV read back to the plain CSV's doubles; each
// form replaces the other as an earlier export of its kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "export/text_encoding.hpp"
#include "export_support.hpp"
#include "reliability/timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// tests/export/expected/NAME.txt: semana converged; alvo80 stopped, its water
// target out of reach (the range worked by hand in tests/model/whole_run_test.cpp),
// its last iterate the data file's xext times pbase.
TEST(TextReport, IsTheCheckedFileByteForByte) {
  const struct {
    const char* name;
    const char* data;
    int status;
  } kCases[] = {{"semana", "examples/semana.dad", 0}, {"alvo80", "tests/export/data/alvo80.dad", 2}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = testing::fresh_folder(std::string("text-") + c.name);
    fs::copy_file(testing::source(c.data), dir / (std::string(c.name) + ".dad"));
    const testing::ProgramRun run = testing::run_export(dir, std::string("--text ") + c.name);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.console.find("; wrote " + std::string(c.name) + ".txt\n"), std::string::npos) << run.console;
    const std::string expected = replaced(read_file(testing::source(std::string("tests/export/expected/") + c.name + ".txt")),
                                          "@VERSION@", TALVORE_PROJECT_VERSION);
    EXPECT_EQ(read_file((dir / (std::string(c.name) + ".txt")).string()), expected);
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every study: the report's form, and each schedule row the CSV's row rounded.
TEST(TextReport, PlainAsciiNarrowAndTheCsvsNumbers) {
  std::vector<testing::ExportStudy> studies = testing::export_studies();
  studies.push_back({"dia24", "examples/dia24.dad", ""});
  studies.push_back({"semana168", "examples/semana168.dad", ""});
  for (const testing::ExportStudy& s : studies) {
    SCOPED_TRACE(s.data);
    const fs::path dir = testing::fresh_folder(std::string("text-all-") + s.name);
    fs::copy_file(testing::source(s.data), dir / (std::string(s.name) + ".dad"));
    testing::run_export(dir, std::string("--text --csv ") + s.name);
    const std::string text = read_file((dir / (std::string(s.name) + ".txt")).string());
    EXPECT_EQ(text.rfind("TALVORE results, written by talvore-export ", 0), 0u);
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }));
    EXPECT_TRUE(text.ends_with("\n"));
    const std::vector<std::string> lines = lines_of(text);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 100u) << line;
    const bool converged = fs::exists(dir / (std::string(s.name) + ".csv"));
    EXPECT_EQ(text.find("\nSchedule (") != std::string::npos, converged);
    EXPECT_EQ(text.find("\nLast iterate: the point the run stopped at, not a solution\n") != std::string::npos, !converged);
    if (!converged) continue;
    // The rows: interval, hours, load, thermal, hydro, losses, turbined, price, binding limits.
    const testing::Csv csv = testing::read_csv(read_file((dir / (std::string(s.name) + ".csv")).string()));
    std::size_t row = 0;
    const auto table = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Schedule ("); });
    ASSERT_NE(table, lines.end());
    for (auto it = table + 3; it != lines.end() && !it->empty(); ++it) {
      if (it->starts_with("  Day ")) continue;
      std::istringstream cells(*it);
      int interval = 0;
      std::string hours;
      double load = 0, thermal = 0, hydro = 0, losses = 0, turbined = 0, price = 0;
      cells >> interval >> hours >> load >> thermal >> hydro >> losses >> turbined >> price;
      ASSERT_TRUE(cells) << *it;
      ASSERT_LT(row, csv.rows.size());
      EXPECT_EQ(interval, static_cast<int>(row + 1));
      // Each within half a unit of its last printed decimal (1 for MW, 2 for losses, Hm3 and prices).
      EXPECT_NEAR(thermal, csv.at(row, "thermal_MW"), 0.05 + 1e-9) << *it;
      EXPECT_NEAR(hydro, csv.at(row, "hydro_MW"), 0.05 + 1e-9) << *it;
      EXPECT_NEAR(load, csv.at(row, "load_MW"), 0.05 + 1e-9) << *it;
      EXPECT_NEAR(losses, csv.at(row, "losses_MW"), 0.005 + 1e-9) << *it;
      EXPECT_NEAR(turbined, csv.at(row, "turbined_Hm3"), 0.005 + 1e-9) << *it;
      EXPECT_NEAR(price, csv.at(row, "price_$_per_MWh"), 0.005 + 1e-9) << *it;
      std::string limits;
      std::getline(cells >> std::ws, limits);
      EXPECT_EQ(limits.find("thermal min") != std::string::npos, csv.at(row, "thermal_min_binds") == 1) << *it;
      EXPECT_EQ(limits.find("hydro max") != std::string::npos, csv.at(row, "hydro_max_binds") == 1) << *it;
      EXPECT_EQ(limits.find("hydro min") != std::string::npos, csv.at(row, "hydro_min_binds") == 1) << *it;
      EXPECT_EQ(limits.find("thermal max") != std::string::npos, csv.at(row, "thermal_max_binds") == 1) << *it;
      ++row;
    }
    EXPECT_EQ(row, csv.rows.size());
  }
}

TEST(TextReport, TitlesInAsciiWithoutTheirAccents) {
  EXPECT_EQ(exports::as_ascii("Programa\xE7\xE3o hidrot\xE9rmica"), "Programacao hidrotermica");      // Latin-1
  EXPECT_EQ(exports::as_ascii("Programa\xC3\xA7\xC3\xA3o"), "Programacao");                         // UTF-8
  EXPECT_EQ(exports::as_ascii("tab\there, bell\x07, \xE2\x82\xAC"), "tab here, bell?, ?");  // euro sign
}

// The decimal-comma CSV: ';' between fields, ',' in the numbers, the header
// saying so; read back, every field is the plain CSV's, bit for bit.
TEST(DecimalCommaCsv, ReadsBackToThePlainCsv) {
  for (const char* name : {"dia6", "semana", "um"}) {
    SCOPED_TRACE(name);
    const fs::path plain = testing::fresh_folder(std::string("csv-plain-") + name);
    const fs::path comma = testing::fresh_folder(std::string("csv-comma-") + name);
    for (const fs::path& dir : {plain, comma}) fs::copy_file(testing::source(std::string("examples/") + name + ".dad"), dir / (std::string(name) + ".dad"));
    ASSERT_EQ(testing::run_export(plain, std::string("--csv ") + name).status, 0);
    ASSERT_EQ(testing::run_export(comma, std::string("--csv --decimal-comma ") + name).status, 0);
    const std::string a = read_file((plain / (std::string(name) + ".csv")).string());
    const std::string b = read_file((comma / (std::string(name) + ".csv")).string());
    EXPECT_EQ(b.rfind("interval (decimal comma);duration_h;load_MW;", 0), 0u);
    EXPECT_EQ(b.find('.'), std::string::npos) << "no decimal point anywhere";
    const std::vector<std::string> plain_lines = lines_of(a), comma_lines = lines_of(b);
    ASSERT_EQ(plain_lines.size(), comma_lines.size());
    for (std::size_t l = 1; l < plain_lines.size(); ++l) {
      const std::vector<std::string> x = testing::split(plain_lines[l], ','), y = testing::split(comma_lines[l], ';');
      ASSERT_EQ(x.size(), y.size());
      for (std::size_t f = 0; f < x.size(); ++f) {
        std::string field = y[f];
        std::replace(field.begin(), field.end(), ',', '.');
        EXPECT_EQ(testing::number(field), testing::number(x[f])) << y[f];
      }
    }
    // The header's names are the plain CSV's but the first.
    std::vector<std::string> names = testing::split(comma_lines[0], ';');
    names[0] = "interval";
    EXPECT_EQ(names, testing::split(plain_lines[0], ','));
  }
}

// Either form of the CSV is an earlier export of its kind: the other replaces it without --force.
TEST(DecimalCommaCsv, EachFormReplacesTheOther) {
  const fs::path dir = testing::fresh_folder("csv-forms");
  fs::copy_file(testing::source("examples/tres.dad"), dir / "tres.dad");
  ASSERT_EQ(testing::run_export(dir, "--csv tres").status, 0);
  ASSERT_EQ(testing::run_export(dir, "--csv --decimal-comma tres").status, 0);
  EXPECT_EQ(read_file((dir / "tres.csv").string()).rfind("interval (decimal comma);", 0), 0u);
  ASSERT_EQ(testing::run_export(dir, "--csv tres").status, 0);
  EXPECT_EQ(read_file((dir / "tres.csv").string()).rfind("interval,", 0), 0u);
  // A text report of its own marker is replaced; any other file of its name is not.
  ASSERT_EQ(testing::run_export(dir, "--text tres").status, 0);
  ASSERT_EQ(testing::run_export(dir, "--text tres").status, 0);
  testing::write_bytes(dir / "tres.txt", "my notes\n");
  const testing::ProgramRun refused = testing::run_export(dir, "--text tres");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.diagnostics.find("tres.txt is not a text report written by talvore-export"), std::string::npos)
      << refused.diagnostics;
  EXPECT_EQ(read_file((dir / "tres.txt").string()), "my notes\n");
}

}  // namespace
}  // namespace talvore
