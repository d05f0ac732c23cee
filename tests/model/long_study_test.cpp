// Whole runs of studies of 8 to 48 hourly intervals, in-process: the outer
// loop and the solver working over the model's patterns write, bit for bit,
// the report and console of the same run over dense patterns (every entry of
// every matrix summed, the Givens factor dense: the dense algorithm), end the
// same way and leave the same schedule; the schedules balance load plus
// losses and meet the water target.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "input/data_phase.hpp"
#include "model/outer_loop.hpp"
#include "model/results_report.hpp"
#include "support/bits.hpp"
#include "support/capture.hpp"

namespace talvore::testing {
namespace {

std::string study_text(const std::string& name) {
  return read_file(std::string(TALVORE_SOURCE_DIR) + "/tests/long/" + name);
}

// Field f (10 columns, from 1) of the data file's line `line` replaced by value.
std::string with_field(std::string text, int line, int field, const std::string& value) {
  std::size_t at = 0;
  for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  text.replace(at + static_cast<std::size_t>(10 * (field - 1)), 10, std::string(10 - value.size(), ' ') + value);
  return text;
}

// The line of record r (4 to 9, one line each) in the hourly studies of
// n ≥ 8 intervals: after the title, record 2 takes 1 + ⌈(n − 7)/8⌉ = 1 + ⌊n/8⌋
// lines and record 3 ⌈n/8⌉.
int record_line(int n, int r) { return 1 + (1 + n / 8) + (n + 7) / 8 + (r - 3); }

// The trace level: record 16, the data file's last line.
std::string with_trace(std::string text, int iprint) {
  const std::size_t last = text.rfind('\n', text.size() - 2) + 1;
  const std::string field = std::to_string(iprint);
  text.replace(last, 10, std::string(10 - field.size(), ' ') + field);
  return text;
}

struct WholeRun {
  std::string report;
  std::string console;
  sqp::OuterOutcome outcome{};
  input::ModelData md;
  model::OuterState state;
};

// The phases of a run after the data echo and the model listing, over the
// model's patterns or over dense ones.
WholeRun run(const std::string& text, bool dense) {
  PhaseResult phase = run_text(text);
  EXPECT_FALSE(phase.io_error);
  EXPECT_FALSE(phase.rejected);
  model::Model& model = phase.model;
  if (dense) {
    // Every entry of each matrix, as the dense patterns list them: column
    // after column, each column by increasing row.
    auto every_entry = [](givens::SparseMatrixView<const double> a) {
      std::vector<double> values;
      for (int j = 1; j <= a.cols(); ++j) {
        for (int i = 1; i <= a.rows(); ++i) values.push_back(a(i, j));
      }
      return values;
    };
    model.amat = every_entry(model.amat_view());
    model.amat0 = every_entry(model.amat0_view());
    model.Zeta = every_entry(model.zeta_view());
    model.Gamma = every_entry(model.gamma_view());
    model.pattern = qp::ConstraintPattern::dense(model.nvar, model.ncons);
    model.losses = givens::MatrixPattern::dense(model.nint, 2 * model.nint);
  }
  WholeRun r;
  CapturedUnit report(4), console(-1);
  r.outcome = model::outer_loop(phase.md, model, r.state, report.unit(), console.unit());
  if (r.outcome == sqp::OuterOutcome::converged) model::write_results_report(phase.md, model, r.state, report.unit());
  r.report = phase.report + report.bytes();
  r.console = console.bytes();
  r.md = phase.md;
  return r;
}

struct Study {
  const char* name;
  std::string text;
  sqp::OuterOutcome outcome;
};

std::vector<Study> studies() {
  const std::string s8 = study_text("s8.dad"), s24 = study_text("s24.dad");
  return {
      {"Hours8", s8, sqp::OuterOutcome::converged},
      {"Hours8Trace1", with_trace(s8, 1), sqp::OuterOutcome::converged},
      {"Hours8Trace2", with_trace(s8, 2), sqp::OuterOutcome::converged},
      {"Hours8Trace3", with_trace(s8, 3), sqp::OuterOutcome::converged},
      // Record 2's fourth field: the third interval's duration.
      {"Hours8Hour3Of0h", with_field(s8, 2, 4, "0.0"), sqp::OuterOutcome::converged},
      {"Hours8NoThermalMinimum", with_field(s8, record_line(8, 7), 4, "0.0"), sqp::OuterOutcome::converged},
      {"Hours24", s24, sqp::OuterOutcome::converged},
      {"Hours24Trace2", with_trace(s24, 2), sqp::OuterOutcome::converged},
      {"Hours24NoThermalMinimum", with_field(s24, record_line(24, 7), 4, "0.0"), sqp::OuterOutcome::converged},
      {"Hours24Hour5Of0h", with_field(s24, 2, 6, "0.0"), sqp::OuterOutcome::converged},
      // A negative hydro loss curvature makes later QPs fail (negative weights on the way).
      {"Hours24NegativeLossCurvature", with_field(s24, record_line(24, 9), 5, "-0.0020"),
       sqp::OuterOutcome::qp_failed},
      {"Hours48", study_text("s48.dad"), sqp::OuterOutcome::converged},
  };
}

// Test names and failure messages show the study by its name.
void PrintTo(const Study& s, std::ostream* out) { *out << s.name; }

class LongStudy : public ::testing::TestWithParam<Study> {};

TEST_P(LongStudy, PatternsChangeNoBitOfTheRun) {
  const Study& s = GetParam();
  const WholeRun structured = run(s.text, false);
  const WholeRun dense = run(s.text, true);
  EXPECT_EQ(structured.outcome, s.outcome);
  EXPECT_EQ(structured.outcome, dense.outcome);
  EXPECT_TRUE(structured.report == dense.report) << "report differs";
  EXPECT_TRUE(structured.console == dense.console) << "console differs";
  const int nvar = structured.md.nvar;
  EXPECT_EQ(first_difference("xext", [&](int i) { return structured.md.xext[i - 1]; },
                             [&](int i) { return dense.md.xext[i - 1]; }, nvar),
            "");
}

INSTANTIATE_TEST_SUITE_P(Studies, LongStudy, ::testing::ValuesIn(studies()),
                         [](const ::testing::TestParamInfo<Study>& info) { return std::string(info.param.name); });

// The converged schedule of the 24-hour study, in the per-unit values the
// loop leaves: every interval's pt + ph equals its load plus its losses, and
// the water turbined, Σ durn(k)·ph(k) by the water row, is the target, both
// within what the last step (at most epsext in every component) leaves open.
TEST(LongStudySchedule, BalancesLoadAndMeetsTheWaterTarget) {
  const WholeRun r = run(study_text("s24.dad"), false);
  ASSERT_EQ(r.outcome, sqp::OuterOutcome::converged);
  const input::ModelData& md = r.md;
  const int n = md.nint;
  const double slack = 10 * md.epsext;  // a few components of the last step
  double water = 0.0;
  for (int k = 1; k <= n; ++k) {
    const double pt = md.xext[k - 1], ph = md.xext[n + k - 1];
    const double losses = md.zeta_0 + md.zeta_t * pt + md.zeta_h * ph + 0.5 * md.gamma_t * pt * pt +
                          0.5 * md.gamma_h * ph * ph;
    EXPECT_NEAR(pt + ph, md.load[k - 1] + losses, slack) << "interval " << k;
    EXPECT_NEAR(losses, r.state.perdas[k - 1], 1e-12) << "interval " << k;
    water += md.dur[k - 1] * (md.a0 + md.a1 * ph);  // a1 per unit: Hm3 per hour per unit of power
  }
  EXPECT_NEAR(water, md.vtot, n * slack * md.a1);
}

}  // namespace
}  // namespace talvore::testing
