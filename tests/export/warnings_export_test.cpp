// Why a study failed, in every output: the data check's findings in the run
// record (each with its field, value, range and reason), in the page's
// headline and warnings table and in the summary line, all made from the
// finding whose line went to standard error; a study that then fails names
// them as its likely cause. Studies are examples/modelo.dad with one line
// replaced (see tests/model/whole_run_test.cpp for the ranges worked by hand).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "export_support.hpp"
#include "reliability/timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::read_file;

struct WarnedStudy {
  const char* name;
  int line;
  const char* text;  ///< the line that replaces it
  int status;
  const char* kind;  ///< of the first warning
  const char* field;
  double value;
  double from, to;  ///< its range; NaN for an open end, both NaN for none
  int interval;     ///< 0: none
  int record;
  std::size_t warnings;
};

constexpr double kOpen = std::nan("");

const WarnedStudy kStudies[] = {
    {"WaterAboveTheRange", 8, "       0.5      0.01       0.0     250.0      80.0", 2, "water_target_out_of_reach", "vtot",
     80, 13.0417, 64.6255, 0, 8, 1},
    {"LoadBeyondBothUnits", 3, "     200.0     600.0", 2, "load_cannot_be_met", "load(2)", 600, 18.78, 530.25, 2, 3, 1},
    {"ThermalLimitsCross", 7, "     100.0      10.0      0.02     300.0      20.0", 2, "limits_cross", "ptmin", 300, kOpen,
     20, 0, 7, 1},
    // The issue's own slip: the run converges, at a fifth of the cost.
    {"CostWithoutItsPoint", 7, "     100.0        20      0.02      20.0     300.0", 0, "implied_decimals", "c1", 0.002,
     kOpen, kOpen, 0, 7, 1},
    {"EpsextNegative", 5, "        20   -0.0001       1.0", 3, "epsext_not_positive", "epsext", -0.0001, 0, kOpen, 0, 5,
     1},
    // The comma ends the field: "150" read as 0.015 MW, then the load it makes.
    {"DecimalComma", 3, "     150,0     300.0", 2, "implied_decimals", "load(1)", 0.015, kOpen, kOpen, 0, 3, 2},
};

std::string html_escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '"') out += "&quot;";
    else if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

void expect_near_or_open(const Json& value, double want, const char* what) {
  if (std::isnan(want)) {
    EXPECT_TRUE(value.is_null()) << what << " " << value;
  } else {
    ASSERT_TRUE(value.is_number()) << what;
    EXPECT_NEAR(value.get<double>(), want, 5e-6 * std::fabs(want) + 1e-12) << what;
  }
}

class WarnedExport : public ::testing::TestWithParam<WarnedStudy> {};

TEST_P(WarnedExport, EveryOutputNamesTheFindingsOfStandardError) {
  const WarnedStudy& c = GetParam();
  const fs::path dir = testing::fresh_folder(std::string("warned-") + c.name);
  std::istringstream modelo(read_file(testing::source("examples/modelo.dad")));
  std::string data;
  int number = 0;
  for (std::string line; std::getline(modelo, line);) data += (++number == c.line ? std::string(c.text) : line) + "\n";
  testing::write_bytes(dir / "m.dad", data);

  const testing::ProgramRun run = testing::run_export(dir, "m");
  ASSERT_EQ(run.status, c.status) << run.diagnostics;
  const Json record = Json::parse(read_file((dir / "m.json").string()));
  const std::string page = read_file((dir / "m.html").string());

  // The record's warnings are standard error's lines, in order.
  const Json& warnings = record["warnings"];
  ASSERT_EQ(warnings.size(), c.warnings);
  std::string lines;
  for (const Json& w : warnings) lines += "talvore: warning: " + w["message"].get<std::string>() + ", file m.dad\n";
  if (c.status != 0)
    lines += std::string("talvore: warning: the run ended without a schedule: the ") +
             (c.warnings > 1 ? "warnings above are" : "warning above is") + " its likely cause, file m.dad\n";
  EXPECT_EQ(run.diagnostics, lines);

  // The first one, field by field.
  const Json& first = warnings[0];
  EXPECT_EQ(first["kind"], c.kind);
  EXPECT_EQ(first["field"], c.field);
  EXPECT_NEAR(first["value"].get<double>(), c.value, 1e-12 * std::fabs(c.value));
  if (std::isnan(c.from) && std::isnan(c.to)) {
    EXPECT_TRUE(first["range"].is_null());
  } else {
    expect_near_or_open(first["range"]["from"], c.from, "from");
    expect_near_or_open(first["range"]["to"], c.to, "to");
  }
  EXPECT_EQ(first["interval"].is_null(), c.interval == 0);
  if (c.interval != 0) {
    EXPECT_EQ(first["interval"], c.interval);
  }
  EXPECT_EQ(first["record"], c.record);
  EXPECT_FALSE(first["reason"].get<std::string>().empty());

  // The same words in the summary, the page's headline and its table.
  const std::string message = first["message"];
  const std::string words = c.warnings == 1 ? "the data check's warning: " + message
                                            : "the data check's " + std::to_string(c.warnings) +
                                                  " warnings, the first: " + message;
  EXPECT_NE(page.find("<table id=\"warnings\">"), std::string::npos);
  for (const Json& w : warnings) EXPECT_NE(page.find(html_escaped(w["message"])), std::string::npos);
  if (c.status == 0) {
    EXPECT_TRUE(record["likely_cause"].is_null());
    EXPECT_NE(run.console.find("; " + words + "; wrote m.csv m.json m.html\n"), std::string::npos) << run.console;
    EXPECT_NE(page.find("<strong id=\"warned\">Check the data first: " + html_escaped(words) + ".</strong>"),
              std::string::npos);
  } else {
    EXPECT_EQ(record["likely_cause"], words);
    EXPECT_NE(run.console.find(" (no schedule, no CSV); likely cause, " + words + "; wrote m.json m.html\n"),
              std::string::npos)
        << run.console;
    EXPECT_NE(page.find("<strong id=\"likely-cause\">Likely cause, " + html_escaped(words) + ".</strong>"),
              std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Modelo, WarnedExport, ::testing::ValuesIn(kStudies),
                         [](const ::testing::TestParamInfo<WarnedStudy>& info) { return std::string(info.param.name); });

// The implied decimals' warning in the record: what was written, what was meant, where.
TEST(WarnedExport, ARealWithoutItsPointSaysWhatWasWrittenAndMeant) {
  const fs::path dir = testing::fresh_folder("warned-written");
  std::string data = read_file(testing::source("examples/modelo.dad"));
  data.replace(data.find("     100.0      10.0"), 20, "     100.0        20");
  testing::write_bytes(dir / "m.dad", data);
  ASSERT_EQ(testing::run_export(dir, "m --json").status, 0);
  const Json w = Json::parse(read_file((dir / "m.json").string()))["warnings"][0];
  EXPECT_EQ(w["written"], "20");
  EXPECT_EQ(w["meant"], 20.0);
  EXPECT_EQ(w["value"], 0.002);
  EXPECT_EQ(w["line"], 7);
  EXPECT_EQ(w["columns"], Json::array({11, 20}));
  EXPECT_EQ(w["message"], "c1 written \"20\" without a decimal point reads 0.002 (4 implied decimals): write \"20.\" if 20 "
                          "is meant, line 7, columns 11-20, record 7");
}

// No finding: an empty list, no likely cause, the page says the check found nothing.
TEST(WarnedExport, ASoundStudyHasNoWarnings) {
  const fs::path dir = testing::fresh_folder("warned-none");
  fs::copy_file(testing::source("tests/cases/limite/limite.dad"), dir / "limite.dad");
  const testing::ProgramRun run = testing::run_export(dir, "limite");
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.diagnostics, "");
  const Json record = Json::parse(read_file((dir / "limite.json").string()));
  EXPECT_EQ(record["warnings"], Json::array());
  EXPECT_TRUE(record["likely_cause"].is_null());
  EXPECT_NE(read_file((dir / "limite.html").string()).find("None: the data check found nothing to warn about."),
            std::string::npos);
}

}  // namespace
}  // namespace talvore
