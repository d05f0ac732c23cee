// The study writer's parts: exact 10-column fields, the description format,
// the water range and the refusals, and the file it never overwrites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "studywriter/description.hpp"
#include "studywriter/feasibility.hpp"
#include "recordio/interruption.hpp"
#include "studywriter/fields.hpp"
#include "studywriter/tool_run.hpp"
#include "support/run_program.hpp"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;
using namespace studywriter;

// --- Fields ------------------------------------------------------------------

struct ExactCase {
  // The double handed to exact_real, so the same bits must come back when its text is read again.
  double value;
  const char* text;  ///< nullptr: refused
};

class ExactReal : public ::testing::TestWithParam<ExactCase> {};

// The shortest decimal that reads back as the value, fixed where it fits,
// always with a point; refused when 10 columns cannot hold it.
TEST_P(ExactReal, ReadsBackAsTheValue) {
  const ExactCase& c = GetParam();
  // A null text marks a value that must be refused; the test returns there and checks no text.
  if (c.text == nullptr) {
    EXPECT_THROW(exact_real(c.value, "x"), StudyRefused);
    return;
  }
  const std::string text = exact_real(c.value, "x");
  EXPECT_EQ(text, c.text);
  EXPECT_LE(text.size(), 10u);
  // Every accepted text holds a point, even in exponent form, as "1.E-12" shows.
  EXPECT_NE(text.find('.'), std::string::npos);
  // The read-back is compared exactly, not within a tolerance: "0.00000025" must give back 2.5e-7
  // to the last bit.
  EXPECT_EQ(std::stod(text), c.value);
}

// Fixed form is used while it fits: 2.5e-7 is "0.00000025", exactly 10 columns. 2.5e-8 fixed would
// take 11 columns, so it goes to exponent form "2.5E-08". Likewise 1e-9 becomes "1.E-09", with a
// two-digit exponent. Negative zero is written "0.0" with no sign.
INSTANTIATE_TEST_SUITE_P(Table, ExactReal,
                         ::testing::Values(ExactCase{45.3, "45.3"}, ExactCase{100.0, "100.0"},
                                           ExactCase{0.0001, "0.0001"}, ExactCase{-0.0002, "-0.0002"},
                                           ExactCase{1e-12, "1.E-12"}, ExactCase{1e-9, "1.E-09"},
                                           ExactCase{2.5e-7, "0.00000025"}, ExactCase{2.5e-8, "2.5E-08"}, ExactCase{1000000.0, "1000000.0"},
                                           ExactCase{0.0, "0.0"}, ExactCase{-0.0, "0.0"},
                                           // 0.1 + 0.2 and 1/3 need 16 or 17 digits
                                           ExactCase{0.1 + 0.2, nullptr}, ExactCase{1.0 / 3.0, nullptr},
                                           ExactCase{NAN, nullptr}));

TEST(ExactRealWidth, TooWideIsRefused) {
  // 123456789.0 is 11 characters fixed and 14 with an exponent.
  EXPECT_THROW(exact_real(123456789.0, "vtot"), StudyRefused);
}

struct RoundedCase {
  double value;
  const char* text;
};

class RoundedReal : public ::testing::TestWithParam<RoundedCase> {};

// Six decimals, fewer when 10 columns need it, trailing zeros dropped.
TEST_P(RoundedReal, FitsTenColumns) {
  // Each case goes through rounded_real, with "x" as the name; the table's text is compared whole.
  EXPECT_EQ(rounded_real(GetParam().value, "x"), GetParam().text);
}

// -1234.5678912 at six decimals would be "-1234.567891", 12 characters, so only four are kept:
// "-1234.5679" is 10. 123.456789 fills the 10 columns exactly. -1e-9 rounds to zero and loses its
// sign. 2.0 keeps one zero after the point.
INSTANTIATE_TEST_SUITE_P(Table, RoundedReal,
                         ::testing::Values(RoundedCase{1.5, "1.5"}, RoundedCase{2.0 / 3.0, "0.666667"},
                                           RoundedCase{-2.0 / 3.0, "-0.666667"}, RoundedCase{2.0, "2.0"},
                                           RoundedCase{123.456789, "123.456789"},
                                           RoundedCase{-1234.5678912, "-1234.5679"},
                                           RoundedCase{-1e-9, "0.0"}));

// --- The description -----------------------------------------------------------

// The template study of the guide (examples/modelo.dad) as a description.
const char* const kTemplate =
    "# the template: two intervals of 12 h\n"
    "title = Modelo - dois intervalos de 12 horas\n"
    "pbase = 100\n"
    "c0 = 100.0\nc1 = 10.0\nqqq = 0.02\nptmin = 20.0\nptmax = 300.0\n"
    "a0 = 0.5\na1 = 0.01\nphmin = 0.0\nphmax = 250.0\nvtot = 45.0\n"
    "zeta_0 = 1.0\nzeta_t = 0.01   # per MW\nzeta_h = 0.02\ngamma_t = 1e-4\ngamma_h = 0.0002\n"
    "intervals:\n"
    "12.0 200.0\n"
    "12, 300   # a comma also separates\n";

// Besides the plain lines, the template has a trailing "# per MW" comment, the exponent form 1e-4
// (read as 0.0001) and a comma between duration and load.
TEST(Description, ReadsEveryValue) {
  const StudyDescription s = parse_description(kTemplate, "modelo.txt");
  EXPECT_EQ(s.title, "Modelo - dois intervalos de 12 horas");
  EXPECT_EQ(s.dur, (std::vector<double>{12.0, 12.0}));
  EXPECT_EQ(s.load, (std::vector<double>{200.0, 300.0}));
  EXPECT_EQ(s.pbase, 100.0);
  EXPECT_EQ(s.c0, 100.0);
  EXPECT_EQ(s.c1, 10.0);
  EXPECT_EQ(s.qqq, 0.02);
  EXPECT_EQ(s.ptmin, 20.0);
  EXPECT_EQ(s.ptmax, 300.0);
  EXPECT_EQ(s.a0, 0.5);
  EXPECT_EQ(s.a1, 0.01);
  EXPECT_EQ(s.phmin, 0.0);
  EXPECT_EQ(s.phmax, 250.0);
  EXPECT_EQ(s.vtot, 45.0);
  EXPECT_EQ(s.zeta_0, 1.0);
  EXPECT_EQ(s.zeta_t, 0.01);
  EXPECT_EQ(s.zeta_h, 0.02);
  EXPECT_EQ(s.gamma_t, 0.0001);
  EXPECT_EQ(s.gamma_h, 0.0002);
  // The template gives no settings, and settings left out test false.
  EXPECT_FALSE(s.settings.maxit);
  EXPECT_FALSE(s.settings.mu0);
}

TEST(Description, SettingsMayBeGiven) {
  // The three settings go in ahead of the template, so every template line moves down by three.
  const std::string text = std::string(kTemplate).insert(0, "maxit = 80\nmu0 = 10.0\niprint = 1\n");
  const StudyDescription s = parse_description(text, "modelo.txt");
  EXPECT_EQ(s.settings.maxit, 80);
  EXPECT_EQ(s.settings.mu0, 10.0);
  EXPECT_EQ(s.settings.iprint, 1);
}

TEST(Description, IntervalsFromACsvFile) {
  const fs::path dir = fresh_folder("description-csv");
  // The CSV has a header line and CRLF line ends. The description's path puts it in dir, and the
  // bare name cargas.csv is expected to be found there.
  std::ofstream(dir / "cargas.csv") << "duration_h,load_MW\r\n12.0,200.0\r\n12.0,300.0\r\n";
  std::string text = kTemplate;
  // Everything from "intervals:" on is cut, dropping the inline intervals in favour of the CSV
  // name.
  text = text.substr(0, text.find("intervals:")) + "intervals = cargas.csv\n";
  const StudyDescription s = parse_description(text, dir / "modelo.txt");
  EXPECT_EQ(s.dur, (std::vector<double>{12.0, 12.0}));
  EXPECT_EQ(s.load, (std::vector<double>{200.0, 300.0}));
}

struct BadDescription {
  const char* name;
  std::string text;
  const char* message;  ///< the start of the refusal
};

class DescriptionRefused : public ::testing::TestWithParam<BadDescription> {};

// Only the start of the refusal is compared, since a message may go on past the part the table
// gives.
TEST_P(DescriptionRefused, SaysWhereAndWhy) {
  try {
    parse_description(GetParam().text, "d.txt");
    ADD_FAILURE() << "not refused";
  } catch (const StudyRefused& e) {
    // The first characters of what() are taken, as many as the expected message has, and compared
    // with it.
    EXPECT_EQ(std::string(e.what()).substr(0, std::string(GetParam().message).size()), GetParam().message) << e.what();
  }
}

// The first occurrence of what in the template is replaced. If what is absent, find gives npos and
// std::string::replace throws std::out_of_range.
std::string replaced(const std::string& what, const std::string& by) {
  std::string t = kTemplate;
  return t.replace(t.find(what), what.size(), by);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptionRefused,
    ::testing::Values(
        BadDescription{"UnknownName", replaced("qqq = 0.02", "qq = 0.02"), "d.txt:6: unknown name \"qq\""},
        BadDescription{"Twice", replaced("c1 = 10.0", "c0 = 10.0"), "d.txt:5: c0 is given twice"},
        BadDescription{"Missing", replaced("vtot = 45.0\n", ""), "d.txt: vtot is missing"},
        BadDescription{"NotANumber", replaced("ptmax = 300.0", "ptmax = 3OO.0"), "d.txt:8: ptmax is not a number: \"3OO.0\""},
        BadDescription{"Infinite", replaced("ptmax = 300.0", "ptmax = inf"), "d.txt:8: ptmax is not a number"},
        BadDescription{"IntegerSetting", std::string("maxit = 60.5\n") + kTemplate, "d.txt:1: maxit is not an integer"},
        BadDescription{"NoEquals", replaced("a0 = 0.5", "a0 0.5"), "d.txt:9: expected `name = value`"},
        BadDescription{"ThreeNumbers", replaced("12.0 200.0", "12.0 200.0 5"), "d.txt:20: an interval is two numbers"},
        BadDescription{"BadLoad", replaced("12.0 200.0", "12.0 2OO"), "d.txt:20: not a number"},
        BadDescription{"LongTitle", replaced("Modelo", std::string(80, 'M')), "d.txt:2: the title has 110 characters"},
        BadDescription{"NoIntervals", replaced("intervals:\n12.0 200.0\n12, 300   # a comma also separates\n", ""),
                       "d.txt: the intervals are missing"}),
    [](const ::testing::TestParamInfo<BadDescription>& info) { return std::string(info.param.name); });

// A first line that is already data, with no header, is refused.
TEST(Description, CsvWithoutItsHeaderIsRefused) {
  StudyDescription s;
  EXPECT_THROW(parse_intervals_csv("12.0,200.0\n", "c.csv", s), StudyRefused);
}

// --- What the units can do -------------------------------------------------------

StudyDescription lossless_template() {
  // All five loss coefficients are zeroed, so each interval only needs pt + ph = load.
  StudyDescription s = parse_description(kTemplate, "modelo.txt");
  s.zeta_0 = s.zeta_t = s.zeta_h = s.gamma_t = s.gamma_h = 0;
  return s;
}

// Without losses the hydro range of an interval is [max(phmin, load - ptmax),
// min(phmax, load - ptmin)]: [0, 180] MW at 200 MW and [0, 250] at 300 MW.
// Volumes 12 (0.5 + 0.01 ph) per interval: at phmin 6 + 6 = 12 Hm3, at phmax
// 36 + 36 = 72; reachable from 6 + 6 = 12 to 27.6 + 36 = 63.6.
TEST(WaterRange, LosslessTemplateByHand) {
  const WaterRange r = water_range(lossless_template());
  EXPECT_DOUBLE_EQ(r.at_phmin, 12.0);
  EXPECT_DOUBLE_EQ(r.at_phmax, 72.0);
  EXPECT_EQ(r.ph_low, (std::vector<double>{0.0, 0.0}));
  EXPECT_DOUBLE_EQ(r.ph_high[0], 180.0);
  EXPECT_DOUBLE_EQ(r.ph_high[1], 250.0);
  // Here low equals at_phmin, because load - ptmax is -100 and 0 MW. Neither is above phmin 0, so
  // each ph_low is phmin.
  EXPECT_DOUBLE_EQ(r.low, 12.0);
  EXPECT_DOUBLE_EQ(r.high, 63.6);
}

// With losses 0.02 ph + 0.0001 ph^2 on the hydro side alone, 100 MW net takes
// ph = 200 / (0.98 + sqrt(0.9604 - 0.04)) = 103.1249... MW: 0.98 ph - 0.0001 ph^2 = 100.
TEST(WaterRange, BalanceSolvedOnTheRisingSide) {
  StudyDescription s = lossless_template();
  s.zeta_h = 0.02;
  s.gamma_h = 0.0002;
  s.load = {200.0, 300.0};
  // The smaller root of 0.0001 ph^2 - 0.98 ph + 100 = 0 is the one expected. The test writes it as
  // 200 / (0.98 + sqrt(0.9204)), a form that avoids subtracting two near-equal numbers. At ph ≈
  // 103.12 the slope 0.98 - 0.0002 ph is still positive.
  const double ph = hydro_for_balance(s, 1, 100.0);
  EXPECT_NEAR(ph, 200.0 / (0.98 + std::sqrt(0.9204)), 1e-12);
  EXPECT_NEAR(0.98 * ph - 0.0001 * ph * ph, 100.0, 1e-10);
  EXPECT_NEAR(thermal_for_balance(s, 1, ph), 100.0, 1e-10);
}

struct RefusedStudy {
  const char* name;
  // The change is applied to a fresh lossless template before the range is checked.
  void (*change)(StudyDescription&);
  const char* message;
};

class StudyRefusedByTheWriter : public ::testing::TestWithParam<RefusedStudy> {};

TEST_P(StudyRefusedByTheWriter, WithTheNumbers) {
  StudyDescription s = lossless_template();
  GetParam().change(s);
  try {
    check_water_target(s, water_range(s));
    ADD_FAILURE() << "not refused";
  } catch (const StudyRefused& e) {
    // The whole message is compared here, not just its start.
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

// The numbers trace from the lossless template. The loads allow 300 + 250 = 550 MW, and the minima
// give 20 + 10 = 30 MW. vtot 70 lies inside 12 to 72 but above the reachable 63.6. 1 - 0.004 × 250
// = 0 is not positive. Intervals are counted from 1, so load[1] is "interval 2". Whole numbers
// print with no ".0".
INSTANTIATE_TEST_SUITE_P(
    Table, StudyRefusedByTheWriter,
    ::testing::Values(
        RefusedStudy{"AboveTheLimits", [](StudyDescription& s) { s.vtot = 80; },
                     "vtot = 80 Hm3 is outside what the hydro limits allow over the horizon: 12 to 72 Hm3 (sum of dur "
                     "(a0 + a1 phmin) to sum of dur (a0 + a1 phmax))"},
        RefusedStudy{"BelowTheLimits", [](StudyDescription& s) { s.vtot = 10; },
                     "vtot = 10 Hm3 is outside what the hydro limits allow over the horizon: 12 to 72 Hm3 (sum of dur "
                     "(a0 + a1 phmin) to sum of dur (a0 + a1 phmax))"},
        // Inside the limits, but the hydro unit cannot give 250 MW at a 200 MW load.
        RefusedStudy{"AboveWhatTheLoadsTake", [](StudyDescription& s) { s.vtot = 70; },
                     "vtot = 70 Hm3 cannot be turbined while the loads are served within the limits: reachable 12 to "
                     "63.6 Hm3"},
        RefusedStudy{"LoadTooHigh", [](StudyDescription& s) { s.load[1] = 600; },
                     "interval 2: the load 600 MW is more than both units give at their maxima less the losses (550 MW)"},
        RefusedStudy{"LoadTooLow", [](StudyDescription& s) { s.phmin = 10; s.load[0] = 25; },
                     "interval 1: the load 25 MW is less than both units give at their minima less the losses (30 MW)"},
        RefusedStudy{"NoIntervals", [](StudyDescription& s) { s.dur.clear(); s.load.clear(); },
                     "0 intervals: a study has 1 to 168"},
        RefusedStudy{"MoreThanAWeek", [](StudyDescription& s) { s.dur.assign(169, 1.0); s.load.assign(169, 200.0); },
                     "169 intervals: a study has 1 to 168"},
        RefusedStudy{"ZeroDuration", [](StudyDescription& s) { s.dur[1] = 0; },
                     "interval 2: the duration must be positive"},
        RefusedStudy{"LimitsCrossed", [](StudyDescription& s) { s.ptmin = 400; },
                     "the thermal limits need 0 <= ptmin < ptmax"},
        RefusedStudy{"LossesOutgrowTheOutput", [](StudyDescription& s) { s.gamma_h = 0.004; },
                     "the losses grow faster than the hydro output below phmax: 1 - zeta_h - gamma_h phmax = 0 must be "
                     "positive"}),
    [](const ::testing::TestParamInfo<RefusedStudy>& info) { return std::string(info.param.name); });

// At both ends of the reachable range the study is written.
TEST(WaterRange, TheEndsOfTheRangeAreAccepted) {
  StudyDescription s = lossless_template();
  // Both ends of the reachable range are included: 12 and 63.6 are accepted exactly.
  for (double vtot : {12.0, 63.6}) {
    s.vtot = vtot;
    EXPECT_NO_THROW(check_water_target(s, water_range(s))) << vtot;
  }
}

// --- The program talvore-study ---------------------------------------------------

struct ToolRun {
  // -1 stays when the tool did not exit normally, for example when it was killed by a signal.
  int status = -1;
  std::string out, err;
};

ToolRun run_tool(const fs::path& dir, const std::string& arguments) {
  // The command runs in a shell inside dir, with the directory and the program in single quotes.
  // Both output streams go to files in dir, which are read back.
  const std::string command =
      "cd '" + dir.string() + "' && '" + TALVORE_STUDY_EXE + "' " + arguments + " > tool.out 2> tool.err";
  ToolRun r;
  const int raw = std::system(command.c_str());
  // A run ended by a signal has no exit status, and is reported as -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_file((dir / "tool.out").string());
  r.err = read_file((dir / "tool.err").string());
  return r;
}

TEST(StudyTool, NeverOverwritesWithoutForce) {
  const fs::path dir = fresh_folder("tool-overwrite");
  std::ofstream(dir / "modelo.txt") << kTemplate;
  std::ofstream(dir / "modelo.dad") << "keep me\n";
  const ToolRun refused = run_tool(dir, "modelo.txt");
  // Without --force the tool refuses with status 1 and leaves the old bytes as they were.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "talvore-study: modelo.dad exists; give --force to replace it\n");
  EXPECT_EQ(read_file((dir / "modelo.dad").string()), "keep me\n");

  const ToolRun forced = run_tool(dir, "--force modelo.txt");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(forced.out, "talvore-study: wrote modelo.dad (2 intervals)\n");
  // 37 characters are the 36 of the title plus its newline, so the written data file begins with
  // the title line.
  EXPECT_EQ(read_file((dir / "modelo.dad").string()).substr(0, 37), "Modelo - dois intervalos de 12 horas\n");
}

// A water target at an end of the reachable range is written, with a warning.
TEST(StudyTool, WarnsAtTheEndOfTheReachableRange) {
  const fs::path dir = fresh_folder("tool-warning");
  std::ofstream(dir / "cheio.txt") << replaced("vtot = 45.0", "vtot = 72.0");
  // vtot 72 is the lossless at_phmax. With the template's losses the reachable range shrinks, so
  // this target is refused.
  const ToolRun full = run_tool(dir, "cheio.txt");
  // With the template's losses the loads allow 13.0417 to 64.6255 Hm3
  // (the refusal says so); 13.05 is within a thousandth of the width of the low end.
  EXPECT_EQ(full.status, 1);
  // Only the range's part of the refusal is looked for.
  EXPECT_NE(full.err.find("reachable 13.0417 to 64.6255 Hm3"), std::string::npos) << full.err;
  std::ofstream(dir / "baixo.txt") << replaced("vtot = 45.0", "vtot = 13.05");
  const ToolRun low = run_tool(dir, "baixo.txt");
  EXPECT_EQ(low.status, 0) << low.err;
  EXPECT_EQ(low.err, "talvore-study: warning: vtot is at the low end of the reachable range: every interval turbines "
                     "the least it can\n");
  EXPECT_TRUE(fs::exists(dir / "baixo.dad"));
}

TEST(StudyTool, WritesTheNamedOutputAndRefusesWithStatusOne) {
  const fs::path dir = fresh_folder("tool-output");
  std::ofstream(dir / "modelo.txt") << kTemplate;
  // A second argument names the output, and then the default name derived from the description is
  // not made.
  const ToolRun named = run_tool(dir, "modelo.txt outro.dad");
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_TRUE(fs::exists(dir / "outro.dad"));
  EXPECT_FALSE(fs::exists(dir / "modelo.dad"));

  std::ofstream(dir / "seco.txt") << replaced("vtot = 45.0", "vtot = 80.0");
  const ToolRun dry = run_tool(dir, "seco.txt");
  EXPECT_EQ(dry.status, 1);
  EXPECT_NE(dry.err.find("vtot = 80 Hm3 is outside what the hydro limits allow"), std::string::npos) << dry.err;
  EXPECT_FALSE(fs::exists(dir / "seco.dad"));

  // Usage errors give status 2: no argument at all, or an unknown option such as "--forse". A
  // missing description gives 1.
  EXPECT_EQ(run_tool(dir, "").status, 2);
  EXPECT_EQ(run_tool(dir, "--forse modelo.txt").status, 2);
  EXPECT_EQ(run_tool(dir, "nada.txt").status, 1);
}

// Ctrl-C or kill while the tool works: it stops before the data file takes
// its name, with status 128 + the signal; a new file is not made, an old one
// (with --force) is left as it was, and no temporary file stays behind.
TEST(StudyTool, InterruptedWritesNothing) {
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "over an old file, with --force" : "a new file");
    const fs::path dir = fresh_folder("tool-interrupted");
    std::ofstream(dir / "modelo.desc") << kTemplate;
    if (force) std::ofstream(dir / "modelo.dad") << "keep me\n";
    // Temporary files stand in for the two output streams, because the writer runs inside this
    // process.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // SIGINT is marked as received before the run, so the writer meets it while it works. The mark
    // is cleared after, so later tests in this process do not see it.
    recordio::note_interrupt(SIGINT);
    const int status = run_study_writer(dir / "modelo.desc", dir / "modelo.dad", force, out, err);
    recordio::forget_interrupt();
    // 130 is 128 plus SIGINT's number 2.
    EXPECT_EQ(status, 130);
    std::rewind(err);
    char text[256] = "";
    // At most 255 bytes are read, so the zeroed buffer always ends in a terminator.
    const std::size_t got = std::fread(text, 1, sizeof text - 1, err);
    EXPECT_EQ(std::string(text, got), "talvore-study: interrupted (signal 2): nothing was written\n");
    std::fclose(out);
    std::fclose(err);
    std::vector<std::string> names;
    // The folder is listed by name and sorted. tool.out and tool.err never appear here, since no
    // shell run is made.
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected =
        force ? std::vector<std::string>{"modelo.dad", "modelo.desc"} : std::vector<std::string>{"modelo.desc"};
    // Only the inputs remain: no new data file and no leftover temporary file.
    EXPECT_EQ(names, expected);
    if (force) {
      EXPECT_EQ(read_file((dir / "modelo.dad").string()), "keep me\n");
    }
  }
}

// The tool prints its name and the project's version, as talvore does, and
// writes nothing.
TEST(StudyTool, VersionPrintsTheProjectsVersion) {
  const fs::path dir = fresh_folder("tool-version");
  std::ofstream(dir / "modelo.desc") << kTemplate;
  // --version comes before the description, and the run still writes no data file.
  const ToolRun run = run_tool(dir, "--version modelo.desc");
  EXPECT_EQ(run.status, 0);
  // TALVORE_PROJECT_VERSION is a string literal that joins the surrounding literals, so the whole
  // line is compared.
  EXPECT_EQ(run.out, "talvore-study " TALVORE_PROJECT_VERSION "\n");
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists(dir / "modelo.dad"));
  // The --help text is expected to list the --version form.
  EXPECT_NE(run_tool(dir, "--help").out.find("talvore-study --version"), std::string::npos);
}

}  // namespace
}  // namespace talvore::testing
