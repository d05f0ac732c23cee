// The data file reader: record spans, derived values, per-unit conversion,
// the epslnp default, ignored extra fields, rejected data and early ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/data_phase.hpp"

namespace talvore::testing {
namespace {

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// --- Vectors of records 10 to 14 go on over lines of eight fields ----------

struct SpanCase {
  const char* name;
  int n;
  long lines;  ///< lines of the data file that the reading consumes
};

class RecordSpans : public ::testing::TestWithParam<SpanCase> {};

// The line counts, by hand: title + records 2..9 (8 lines) + records 10, 11
// and 14 (6n values, 8 to a line) + record 12 (2n) + record 13 (5n+1) +
// records 15 and 16.
//   n = 1: 1 + 8 + 1 + 1 + 1 + 1 + 1 + 2 = 16
//   n = 5: 1 + 8 + 4 + 4 + 2 + 4 + 4 + 2 = 29
//   n = 7: 1 + 8 + 6 + 6 + 2 + 5 + 6 + 2 = 36
// From 8 intervals record 2 takes 1 + ceil((n - 7) / 8) lines and record 3
// ceil(n / 8); records 4 to 9 stay 6 lines:
//   n = 8:   1 + (2 + 1 + 6) + 6 + 6 + 2 + 6 + 6 + 2 = 38
//   n = 15:  1 + (2 + 2 + 6) + 12 + 12 + 4 + 10 + 12 + 2 = 63
//   n = 16:  1 + (3 + 2 + 6) + 12 + 12 + 4 + 11 + 12 + 2 = 65
//   n = 24:  1 + (4 + 3 + 6) + 18 + 18 + 6 + 16 + 18 + 2 = 92
//   n = 168: 1 + (22 + 21 + 6) + 126 + 126 + 42 + 106 + 126 + 2 = 578
TEST_P(RecordSpans, EveryValueLandsInItsPlace) {
  const int n = GetParam().n;
  DadFile dad = make_study(n);
  // Distinct durations, so that one read from the wrong line or field shows:
  // dur(k) = k + 0.5 (whole hours plus a half; under D10.0 the point keeps it).
  std::vector<std::string> durations;
  for (int k = 1; k <= n; ++k) durations.push_back(std::to_string(k) + ".5");
  dad.lines[2] = interval_lines(durations);
  dad.lines[16].push_back("         9  (a line after the last record is never read)");
  const PhaseResult r = run_text(dad.text(), false);
  ASSERT_FALSE(r.io_error) << r.io_error->message();
  ASSERT_FALSE(r.rejected) << r.rejected->message;
  EXPECT_EQ(r.last_line, GetParam().lines);
  EXPECT_EQ(r.md.iprint, 1);

  ASSERT_EQ(r.md.nvar, 6 * n);
  ASSERT_EQ(r.md.ncons, 5 * n + 1);
  ASSERT_EQ(r.md.xext.size(), static_cast<std::size_t>(6 * n));
  ASSERT_EQ(r.md.xlowbd.size(), static_cast<std::size_t>(6 * n));
  ASSERT_EQ(r.md.yini.size(), static_cast<std::size_t>(5 * n + 1));
  for (int i = 1; i <= 6 * n; ++i) {
    EXPECT_DOUBLE_EQ(r.md.xext[i - 1], 1.0 + i / 100.0) << "xext " << i;
    EXPECT_DOUBLE_EQ(r.md.xini[i - 1], 0.5 + i / 100.0) << "xini " << i;
    EXPECT_DOUBLE_EQ(r.md.zini[i - 1], 2.0 + i / 100.0) << "zini " << i;
    EXPECT_EQ(r.md.xstatus[i - 1], 1) << "xstatus " << i;
  }
  for (int i = 1; i <= 2 * n; ++i) EXPECT_DOUBLE_EQ(r.md.xlowbd[i - 1], -(1.0 + i / 100.0)) << i;
  for (int i = 2 * n + 1; i <= 6 * n; ++i) EXPECT_EQ(r.md.xlowbd[i - 1], 0.0) << i;
  for (int i = 1; i <= 5 * n + 1; ++i) EXPECT_DOUBLE_EQ(r.md.yini[i - 1], i / 1000.0) << "yini " << i;
  for (int k = 1; k <= n; ++k) EXPECT_DOUBLE_EQ(r.md.load[k - 1], (190.0 + 10.0 * k) / 100.0) << k;
  ASSERT_EQ(r.md.dur.size(), static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) EXPECT_EQ(r.md.dur[k - 1], k + 0.5) << "dur " << k;
  EXPECT_EQ(r.md.durmax, n + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Intervals, RecordSpans,
                         ::testing::Values(SpanCase{"n1", 1, 16}, SpanCase{"n5", 5, 29},
                                           SpanCase{"n7", 7, 36}, SpanCase{"n8", 8, 38},
                                           SpanCase{"n15", 15, 63}, SpanCase{"n16", 16, 65},
                                           SpanCase{"n24", 24, 92}, SpanCase{"n168", 168, 578}),
                         [](const ::testing::TestParamInfo<SpanCase>& info) {
                           return std::string(info.param.name);
                         });

// Durations on record 2's continuation lines read like those of its first
// line: under D10.0 a field without a point is a whole number of hours.
TEST(ReadData, ContinuationDurationsWithoutAPointAreWholeHours) {
  DadFile dad = make_study(9);
  dad.lines[2] = interval_lines({"1", "2", "3", "4", "5", "6", "7", "12", "  2 4"});
  const PhaseResult r = run_text(dad.text(), false);
  ASSERT_FALSE(r.io_error) << r.io_error->message();
  EXPECT_EQ(r.md.dur, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 12, 24}));
  EXPECT_EQ(r.md.durtot, 64.0);
  EXPECT_EQ(r.md.durmax, 24.0);
}

// --- Normalised durations ----------------------------------------------------

struct DurationCase {
  const char* name;
  std::vector<std::string> fields;  ///< the durations as written on record 2
  double durmax;
  double durtot;
  std::vector<double> durn;
};

class Durations : public ::testing::TestWithParam<DurationCase> {};

// durmax = max(0.001, dur(k)), durtot = sum of dur(k), durn(k) = dur(k) / durmax.
TEST_P(Durations, NormaliseOnTheLongest) {
  const DurationCase& c = GetParam();
  const int n = static_cast<int>(c.fields.size());
  DadFile dad = make_study(n);
  std::vector<std::string> r2{std::to_string(n)};
  r2.insert(r2.end(), c.fields.begin(), c.fields.end());
  dad.set(2, r2);
  const PhaseResult r = run_text(dad.text(), false);
  ASSERT_FALSE(r.io_error) << r.io_error->message();
  EXPECT_DOUBLE_EQ(r.md.durmax, c.durmax);
  EXPECT_DOUBLE_EQ(r.md.durtot, c.durtot);
  ASSERT_EQ(r.md.durn.size(), c.durn.size());
  for (std::size_t k = 0; k < c.durn.size(); ++k) EXPECT_DOUBLE_EQ(r.md.durn[k], c.durn[k]) << k + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Durations,
    ::testing::Values(
        DurationCase{"OneTwoFour", {"1.0", "2.0", "4.0"}, 4.0, 7.0, {0.25, 0.5, 1.0}},
        // Under D10.0 a field without a point reads as a whole number.
        DurationCase{"NoPoint", {"6", "12"}, 12.0, 18.0, {0.5, 1.0}},
        DurationCase{"AllZero", {"0.0", "0.0"}, 0.001, 0.0, {0.0, 0.0}},
        // 0.001 is not larger than the floor, so the floor stays.
        DurationCase{"BelowFloor", {"0.0005", "0.001"}, 0.001, 0.0015, {0.5, 1.0}},
        DurationCase{"Week", {"24.0", "24.0", "24.0", "24.0", "24.0", "24.0", "24.0"}, 24.0, 168.0,
                     {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}}),
    [](const ::testing::TestParamInfo<DurationCase>& info) { return std::string(info.param.name); });

// --- Per-unit conversion -----------------------------------------------------

// pbase 100 MW: a 150 MW load is 1.5, a1 = 0.002 becomes 0.2, gamma_t =
// 0.0001 becomes 0.01, zeta_0 = 2 MW becomes 0.02; the limits are divided by
// 100; c0, c1, qqq, a0, vtot, zeta_t and zeta_h keep their values. The echo
// shows the values as written in the file.
TEST(ReadData, ConvertsPowersToPerUnitAfterEchoingThem) {
  DadFile dad = make_study(2);
  dad.set(3, {"150.0", "80.0"});
  dad.set(7, {"100.0", "10.0", "0.02", "20.0", "300.0"});
  dad.set(8, {"0.5", "0.002", "10.0", "250.0", "36.0"});
  dad.set(9, {"2.0", "0.01", "0.02", "0.0001", "0.0003"});
  const PhaseResult r = run_text(dad.text(), false);
  ASSERT_FALSE(r.io_error) << r.io_error->message();
  const input::ModelData& md = r.md;
  EXPECT_DOUBLE_EQ(md.load[0], 1.5);
  EXPECT_DOUBLE_EQ(md.load[1], 0.8);
  EXPECT_DOUBLE_EQ(md.ptmin, 0.2);
  EXPECT_DOUBLE_EQ(md.ptmax, 3.0);
  EXPECT_DOUBLE_EQ(md.phmin, 0.1);
  EXPECT_DOUBLE_EQ(md.phmax, 2.5);
  EXPECT_DOUBLE_EQ(md.zeta_0, 0.02);
  EXPECT_DOUBLE_EQ(md.a1, 0.2);
  EXPECT_DOUBLE_EQ(md.gamma_t, 0.01);
  EXPECT_DOUBLE_EQ(md.gamma_h, 0.03);
  EXPECT_EQ(md.pbase, 100.0);
  EXPECT_EQ(md.c0, 100.0);
  EXPECT_EQ(md.c1, 10.0);
  EXPECT_EQ(md.qqq, 0.02);
  EXPECT_EQ(md.a0, 0.5);
  EXPECT_EQ(md.vtot, 36.0);
  EXPECT_EQ(md.zeta_t, 0.01);
  EXPECT_EQ(md.zeta_h, 0.02);

  const std::string& report = r.report;
  EXPECT_NE(report.find("\r\n      0.1500D+03      0.8000D+02\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n ptmin = 0.2000D+02  ptmax = 0.3000D+03\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n a0 = 0.5000D+00  a1 = 0.2000D-02\r\n"
                        " phmin = 0.1000D+02  phmax = 0.2500D+03  vtot = 0.3600D+02\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("\r\n zeta_0 = 0.2000D+01  zeta_t = 0.1000D-01  zeta_h = 0.2000D-01\r\n"
                        " gamma_t = 0.1000D-03  gamma_h = 0.3000D-03\r\n"),
            std::string::npos);
}

// --- epslnp default ------------------------------------------------------------

struct EpslnpCase {
  const char* name;
  const char* field;     ///< epslnp as written on record 15
  double epslnp;         ///< the value kept
  const char* echoed;    ///< its echo under D10.4
};

class EpslnpDefault : public ::testing::TestWithParam<EpslnpCase> {};

// epsln is 1.E-6 on record 15; a blank or zero epslnp takes its value.
TEST_P(EpslnpDefault, ZeroTakesEpsln) {
  const EpslnpCase& c = GetParam();
  DadFile dad = make_study(1);
  dad.set(15, {"0.95", "1.E-6", "60", "1000000.0", "0.1", c.field, "1.E-12", "1.0"});
  const PhaseResult r = run_text(dad.text(), false);
  ASSERT_FALSE(r.io_error) << r.io_error->message();
  EXPECT_EQ(r.md.epsln, 1e-6);
  EXPECT_EQ(r.md.epslnp, c.epslnp);
  EXPECT_NE(r.report.find(std::string(" bigm = 0.1000D+07   sigma = 0.1000D+00   epslnp = ") + c.echoed +
                          "\r\n"),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, EpslnpDefault,
                         ::testing::Values(EpslnpCase{"Blank", "", 1e-6, "0.1000D-05"},
                                           EpslnpCase{"Zero", "0.0", 1e-6, "0.1000D-05"},
                                           EpslnpCase{"Given", "1.E-9", 1e-9, "0.1000D-08"}),
                         [](const ::testing::TestParamInfo<EpslnpCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Extra fields --------------------------------------------------------------

// Fields beyond what a record needs change nothing: the other durations and
// loads of records 2 and 3, the six further fields of record 4, anything
// after rhoext, after ptmax, vtot and gamma_h, after the 2n bounds of record
// 12 and the seven further fields of record 16.
TEST(ReadData, IgnoresFieldsBeyondTheList) {
  const DadFile plain = make_study(3);
  DadFile extra = plain;
  extra.set(2, {"3", "8.0", "8.0", "8.0", "99.0", "99.0", "99.0", "99.0"});
  extra.set(3, {"200.0", "210.0", "220.0", "999.0", "999.0", "999.0", "999.0", "999.0"});
  extra.set(4, {"40", "30", "7", "7", "7", "7", "7", "7"});
  extra.set(5, {"20", "0.0001", "1.0", "5.0", "5.0"});
  extra.set(7, {"100.0", "10.0", "0.02", "20.0", "300.0", "9.0", "9.0", "9.0"});
  extra.set(8, {"0.5", "0.01", "0.0", "250.0", "36.0", "9.0", "9.0", "9.0"});
  extra.set(9, {"1.0", "0.01", "0.02", "0.0001", "0.0002", "9.0", "9.0", "9.0"});
  extra.lines[12][0] += "     -9.99     -9.99";
  extra.set(16, {"1", "3", "3", "3", "3", "3", "3", "3"});

  const PhaseResult a = run_text(plain.text());
  const PhaseResult b = run_text(extra.text());
  ASSERT_FALSE(a.io_error) << a.io_error->message();
  ASSERT_FALSE(b.io_error) << b.io_error->message();
  EXPECT_EQ(b.report, a.report);
  EXPECT_EQ(b.md.dur, a.md.dur);
  EXPECT_EQ(b.md.load, a.md.load);
  EXPECT_EQ(b.md.xlowbd, a.md.xlowbd);
  EXPECT_EQ(b.md.ncdim, 40);
  EXPECT_EQ(b.md.nrdim, 30);
  EXPECT_EQ(b.md.ncrdim, 70);
  EXPECT_EQ(b.md.iprint, 1);
}

// --- Rejected data -------------------------------------------------------------

struct RejectCase {
  const char* name;
  int record;
  std::vector<std::string> fields;
  const char* message;
  const char* where;        ///< the location line: the line the record was read from
  const char* report_tail;  ///< the last echo line in the report; empty: nothing echoed
};

class Rejected : public ::testing::TestWithParam<RejectCase> {};

TEST_P(Rejected, EndsWithTheMessage) {
  const RejectCase& c = GetParam();
  DadFile dad = make_study(3);
  dad.set(c.record, c.fields);
  const PhaseResult r = run_text(dad.text());
  ASSERT_TRUE(r.rejected);
  EXPECT_FALSE(r.io_error);
  EXPECT_EQ(r.rejected->message, c.message);
  EXPECT_EQ(r.rejected->where, c.where);
  if (std::string(c.report_tail).empty()) {
    EXPECT_EQ(r.report, "");
  } else {
    EXPECT_TRUE(ends_with(r.report, c.report_tail)) << r.report;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Rejected,
    ::testing::Values(
        RejectCase{"NoInterval", 2, {"0", "8.0"}, "number of time intervals 0 is outside 1 to 168, unit 3, file teste.dad",
                   "", ""},
        RejectCase{"Negative", 2, {"-2", "8.0"}, "number of time intervals -2 is outside 1 to 168, unit 3, file teste.dad",
                   "", ""},
        RejectCase{"OneMoreThanAWeekOfHours", 2, {"169", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0", "1.0"},
                   "number of time intervals 169 is outside 1 to 168, unit 3, file teste.dad", "", ""},
        // A blank base power reads as zero; its echo is already written.
        RejectCase{"ZeroBasePower", 6, {""}, "base power is zero, unit 3, file teste.dad",
                   "  at line 6, record 6: base power (pbase)", " gamma_t = 0.1000D-03  gamma_h = 0.2000D-03\r\n\r\n"},
        RejectCase{"ZeroSlope", 8, {"0.5", "0.0", "0.0", "250.0", "36.0"},
                   "hydro discharge slope a1 is zero, unit 3, file teste.dad",
                   "  at line 8, record 8: hydro unit (a0, a1, phmin, phmax, vtot)",
                   " gamma_t = 0.1000D-03  gamma_h = 0.2000D-03\r\n\r\n"}),
    [](const ::testing::TestParamInfo<RejectCase>& info) { return std::string(info.param.name); });

// With nine intervals records 2 and 3 take two lines each, so the base power
// sits on line 8 and the hydro unit on line 10: the rejection names the line
// its record was read from, not the record's number.
TEST(ReadData, RejectionNamesTheLineOfItsRecord) {
  DadFile dad = make_study(9);
  dad.lines[2] = field_lines({"9", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0"});
  dad.lines[3] = field_lines({"200.0", "210.0", "220.0", "230.0", "240.0", "250.0", "260.0", "270.0", "280.0"});
  ASSERT_EQ(dad.lines[2].size(), 2u);
  ASSERT_EQ(dad.lines[3].size(), 2u);
  DadFile no_base = dad;
  no_base.set(6, {"0.0"});
  PhaseResult r = run_text(no_base.text());
  ASSERT_TRUE(r.rejected);
  EXPECT_EQ(r.rejected->where, "  at line 8, record 6: base power (pbase)");
  DadFile no_slope = dad;
  no_slope.set(8, {"0.5", "0.0", "0.0", "250.0", "36.0"});
  r = run_text(no_slope.text());
  ASSERT_TRUE(r.rejected);
  EXPECT_EQ(r.rejected->where, "  at line 10, record 8: hydro unit (a0, a1, phmin, phmax, vtot)");
}

TEST(ReadData, RejectedDataKeepsTheOffendingEcho) {
  DadFile dad = make_study(3);
  dad.set(6, {"0.0"});
  dad.set(8, {"0.5", "0.0", "0.0", "250.0", "36.0"});
  const PhaseResult r = run_text(dad.text());
  ASSERT_TRUE(r.rejected);
  // With both zero the base power is named.
  EXPECT_EQ(r.rejected->message, "base power is zero, unit 3, file teste.dad");
  EXPECT_NE(r.report.find("\r\n Potencia base =  0.0D+00 MW\r\n"), std::string::npos);
  EXPECT_NE(r.report.find("\r\n a0 = 0.5000D+00  a1 = 0.0000D+00\r\n"), std::string::npos);
}

// --- Early end and bad fields --------------------------------------------------

struct BrokenCase {
  const char* name;
  int keep_records;       ///< records 1..keep_records kept whole
  int keep_lines;         ///< then this many lines of the next record
  int bad_record;         ///< or: this record gets a bad first field (0: none)
  const char* bad_field;
  int error;              ///< IoError number
  const char* where;      ///< the location line: line, columns and the record being read
  const char* report_tail;
};

class Broken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(Broken, EndsWithReaderErrorKeepingTheEcho) {
  const BrokenCase& c = GetParam();
  const DadFile dad = make_study(3);
  std::string text;
  if (c.bad_record == 0) {
    DadFile cut;
    for (int rec = 1; rec <= c.keep_records; ++rec) cut.lines[rec] = dad.lines[rec];
    const auto& next = dad.lines[c.keep_records + 1];
    cut.lines[c.keep_records + 1].assign(next.begin(), next.begin() + c.keep_lines);
    text = cut.text();
  } else {
    DadFile bad = dad;
    bad.lines[c.bad_record][0].replace(0, 10, field_lines({c.bad_field})[0]);
    text = bad.text();
  }
  const PhaseResult r = run_text(text);
  ASSERT_TRUE(r.io_error);
  EXPECT_EQ(r.io_error->number, c.error);
  EXPECT_EQ(r.io_error->unit, 3);
  EXPECT_EQ(r.io_error->file, "teste.dad");
  EXPECT_EQ(r.io_error->where, c.where);
  if (std::string(c.report_tail).empty()) {
    EXPECT_EQ(r.report, "");
  } else {
    EXPECT_TRUE(ends_with(r.report, c.report_tail)) << r.report;
  }
}

// With n = 3, record 13 holds 16 values on two lines and record 14 18 values
// on three. The lines of the file: title 1, records 2 to 9 lines 2 to 9,
// record 10 lines 10-12, record 11 lines 13-15, record 12 line 16, record 13
// lines 17-18, record 14 lines 19-21, record 15 line 22, record 16 line 23.
INSTANTIATE_TEST_SUITE_P(
    Table, Broken,
    ::testing::Values(
        BrokenCase{"EndInsideRecord13", 12, 1, 0, "", 24,
                   "  at line 18, record 13: starting duals (yini): the file has no more lines",
                   "\r\n\r\n Valores iniciais para variaveis duais\r\n\r\n\r\n"},
        BrokenCase{"EndBeforeRecord14", 13, 0, 0, "", 24,
                   "  at line 19, record 14: starting dual slacks (zini): the file has no more lines",
                   "\r\n\r\n Valores iniciais para variaveis de folga duais\r\n\r\n\r\n"},
        BrokenCase{"EndBeforeRecord16", 15, 0, 0, "", 24,
                   "  at line 23, record 16: trace level (iprint): the file has no more lines",
                   " epslngiv = 0.1000D-11  mu0 = 0.1000D+01\r\n"},
        BrokenCase{"EndAfterTitle", 1, 0, 0, "", 24,
                   "  at line 2, record 2: intervals and their durations (nint, dur): the file has no more lines", ""},
        BrokenCase{"BadCount", 0, 0, 2, "3x", 64,
                   "  at line 2, columns 1-10, record 2: intervals and their durations (nint, dur): \"3x\"", ""},
        BrokenCase{"BadThermalField", 0, 0, 7, "12.5x", 64,
                   "  at line 7, columns 1-10, record 7: thermal unit (c0, c1, qqq, ptmin, ptmax): \"12.5x\"",
                   " Potencia base =  0.1D+03 MW\r\n"},
        BrokenCase{"PointInIprint", 0, 0, 16, "1.5", 64, "  at line 23, columns 1-10, record 16: trace level (iprint): \"1.5\"",
                   " epslngiv = 0.1000D-11  mu0 = 0.1000D+01\r\n"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvore::testing
