// Whole runs of the program, from the prompt to its stop: console, report
// and exit status byte for byte, and the physics of every converged schedule
// checked against the data file.
//
// The studies under tests/cases come with outputs produced by an independent
// implementation. The expected outputs of the example studies (tests/examples)
// were read line by line against the layouts of the report before they went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/report_schedule.hpp"
#include "support/run_program.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using testing::fresh_folder;
using testing::read_file;
using testing::run_talvore;
using testing::read_report_schedule;
using testing::ReportRow;
using testing::ReportSchedule;

struct Study {
  const char* name;      // folder of the test
  const char* data;      // data file, from the project's root
  const char* expected;  // folder of expected.console, expected.res, expected.exit
  const char* typed;     // what the user types
};

const Study kStudies[] = {
    {"caso1", "tests/cases/caso1/caso1.dad", "tests/cases/caso1", "caso1\n"},
    {"caso5", "tests/cases/caso5/caso5.dad", "tests/cases/caso5", "caso5\n"},
    {"semana7", "tests/cases/semana7/semana.dad", "tests/cases/semana7", "semana\n"},
    {"givens1", "tests/cases/givens1/giv1.dad", "tests/cases/givens1", "giv1\n"},
    {"falhapq", "tests/cases/falhapq/falhapq.dad", "tests/cases/falhapq", "falhapq\n"},
    {"limite", "tests/cases/limite/limite.dad", "tests/cases/limite", "limite\n"},
    {"um", "examples/um.dad", "tests/examples/um", "um\n"},
    {"tres", "examples/tres.dad", "tests/examples/tres", "tres\n"},
    {"cinco", "examples/cinco.dad", "tests/examples/cinco", "cinco\n"},
    {"semana", "examples/semana.dad", "tests/examples/semana", "semana\n"},
    // The template and the day in six blocks of the guides: their outputs were
    // compared block by block with those of semana (trace level 0) and tres
    // (trace level 1); dia6's thermal minimum (intervals 1, 2) and hydro maximum
    // (interval 5) were checked by hand against their prices, docs/report.md.
    {"modelo", "examples/modelo.dad", "tests/examples/modelo", "modelo\n"},
    {"dia6", "examples/dia6.dad", "tests/examples/dia6", "dia6\n"},
    // A day and a week of hours, written by talvore-study from dia24.desc and
    // semana168.desc. Their reports were read against the layouts line by line
    // (record 2's echo in lines of seven, 1008 variables in the widened field,
    // table rows 1-99 and 100-168) and their schedules, losses, Lambda, cost
    // and water value against the Ipopt peer to the printed digits. The week's
    // report (16 MB) is kept compressed: expected.res.gz.
    {"dia24", "examples/dia24.dad", "tests/examples/dia24", "dia24\n"},
    {"semana168", "examples/semana168.dad", "tests/examples/semana168", "semana168\n"},
};

std::string source(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

struct Outcome {
  testing::ProgramRun run;
  std::string report;
};

Outcome run_study(const Study& s) {
  fs::path dir = fresh_folder(std::string("study-") + s.name);
  fs::path data = source(s.data);
  fs::copy_file(data, dir / data.filename());
  Outcome out;
  testing::RunOptions options;
  options.seconds = 500;  // a week of hours takes about a minute under the sanitizers
  out.run = run_talvore(dir, s.typed, options);
  fs::path report = dir / data.filename().replace_extension(".res");
  out.report = read_file(report.string());
  return out;
}

// The expected report: expected.res, or expected.res.gz decompressed by gzip.
std::string expected_report(const std::string& folder) {
  const std::string plain = folder + "/expected.res";
  if (fs::exists(plain)) return read_file(plain);
  std::string bytes;
  std::FILE* pipe = ::popen(("gzip -dc '" + folder + "/expected.res.gz'").c_str(), "r");
  if (pipe == nullptr) return bytes;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) bytes.append(buffer, got);
  EXPECT_EQ(::pclose(pipe), 0) << "gzip -dc " << folder << "/expected.res.gz";
  return bytes;
}

// One test per study, so that each long study has its own time bound.
class WholeRun : public ::testing::TestWithParam<Study> {};

std::string study_name(const ::testing::TestParamInfo<Study>& info) { return info.param.name; }

TEST_P(WholeRun, ConsoleReportAndExitStatusAreExact) {
  const Study& s = GetParam();
  Outcome out = run_study(s);
  std::string expected = source(s.expected);
  EXPECT_EQ(out.run.status, std::stoi(read_file(expected + "/expected.exit")));
  EXPECT_EQ(out.run.diagnostics, "");
  EXPECT_TRUE(out.run.console == read_file(expected + "/expected.console")) << "console differs";
  EXPECT_TRUE(out.report == expected_report(expected)) << "report differs";
}

// --- The physics of a converged schedule -------------------------------------

// The first nine records of a data file, read independently of the program's
// reader: fields separated by blanks, every number written with its point.
// Record 2 holds n and up to 7 durations, the others follow eight to a line;
// the loads of record 3 take eight to a line.
struct StudyData {
  int n = 0;
  std::vector<double> dur, load;
  double pbase = 0, c0 = 0, c1 = 0, qqq = 0, ptmin = 0, ptmax = 0;
  double a0 = 0, a1 = 0, phmin = 0, phmax = 0, vtot = 0;
  double zeta_0 = 0, zeta_t = 0, zeta_h = 0, gamma_t = 0, gamma_h = 0;
};

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (std::string word; in >> word;) v.push_back(std::stod(word));
  return v;
}

StudyData read_study(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  StudyData d;
  std::size_t next = 1;
  auto r2 = numbers(lines[next++]);
  d.n = static_cast<int>(r2[0]);
  d.dur.assign(r2.begin() + 1, r2.begin() + 1 + std::min(d.n, 7));
  while (static_cast<int>(d.dur.size()) < d.n) {
    for (double v : numbers(lines[next++])) d.dur.push_back(v);
  }
  while (static_cast<int>(d.load.size()) < d.n) {
    for (double v : numbers(lines[next++])) d.load.push_back(v);
  }
  d.dur.resize(static_cast<std::size_t>(d.n));
  d.load.resize(static_cast<std::size_t>(d.n));
  ++next;  // record 4
  ++next;  // record 5
  d.pbase = numbers(lines[next++])[0];
  auto r7 = numbers(lines[next]), r8 = numbers(lines[next + 1]), r9 = numbers(lines[next + 2]);
  d.c0 = r7[0], d.c1 = r7[1], d.qqq = r7[2], d.ptmin = r7[3], d.ptmax = r7[4];
  d.a0 = r8[0], d.a1 = r8[1], d.phmin = r8[2], d.phmax = r8[3], d.vtot = r8[4];
  d.zeta_0 = r9[0], d.zeta_t = r9[1], d.zeta_h = r9[2], d.gamma_t = r9[3], d.gamma_h = r9[4];
  return d;
}

// Half a unit in the 4th significant digit: what a G?.4 field can be off by.
double printed_tolerance(double v) { return 5e-4 * std::fabs(v) + 1e-12; }

TEST_P(WholeRun, ConvergedSchedulesObeyThePhysics) {
  {
    const Study& s = GetParam();
    Outcome out = run_study(s);
    ReportSchedule schedule = read_report_schedule(out.report);
    if (schedule.rows.empty()) return;  // a run that stopped before the results
    StudyData d = read_study(source(s.data));
    ASSERT_EQ(static_cast<int>(schedule.rows.size()), d.n);

    double volume = 0;
    for (int j = 0; j < d.n; ++j) {
      const ReportRow& r = schedule.rows[static_cast<std::size_t>(j)];
      const double pt = r.pt, ph = r.ph;
      // The balance: generation equals load plus the losses of the data file's formula.
      double losses = d.zeta_0 + d.zeta_t * pt + d.zeta_h * ph + 0.5 * d.gamma_t * pt * pt + 0.5 * d.gamma_h * ph * ph;
      EXPECT_NEAR(r.losses, losses, printed_tolerance(r.losses) + 2 * printed_tolerance(pt) * d.zeta_t +
                                        2 * printed_tolerance(ph) * d.zeta_h + 0.01);
      EXPECT_NEAR(pt + ph, d.load[j] + losses, printed_tolerance(pt) + printed_tolerance(ph) + 0.01);
      // Limits, within the printed digits.
      EXPECT_GE(pt, d.ptmin - printed_tolerance(pt));
      EXPECT_LE(pt, d.ptmax + printed_tolerance(pt));
      EXPECT_GE(ph, d.phmin - printed_tolerance(ph));
      EXPECT_LE(ph, d.phmax + printed_tolerance(ph));
      EXPECT_NEAR(r.volume, d.dur[j] * (d.a0 + d.a1 * ph), printed_tolerance(r.volume) + d.dur[j] * d.a1 * printed_tolerance(ph));
      volume += d.dur[j] * (d.a0 + d.a1 * ph);

      // Optimality where neither unit is at a limit (values in MW, $).
      bool free = pt > d.ptmin + 1 && pt < d.ptmax - 1 && ph > d.phmin + 1 && ph < d.phmax - 1;
      if (free) {
        double lambda_thermal = d.dur[j] * (d.c1 + d.qqq * pt) / (1 - d.zeta_t - d.gamma_t * pt);
        EXPECT_NEAR(r.lambda, lambda_thermal, 2e-3 * std::fabs(lambda_thermal));
        double lhs = r.lambda * (1 - d.zeta_h - d.gamma_h * ph);
        double rhs = d.dur[j] * d.a1 * schedule.water_value;
        EXPECT_NEAR(lhs, rhs, 2e-3 * std::fabs(rhs));
      }
    }
    // The water target is met.
    EXPECT_NEAR(volume, d.vtot, 1e-3 * d.vtot);
    EXPECT_NEAR(schedule.total_volume, d.vtot, printed_tolerance(d.vtot));
    // The thermal cost is the sum of the interval costs of the data file's F.
    double cost = 0;
    for (int j = 0; j < d.n; ++j) {
      double pt = schedule.rows[static_cast<std::size_t>(j)].pt;
      cost += d.dur[j] * (d.c0 + d.c1 * pt + 0.5 * d.qqq * pt * pt);
    }
    EXPECT_NEAR(schedule.total_cost, cost, 2e-3 * cost);
  }
}

INSTANTIATE_TEST_SUITE_P(Studies, WholeRun, ::testing::ValuesIn(kStudies), study_name);

}  // namespace
}  // namespace talvore

namespace talvore {
namespace {

// The caso1 study with one record replaced (records counted from 1).
testing::ProgramRun run_caso1_with(int record, const std::string& replacement, std::string& report) {
  fs::path dir = fresh_folder("caso1-record-" + std::to_string(record));
  std::ifstream in(source("tests/cases/caso1/caso1.dad"));
  std::ofstream out(dir / "caso1.dad");
  int number = 0;
  for (std::string line; std::getline(in, line);) out << (++number == record ? replacement : line) << '\n';
  out.close();
  testing::ProgramRun run = run_talvore(dir, "caso1\n");
  report = read_file((dir / "caso1.res").string());
  return run;
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(OuterLoopExits, MaxextZeroSolvesOneQpAndShowsKextOne) {
  std::string report;
  auto run = run_caso1_with(5, "         0    0.0001       1.0", report);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(count(run.console, "Convergencia para o Prob. PQ Obtida em"), 1u);
  EXPECT_EQ(count(run.console, "Convergencia do laco externo"), 0u);
  EXPECT_TRUE(ends_with(report, "\r\n\r\n Numero de iteracoes externas excede limite: kext =   1\r\n\r\n\r\n"));
}

TEST(OuterLoopExits, QpAtItsLimitWritesTheFailureNoticeAndStops) {
  std::string report;
  // maxit = 0: one Newton step, then the limit test at k = 1
  auto run = run_caso1_with(22, "      0.95     1.E-6         0 1000000.0       0.1     1.E-9    1.E-12       1.0", report);
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(ends_with(run.console,
                        "                     Numero maximo de iteracoes excedido na solucao doProb. PQ - k =   1\r\n\r\n\r\n"));
  EXPECT_NE(report.find("                    Convergencia do Prob. PQ Nao Obtida em  1 Iteracoes\r\n"), std::string::npos);
  EXPECT_NE(report.find("                     Folgas duais correntes para o Prob. PQ:\r\n"), std::string::npos);
  EXPECT_TRUE(ends_with(report, "\r\n\r\n\r\n" + std::string(80, '*') + "\r\n\r\n\r\n"));
  EXPECT_EQ(report.find("Resultados da Programacao"), std::string::npos);
}

}  // namespace
}  // namespace talvore

namespace talvore {
namespace {

TEST(BadData, ConversionErrorNamesThePlaceAndKeepsTheEcho) {
  std::string report;
  auto run = run_caso1_with(7, "     100.0      10.0      0.02     12.5x     300.0", report);
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(run.diagnostics,
            "talvore: severe (64): input conversion error, unit 3, file caso1.dad\n"
            "  at line 7, columns 31-40, record 7: thermal unit (c0, c1, qqq, ptmin, ptmax): \"12.5x\"\n");
  EXPECT_TRUE(ends_with(report, "\r\n\r\n Potencia base =  0.1D+03 MW\r\n"));
}

TEST(BadData, ZeroBasePowerOrSlopeNamesTheLineOfItsRecord) {
  std::string report;
  auto run = run_caso1_with(6, "       0.0", report);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.diagnostics,
            "talvore: error: base power is zero, unit 3, file caso1.dad\n"
            "  at line 6, record 6: base power (pbase)\n");
  run = run_caso1_with(8, "       0.5       0.0       0.0     250.0      36.0", report);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.diagnostics,
            "talvore: error: hydro discharge slope a1 is zero, unit 3, file caso1.dad\n"
            "  at line 8, record 8: hydro unit (a0, a1, phmin, phmax, vtot)\n");
}

TEST(BadData, RejectedIntervalCountEndsWithStatusOne) {
  std::string report;
  auto run = run_caso1_with(2, "       169       8.0       8.0       8.0", report);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.diagnostics, "talvore: error: number of time intervals 169 is outside 1 to 168, unit 3, file caso1.dad\n");
}

}  // namespace
}  // namespace talvore

namespace talvore {
namespace {

// --- The data check on whole runs ----------------------------------------------
//
// examples/modelo.dad with lines replaced: warnings on standard error before
// the solve, the report and the console as the run makes them, and a last
// warning that blames the data when the run ends without a schedule.
//
// modelo: 2 × 12 h, loads 200 and 300 MW, pt in [20, 300] MW, ph in [0, 250]
// MW, q = 0.5 + 0.01 ph Hm3/h, losses 1 + 0.01 pt + 0.02 ph + 0.00005 pt² +
// 0.0001 ph² MW. Net of the losses the units deliver from 20 − 1.22 = 18.78
// MW to 550 − 19.75 = 530.25 MW. The hydro reaches, with pt at 20 MW, the
// ph of 0.98 ph − 0.0001 ph² = load − 18.78: 188.546 MW in interval 1 and
// beyond 250 in interval 2, so 12 × (0.5 + 1.88546) + 12 × 3.0 = 64.6255 Hm3
// at most; with pt at 300 MW, the ph of 0.98 ph − 0.0001 ph² = load − 291.5:
// 0 in interval 1 and 8.6811 MW in interval 2, so 6 + 12 × 0.586811 =
// 13.0417 Hm3 at least.

struct CheckedRun {
  const char* name;
  std::vector<std::pair<int, const char*>> lines;  ///< line number, new text
  int status;
  std::vector<std::string> warnings;  ///< without "talvore: warning: " and ", file modelo.dad"
};

class DataCheckRun : public ::testing::TestWithParam<CheckedRun> {};

TEST_P(DataCheckRun, WarnsBeforeTheSolveAndBlamesTheDataForAFailure) {
  const CheckedRun& c = GetParam();
  fs::path dir = fresh_folder(std::string("checked-") + c.name);
  std::ifstream in(source("examples/modelo.dad"));
  std::ofstream out(dir / "modelo.dad");
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    for (const auto& [at, text] : c.lines)
      if (at == number) line = text;
    out << line << '\n';
  }
  out.close();
  const testing::ProgramRun run = run_talvore(dir, "modelo\n");
  EXPECT_EQ(run.status, c.status);
  std::string expected;
  for (const std::string& w : c.warnings) expected += "talvore: warning: " + w + ", file modelo.dad\n";
  if (c.status != 0) {
    expected += std::string("talvore: warning: the run ended without a schedule: the ") +
                (c.warnings.size() > 1 ? "warnings above are" : "warning above is") + " its likely cause, file modelo.dad\n";
  }
  EXPECT_EQ(run.diagnostics, expected);
  // The report is the run's own: it ends at a stop the status names.
  const std::string report = read_file((dir / "modelo.res").string());
  EXPECT_EQ(report.find("talvore"), std::string::npos);
  if (c.status == 2) {
    EXPECT_NE(report.find("Convergencia do Prob. PQ Nao Obtida"), std::string::npos);
  } else if (c.status == 3) {
    EXPECT_NE(report.find("Numero de iteracoes externas excede limite"), std::string::npos);
  } else if (c.status == 0) {
    EXPECT_NE(report.find("Resultados da Programacao Hidrotermica"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modelo, DataCheckRun,
    ::testing::Values(
        CheckedRun{"ThermalLimitsCross",
                   {{7, "     100.0      10.0      0.02     300.0      20.0"}},
                   2,
                   {"thermal limits cross: ptmin 300 MW is above ptmax 20 MW, record 7"}},
        CheckedRun{"HydroLimitsCross",
                   {{8, "       0.5      0.01     250.0       0.0      45.0"}},
                   2,
                   {"hydro limits cross: phmin 250 MW is above phmax 0 MW, record 8"}},
        CheckedRun{"LoadBeyondBothUnits",
                   {{3, "     200.0     600.0"}},
                   2,
                   {"load 600 MW cannot be met: the two units deliver 18.78 to 530.25 MW net of losses, interval 2, record 3"}},
        // A decimal comma ends the field: "150" under four implied decimals is
        // 0.015 MW, named first as what it is, then as the load it makes.
        CheckedRun{"DecimalComma",
                   {{3, "     150,0     300.0"}},
                   2,
                   {"load(1) written \"150\" without a decimal point reads 0.015 (4 implied decimals): write \"150.\" "
                    "if 150 is meant, line 3, columns 1-8, record 3",
                    "load 0.015 MW cannot be met: the two units deliver 18.78 to 530.25 MW net of losses, interval 1, record 3"}},
        CheckedRun{"WaterAboveTheRange",
                   {{8, "       0.5      0.01       0.0     250.0      80.0"}},
                   2,
                   {"water target vtot 80 Hm3 is outside the 13.0417 to 64.6255 Hm3 that the loads, losses and limits allow, "
                    "record 8"}},
        CheckedRun{"WaterBelowTheRange",
                   {{8, "       0.5      0.01       0.0     250.0      10.0"}},
                   2,
                   {"water target vtot 10 Hm3 is outside the 13.0417 to 64.6255 Hm3 that the loads, losses and limits allow, "
                    "record 8"}},
        // The template's own 45 Hm3 lies between the volumes at phmin and at
        // phmax (12 and 72 Hm3), but with a light first interval (100 MW) and
        // a thermal minimum of 80 MW the hydro covers at most the ph of
        // 0.98 ph − 0.0001 ph² = 100 − 77.88 there (22.623 MW) and of
        // ... = 300 − 77.88 in interval 2 (232.153 MW): 12 × 0.72624 +
        // 12 × 2.82153 = 42.5731 Hm3. With pt at 300 MW the least is still 13.0417.
        CheckedRun{"ThermalMinimumCapsTheHydro",
                   {{3, "     100.0     300.0"}, {7, "     100.0      10.0      0.02      80.0     300.0"}},
                   2,
                   {"water target vtot 45 Hm3 is outside the 13.0417 to 42.5731 Hm3 that the loads, losses and limits allow, "
                    "record 8"}},
        // A zero duration is a slip, yet the run converges: the warning stands alone.
        CheckedRun{"ZeroDurationThatStillConverges",
                   {{2, "         2       0.0      12.0"}, {8, "       0.5      0.01       0.0     250.0      20.0"}},
                   0,
                   {"duration 0 h is not positive, interval 1, record 2"}},
        // The same at the outer iteration limit (maxext 0): blamed as well.
        CheckedRun{"ZeroDurationAtTheIterationLimit",
                   {{2, "         2       0.0      12.0"},
                    {5, "         0    0.0001       1.0"},
                    {8, "       0.5      0.01       0.0     250.0      20.0"}},
                   3,
                   {"duration 0 h is not positive, interval 1, record 2"}},
        // Interval 1 of 0 h turbines nothing; interval 2 alone turbines
        // 12 × (0.5 + 0.01 ph) with ph from 8.6811 to 250 MW: 7.04174 to 36 Hm3.
        CheckedRun{"ZeroDurationAndWater",
                   {{2, "         2       0.0      12.0"}},
                   2,
                   {"duration 0 h is not positive, interval 1, record 2",
                    "water target vtot 45 Hm3 is outside the 7.04174 to 36 Hm3 that the loads, losses and limits allow, "
                    "record 8"}}),
    [](const ::testing::TestParamInfo<CheckedRun>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvore
