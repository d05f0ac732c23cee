// The data check: its findings on damaged studies, the reachable water range
// against an oracle that finds each interval's hydro range by bisection on
// the balance, and no finding at all on the bundled studies.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "input/data_phase.hpp"
#include "model/data_check.hpp"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

// The warnings' words, one per finding.
std::vector<std::string> messages(const std::vector<model::Finding>& findings) {
  std::vector<std::string> lines;
  for (const model::Finding& f : findings) lines.push_back(model::message(f));
  return lines;
}

std::vector<std::string> findings_of(const DadFile& dad) {
  const PhaseResult r = run_text(dad.text(), false);
  EXPECT_FALSE(r.io_error);
  EXPECT_FALSE(r.rejected);
  return messages(model::check_data(r.md));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string fixed(double v, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

TEST(DataCheck, FindsNothingInAnyBundledStudy) {
  int studies = 0;
  for (const char* folder : {"examples", "tests/cases"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TALVORE_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".dad") continue;
      SCOPED_TRACE(entry.path().string());
      const PhaseResult r = run_file(entry.path().string(), false);
      ASSERT_FALSE(r.io_error);
      ASSERT_FALSE(r.rejected);
      EXPECT_EQ(joined(messages(model::check_data(r.md))), "");
      ++studies;
    }
  }
  EXPECT_GE(studies, 12);  // six examples and six shared cases at least
}

// --- Findings, word for word -------------------------------------------------

struct FindingCase {
  const char* name;
  std::vector<std::pair<int, std::vector<std::string>>> records;  ///< records of make_study(3) replaced
  std::vector<std::string> findings;
};

class Findings : public ::testing::TestWithParam<FindingCase> {};

TEST_P(Findings, AreTheExpectedLines) {
  DadFile dad = make_study(3);
  for (const auto& [record, fields] : GetParam().records) dad.set(record, fields);
  EXPECT_EQ(joined(findings_of(dad)), joined(GetParam().findings));
}

// make_study(3): 3 × 8 h, loads 200, 210, 220 MW, pt in [20, 300] MW, ph in
// [0, 250] MW, losses 1 + 0.01 pt + 0.02 ph + 0.00005 pt² + 0.0001 ph² MW.
// Together the units deliver, net of the losses, from 20 − (1 + 0.2 + 0.02)
// = 18.78 MW to 550 − (1 + 3 + 5 + 4.5 + 6.25) = 530.25 MW.
INSTANTIATE_TEST_SUITE_P(
    Table, Findings,
    ::testing::Values(
        FindingCase{"SoundStudy", {}, {}},
        FindingCase{"ThermalLimitsCross",
                    {{7, {"100.0", "10.0", "0.02", "300.0", "20.0"}}},
                    {"thermal limits cross: ptmin 300 MW is above ptmax 20 MW, record 7"}},
        // Crossed limits leave no range to judge the loads and the water by.
        FindingCase{"BothLimitsCross",
                    {{7, {"100.0", "10.0", "0.02", "300.0", "20.0"}}, {8, {"0.5", "0.01", "250.0", "0.0", "9999.0"}}},
                    {"thermal limits cross: ptmin 300 MW is above ptmax 20 MW, record 7",
                     "hydro limits cross: phmin 250 MW is above phmax 0 MW, record 8"}},
        FindingCase{"DurationsZeroAndNegative",
                    {{2, {"3", "0.0", "-8.0", "8.0"}}, {8, {"0.5", "0.01", "0.0", "250.0", "12.0"}}},
                    {"duration 0 h is not positive, interval 1, record 2",
                     "duration -8 h is not positive, interval 2, record 2"}},
        FindingCase{"LoadsOutsideWhatTheUnitsDeliver",
                    {{3, {"0.015", "600.0", "220.0"}}},
                    {"load 0.015 MW cannot be met: the two units deliver 18.78 to 530.25 MW net of losses, interval 1, "
                     "record 3",
                     "load 600 MW cannot be met: the two units deliver 18.78 to 530.25 MW net of losses, interval 2, "
                     "record 3"}},
        // Both units at their maximum serve 530.25 MW exactly: the hydro must
        // stay at 250 MW there, 8 × (0.5 + 2.5) = 24 Hm3 of the volume.
        FindingCase{"LoadAtTheMostTheUnitsDeliver", {{3, {"530.25", "210.0", "220.0"}}, {8, {"0.5", "0.01", "0.0", "250.0", "40.0"}}}, {}},
        // With 24 h at phmin and at phmax alone the volume would run from 12
        // to 72 Hm3; the balance narrows it. With pt at 300 MW the thermal
        // unit covers every load alone, so the hydro may stay at 0: 12 Hm3.
        // With pt at 20 MW the hydro covers at most the ph of
        // 0.98 ph − 0.0001 ph² = load − 18.78, that is 188.546, 199.170 and
        // 209.819 MW: 8 × (3 × 0.5 + 0.01 × 597.535) = 59.8028 Hm3.
        FindingCase{"WaterAboveTheReachableRange",
                    {{8, {"0.5", "0.01", "0.0", "250.0", "60.0"}}},
                    {"water target vtot 60 Hm3 is outside the 12 to 59.8028 Hm3 that the loads, losses and limits "
                     "allow, record 8"}}),
    [](const ::testing::TestParamInfo<FindingCase>& info) { return std::string(info.param.name); });

// --- The reachable water range against bisection ----------------------------

struct Unit {
  double ptmin, ptmax, phmin, phmax;
  double a0, a1;
  double zeta_0, zeta_t, zeta_h, gamma_t, gamma_h;
};

struct RangeCase {
  const char* name;
  std::vector<double> dur, load;
  Unit unit;
};

// The losses of the data file's formula, MW.
double losses(const Unit& u, double pt, double ph) {
  return u.zeta_0 + u.zeta_t * pt + u.zeta_h * ph + 0.5 * u.gamma_t * pt * pt + 0.5 * u.gamma_h * ph * ph;
}

// The hydro output that balances `load` with the thermal unit at `pt`, kept
// within the hydro limits: bisection on pt + ph − losses, which grows with ph
// in every case of the table.
double balancing_hydro(const Unit& u, double pt, double load) {
  auto excess = [&](double ph) { return pt + ph - losses(u, pt, ph) - load; };
  if (excess(u.phmin) >= 0) return u.phmin;
  if (excess(u.phmax) <= 0) return u.phmax;
  double lo = u.phmin, hi = u.phmax;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (excess(mid) < 0 ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The least and the most water: the hydro as low as the thermal maximum lets
// it be, and as high as the thermal minimum lets it be, in every interval.
std::pair<double, double> reachable_volume(const RangeCase& c) {
  double least = 0, most = 0;
  for (std::size_t k = 0; k < c.load.size(); ++k) {
    least += c.dur[k] * (c.unit.a0 + c.unit.a1 * balancing_hydro(c.unit, c.unit.ptmax, c.load[k]));
    most += c.dur[k] * (c.unit.a0 + c.unit.a1 * balancing_hydro(c.unit, c.unit.ptmin, c.load[k]));
  }
  return {least, most};
}

DadFile study_of(const RangeCase& c, double vtot) {
  const int n = static_cast<int>(c.load.size());
  DadFile dad = make_study(n);
  std::vector<std::string> r2{std::to_string(n)}, r3;
  for (int k = 0; k < n; ++k) {
    r2.push_back(fixed(c.dur[static_cast<std::size_t>(k)], 1));
    r3.push_back(fixed(c.load[static_cast<std::size_t>(k)], 1));
  }
  const Unit& u = c.unit;
  dad.set(2, r2);
  dad.set(3, r3);
  dad.set(7, {"100.0", "10.0", "0.02", fixed(u.ptmin, 1), fixed(u.ptmax, 1)});
  dad.set(8, {fixed(u.a0, 2), fixed(u.a1, 3), fixed(u.phmin, 1), fixed(u.phmax, 1), fixed(vtot, 4)});
  dad.set(9, {fixed(u.zeta_0, 1), fixed(u.zeta_t, 3), fixed(u.zeta_h, 3), fixed(u.gamma_t, 5), fixed(u.gamma_h, 5)});
  return dad;
}

class WaterRange : public ::testing::TestWithParam<RangeCase> {};

// A target inside the range gives no finding; one just outside either end
// gives the one finding, whose range agrees with the oracle's to its six
// printed digits.
TEST_P(WaterRange, AgreesWithBisectionOnTheBalance) {
  const RangeCase& c = GetParam();
  const auto [least, most] = reachable_volume(c);
  ASSERT_LT(least + 0.01, most);
  EXPECT_EQ(joined(findings_of(study_of(c, 0.5 * (least + most)))), "");
  for (double vtot : {least - 0.001, most + 0.001}) {
    SCOPED_TRACE(vtot);
    const std::vector<std::string> findings = findings_of(study_of(c, vtot));
    ASSERT_EQ(findings.size(), 1u) << joined(findings);
    double shown_vtot = 0, shown_least = 0, shown_most = 0;
    ASSERT_EQ(std::sscanf(findings[0].c_str(), "water target vtot %lf Hm3 is outside the %lf to %lf Hm3", &shown_vtot,
                          &shown_least, &shown_most),
              3)
        << findings[0];
    EXPECT_NEAR(shown_least, least, 5e-6 * std::fabs(least));
    EXPECT_NEAR(shown_most, most, 5e-6 * std::fabs(most));
  }
}

const Unit kCaso1{20, 300, 0, 250, 0.5, 0.01, 1.0, 0.01, 0.02, 0.0001, 0.0002};

INSTANTIATE_TEST_SUITE_P(
    Table, WaterRange,
    ::testing::Values(
        RangeCase{"FreeEverywhere", {8, 8, 8}, {200, 300, 250}, kCaso1},
        // Light load and a high thermal minimum: the hydro may cover little of interval 1.
        RangeCase{"ThermalMinimumCapsTheHydro", {6, 6, 12}, {60, 300, 250}, {50, 300, 0, 250, 0.5, 0.01, 1.0, 0.01, 0.02, 0.0001, 0.0002}},
        // A peak beyond the thermal maximum: the hydro must cover the rest.
        RangeCase{"ThermalMaximumForcesTheHydro", {4, 4, 4, 12}, {200, 480, 420, 250}, {20, 280, 0, 250, 0.5, 0.01, 1.0, 0.01, 0.02, 0.0001, 0.0002}},
        RangeCase{"HydroMinimumAboveZero", {8, 8}, {150, 350}, {20, 300, 40, 250, 0.4, 0.012, 1.0, 0.01, 0.02, 0.0001, 0.0002}},
        RangeCase{"LinearLosses", {2, 4, 6}, {180, 260, 220}, {30, 280, 10, 220, 0.4, 0.012, 1.5, 0.012, 0.018, 0.0, 0.0}},
        RangeCase{"NoLosses", {1, 2, 3, 4, 5}, {100, 200, 300, 400, 500}, {20, 300, 0, 250, 0.5, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0}}),
    [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvore::testing

namespace talvore::testing {
namespace {

// --- Reals read with implied decimals -----------------------------------------
//
// One row per record of reals (and each scalar of records 5 to 9 and 15): the
// field written without a point, the value its layout's implied decimals make
// of it (D10.4 in records 3 and 5 to 14, D10.3 in record 15), and the same
// value written with a point. The finding names the field, what was written,
// what was read and where; the report is the one the pointed value gives.

struct PointlessCase {
  int record;
  int index;            ///< which value of the record, from 0
  const char* written;  ///< without a point
  const char* pointed;  ///< the value it reads, with a point
  const char* field;    ///< the finding's field; empty: no finding
  double read;
};

// make_study(3) with value `index` of `record` replaced by `text` (ten columns, eight to a line).
DadFile with_field(int record, int index, const std::string& text) {
  DadFile dad = make_study(3);
  std::string& line = dad.lines[static_cast<std::size_t>(record)][static_cast<std::size_t>(index / 8)];
  line.resize(std::max<std::size_t>(line.size(), static_cast<std::size_t>((index % 8 + 1) * 10)), ' ');
  line.replace(static_cast<std::size_t>(index % 8 * 10), 10, std::string(10 - text.size(), ' ') + text);
  return dad;
}

long first_line_of(const DadFile& dad, int record) {
  long line = 1;
  for (int r = 1; r < record; ++r) line += static_cast<long>(dad.lines[static_cast<std::size_t>(r)].size());
  return line;
}

class PointlessField : public ::testing::TestWithParam<PointlessCase> {};

TEST_P(PointlessField, IsNamedWithWhatWasWrittenAndWhatWasRead) {
  const PointlessCase& c = GetParam();
  const DadFile dad = with_field(c.record, c.index, c.written);
  const PhaseResult pointless = run_text(dad.text(), false);
  ASSERT_FALSE(pointless.io_error || pointless.rejected);
  std::vector<model::Finding> found;
  for (const model::Finding& f : model::check_data(pointless.md))
    if (f.kind == model::FindingKind::implied_decimals) found.push_back(f);
  if (std::string(c.field).empty()) {
    EXPECT_TRUE(found.empty()) << model::message(found.front());
  } else {
    ASSERT_EQ(found.size(), 1u);
    const model::Finding& f = found.front();
    EXPECT_EQ(f.field, c.field);
    EXPECT_EQ(f.text, c.written);
    EXPECT_EQ(f.value, c.read);
    EXPECT_EQ(f.record, c.record);
    EXPECT_EQ(f.line, first_line_of(dad, c.record) + c.index / 8);
    EXPECT_EQ(f.first_column, c.index % 8 * 10 + 1);
    EXPECT_EQ(f.last_column, c.index % 8 * 10 + 10);
    EXPECT_EQ(f.decimals, c.record == 15 ? 3 : 4);
    EXPECT_NE(model::message(f).find(std::string(c.field) + " written \"" + c.written + "\" without a decimal point reads "),
              std::string::npos) << model::message(f);
  }
  // The reader reads and echoes the field as it always did: the report is the
  // one of the value written with its point.
  const PhaseResult pointed = run_text(with_field(c.record, c.index, c.pointed).text(), false);
  EXPECT_EQ(pointless.report, pointed.report);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRecordOfReals, PointlessField,
    ::testing::Values(
        PointlessCase{2, 2, "8", "8.0", "", 8.0},  // durations: D10.0 implies no decimals
        PointlessCase{3, 1, "210", "0.021", "load(2)", 0.021},
        PointlessCase{5, 1, "1", "0.0001", "epsext", 0.0001},
        PointlessCase{5, 2, "10000", "1.0", "rhoext", 1.0},
        PointlessCase{6, 0, "1000000", "100.0", "pbase", 100.0},
        PointlessCase{7, 0, "1000000", "100.0", "c0", 100.0},
        PointlessCase{7, 1, "20", "0.002", "c1", 0.002},
        PointlessCase{7, 2, "200", "0.02", "qqq", 0.02},
        PointlessCase{7, 3, "200000", "20.0", "ptmin", 20.0},
        PointlessCase{7, 4, "3000000", "300.0", "ptmax", 300.0},
        PointlessCase{8, 0, "5000", "0.5", "a0", 0.5},
        PointlessCase{8, 1, "100", "0.01", "a1", 0.01},
        PointlessCase{8, 2, "0", "0.0", "", 0.0},  // zero is zero, point or not
        PointlessCase{8, 3, "2500000", "250.0", "phmax", 250.0},
        PointlessCase{8, 4, "36", "0.0036", "vtot", 0.0036},
        PointlessCase{9, 0, "10000", "1.0", "zeta_0", 1.0},
        PointlessCase{9, 1, "100", "0.01", "zeta_t", 0.01},
        PointlessCase{9, 2, "200", "0.02", "zeta_h", 0.02},
        PointlessCase{9, 3, "1", "0.0001", "gamma_t", 0.0001},
        PointlessCase{9, 4, "2", "0.0002", "gamma_h", 0.0002},
        PointlessCase{10, 8, "109", "0.0109", "xext(9)", 0.0109},
        PointlessCase{11, 17, "6800", "0.68", "xini(18)", 0.68},
        PointlessCase{12, 5, "-106", "-0.0106", "xlowbd(6)", -0.0106},
        PointlessCase{13, 15, "160", "0.016", "yini(16)", 0.016},
        PointlessCase{14, 0, "20100", "2.01", "zini(1)", 2.01},
        PointlessCase{15, 0, "950", "0.95", "rho", 0.95},
        PointlessCase{15, 1, "1E-3", "1.E-6", "epsln", 1e-6},  // the exponent applies after the implied decimals
        PointlessCase{15, 2, "60", "60", "", 0.0},             // maxit is an integer
        PointlessCase{15, 3, "1000000000", "1000000.0", "bigm", 1e6},
        PointlessCase{15, 4, "100", "0.1", "sigma", 0.1},
        PointlessCase{15, 5, "1E-6", "1.E-9", "epslnp", 1e-9},
        PointlessCase{15, 6, "1+1", "0.01", "epslngiv", 0.01},  // a bare sign starts the exponent
        PointlessCase{15, 7, "1000", "1.0", "mu0", 1.0}),
    [](const ::testing::TestParamInfo<PointlessCase>& info) {
      return "Record" + std::to_string(info.param.record) + "Value" + std::to_string(info.param.index);
    });

TEST(PointlessField, TheWarningSaysWhatWasMeant) {
  const PhaseResult r = run_text(with_field(7, 1, "20").text(), false);
  const std::vector<model::Finding> findings = model::check_data(r.md);
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(model::message(findings.front()),
            "c1 written \"20\" without a decimal point reads 0.002 (4 implied decimals): write \"20.\" if 20 is meant, "
            "line 7, columns 11-20, record 7");
  EXPECT_EQ(model::kind_name(findings.front().kind), "implied_decimals");
  EXPECT_EQ(model::meant_value(findings.front()), 20.0);
  const PhaseResult exponent = run_text(with_field(15, 1, "15E2").text(), false);
  EXPECT_EQ(model::message(model::check_data(exponent.md).front()),
            "epsln written \"15E2\" without a decimal point reads 1.5 (3 implied decimals): write \"15.E2\" if 1500 is "
            "meant, line 22, columns 11-20, record 15");
}

}  // namespace
}  // namespace talvore::testing
