// The banded factor and its corrected semi-normal solve against the dense
// givsol the .dad path is checked with (tests/reference), on real iterates of
// system QPs: PQPIPD is run over the banded factor for a number of Newton
// steps, stopped, and the Newton system it would solve next is formed from
// where it stopped. Both solvers are measured against a third solution, the
// normal equations formed and solved in long double by the test itself.
// Errors are relative: the largest |difference| over the largest |dy|; a
// value that is not finite makes the measure NaN, which fails every bound.
//
// Measured over 11 iterates of each of six studies (early and late in a
// cold first QP and in a warm-started third one), with the factor found
// either way: the dense step is within 2.9e-10 of the long double solution,
// and the corrected banded step within 1.05 times the dense step's error
// where that is above 1e-14, and within 7.6e-15 elsewhere; the semi-normal
// solution alone was up to 2.4e-8 off by elimination (where the dense step
// was 3.4e-12 off) and 6.4e-9 by rotations. Both solvers leave out
// the measurements whose weight is below the tolerance (1e-12), as givsol
// does: late in a QP those decide some duals, and a step that kept them
// would differ from the dense one by up to 0.34.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "givens/banded_factor.hpp"
#include "givens/trace_level.hpp"
#include "qp/banded_newton.hpp"
#include "qp/pqpipd.hpp"
#include "reference/dense_givsol.hpp"
#include "study/read_study.hpp"
#include "support/capture.hpp"
#include "system/outer_loop.hpp"
#include "system/programme.hpp"
#include "system/recipe.hpp"
#include "system/studies.hpp"

namespace talvore::system {
namespace {

using Vec = std::vector<double>;

// One Newton system: H = Aᵀ (n × m) held by the programme's pattern, and its data.
struct NewtonSystem {
  const qp::ConstraintPattern* pattern = nullptr;
  Vec amat, t, u, v, x, w;
  Vec z, q, y;  // the dual slacks, the Hessian's diagonal and the duals, for the directions' equations
  double mu = 0.0;
  int n = 0, m = 0;
  int dense = 0;  // the total-water rows, last
  givens::SparseMatrixView<const double> H() const { return {pattern, amat.data()}; }
  givens::BandedProblem problem() const { return {n, m, H(), t.data(), u.data(), v.data(), x.data(), w.data()}; }
};

// Largest |v(i)|, NaN as soon as an entry is not finite.
double largest(const Vec& v) {
  double m = 0.0;
  for (double x : v) {
    if (!std::isfinite(x)) return std::nan("");
    m = std::max(m, std::fabs(x));
  }
  return m;
}

// The programme at `xext` (duals y), PQPIPD over the banded factor for
// `steps` Newton steps from `x0`, `z0`, `y0`, `mu` (each by the
// predictor-corrector, as a system study's outer loop takes them), and the
// Newton system at the point where it stopped, formed as the solver forms it.
NewtonSystem iterate_system(const SystemModel& model, const Vec& xext, const Vec& y, Vec x, Vec z, Vec dual, double mu,
                            int steps) {
  Programme p(model);
  build_programme(model, xext, y, p);
  // The programme shifted to zero lower bounds here, b ← b − A·l and
  // c ← c + q·l, as PQPIPD shifts it, so that PQPIPD returns the shifted x̃
  // itself: x̃ + l, shifted back, would lose x̃ where it is far below l.
  const auto A = givens::SparseMatrixView<const double>{&model.pattern, p.amat.data()};
  for (int i = 1; i <= model.ncons(); ++i) {
    const auto vars = A.column_rows(i);
    const double* a = A.column_values(i);
    for (std::size_t e = 0; e < vars.size(); ++e) p.b[i - 1] -= a[e] * p.xlowbd[vars[e] - 1];
  }
  for (int j = 0; j < model.nvar(); ++j) p.c[j] = p.q[j] * p.xlowbd[j] + p.c[j];
  qp::BandedNewton newton(model.pattern, model.layout.water_plants());
  const std::vector<int> unflagged(static_cast<std::size_t>(model.nvar()), 0);
  qp::QpProblem problem{.c = p.c.data(),
                        .q = p.q.data(),
                        .amat = A,
                        .b = p.b.data(),
                        .xstatus = unflagged.data(),
                        .xlowbd = p.xlowbd.data()};
  qp::QpIterate it;
  it.x = x.data();
  it.y = dual.data();
  it.z = z.data();
  it.mu = mu;
  const qp::QpSettings settings{0.95, 0.0, steps - 1, 0.1, 1e-12, 0};
  recordio::OutputUnit null_report = recordio::OutputUnit::discarding(4);
  recordio::OutputUnit null_console = recordio::OutputUnit::discarding(-1);
  qp::PQPIPD(problem, it, settings, newton, null_report, null_console);

  NewtonSystem s;
  s.pattern = &model.pattern;
  s.amat = p.amat;
  s.n = model.nvar();
  s.m = model.ncons();
  s.dense = model.layout.water_plants();
  s.x = x;
  s.t = p.b;
  for (int i = 1; i <= s.m; ++i) {
    const auto vars = A.column_rows(i);
    const double* a = A.column_values(i);
    for (std::size_t e = 0; e < vars.size(); ++e) s.t[i - 1] -= a[e] * s.x[vars[e] - 1];
  }
  s.u.resize(static_cast<std::size_t>(s.n));
  s.v.resize(static_cast<std::size_t>(s.n));
  s.w.resize(static_cast<std::size_t>(s.n));
  for (int j = 1; j <= s.n; ++j) {
    double uj = (p.c[j - 1] - z[j - 1]) + p.q[j - 1] * s.x[j - 1];
    const auto rows = A.row_columns(j);
    const int* places = A.row_places(j);
    for (std::size_t e = 0; e < rows.size(); ++e) uj -= A.values[places[e]] * dual[rows[e] - 1];
    s.u[j - 1] = uj;
    s.v[j - 1] = it.mu - s.x[j - 1] * z[j - 1];
    s.w[j - 1] = 1.0 / (z[j - 1] / s.x[j - 1] + p.q[j - 1]);
  }
  s.z = z;
  s.q = p.q;
  s.y = dual;
  s.mu = it.mu;
  return s;
}

// dy by the dense givsol of the .dad path.
Vec dense_step(const NewtonSystem& s) {
  const int n = s.n, m = s.m, mn = m + n;
  Vec H(static_cast<std::size_t>(n) * mn, 0.0), hrow(mn), T1(static_cast<std::size_t>(n) * n), tws(n), sv(m), rhsd(n),
      ry(m), U(static_cast<std::size_t>(m) * m), ut1(static_cast<std::size_t>(mn) * mn), d(mn), dy(m);
  const MatrixView Hv{H.data(), n};
  for (int j = 1; j <= n; ++j) {
    const auto rows = s.H().row_columns(j);
    const int* places = s.H().row_places(j);
    for (std::size_t e = 0; e < rows.size(); ++e) Hv(j, rows[e]) = s.amat[places[e]];
  }
  const reference::DenseGivensProblem p{n, m, n, m, Hv, s.t.data(), s.u.data(), s.v.data(), s.x.data(), s.w.data()};
  const reference::DenseGivensWorkspace ws{hrow.data(),
                                           MatrixView{T1.data(), n},
                                           tws.data(),
                                           sv.data(),
                                           rhsd.data(),
                                           ry.data(),
                                           MatrixView{U.data(), m},
                                           MatrixView{ut1.data(), mn},
                                           d.data()};
  recordio::OutputUnit null_report = recordio::OutputUnit::discarding(4);
  reference::givsol(p, 0, 1e-12, ws, dy.data(), null_report);
  return dy;
}

// dy from the normal equations formed and solved by Cholesky in long double,
// over the measurements both solvers rotate (weights not below 1e-12); a
// state no measurement reaches (a zero row) gets 0, as both solvers give it.
Vec long_double_step(const NewtonSystem& s) {
  const int n = s.n, m = s.m;
  std::vector<long double> M(static_cast<std::size_t>(m) * m, 0.0L), r(m, 0.0L);
  const auto A = s.H();
  for (int j = 1; j <= n; ++j) {
    const auto rows = A.row_columns(j);
    const int* places = A.row_places(j);
    if (std::fabs(s.w[j - 1]) < 1e-12) continue;
    const long double w = s.w[j - 1];
    const long double g = w * ((long double)s.u[j - 1] - (long double)s.v[j - 1] / s.x[j - 1]);
    for (std::size_t a = 0; a < rows.size(); ++a) {
      r[rows[a] - 1] += (long double)A.values[places[a]] * g;
      for (std::size_t b = 0; b < rows.size(); ++b)
        M[(rows[a] - 1) * m + (rows[b] - 1)] += w * A.values[places[a]] * A.values[places[b]];
    }
  }
  for (int i = 0; i < m; ++i) r[i] += s.t[i];
  for (int k = 0; k < m; ++k) {  // M = L·Lᵀ in place
    if (M[k * m + k] <= 0.0L) {
      for (int i = 0; i < m; ++i) M[i * m + k] = M[k * m + i] = 0.0L;
      M[k * m + k] = 1.0L;
      r[k] = 0.0L;
      continue;
    }
    M[k * m + k] = std::sqrt(M[k * m + k]);
    for (int i = k + 1; i < m; ++i) M[i * m + k] /= M[k * m + k];
    for (int j = k + 1; j < m; ++j)
      for (int i = j; i < m; ++i) M[i * m + j] -= M[i * m + k] * M[j * m + k];
  }
  for (int i = 0; i < m; ++i) {
    for (int k = 0; k < i; ++k) r[i] -= M[i * m + k] * r[k];
    r[i] /= M[i * m + i];
  }
  for (int i = m - 1; i >= 0; --i) {
    for (int k = i + 1; k < m; ++k) r[i] -= M[k * m + i] * r[k];
    r[i] /= M[i * m + i];
  }
  return Vec(r.begin(), r.end());
}

// Largest |a(i) − b(i)| over largest |b(i)|; NaN when an entry of either is not finite.
double relative_difference(const Vec& a, const Vec& b) {
  double diff = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!std::isfinite(a[i]) || !std::isfinite(b[i])) return std::nan("");
    diff = std::max(diff, std::fabs(a[i] - b[i]));
  }
  return diff / std::max(largest(b), 1e-300);
}

// The corrected banded step is as accurate as the dense one: within this
// many times its error, or kRoundingLevel, whichever is larger.
constexpr double kNearDense = 4.0;
constexpr double kRoundingLevel = 1e-13;

// The factorisations, each checked: the Newton step's and its fallback's.
constexpr givens::Factorisation kFactorisations[] = {givens::Factorisation::elimination,
                                                     givens::Factorisation::rotations};

const char* name(givens::Factorisation how) {
  return how == givens::Factorisation::elimination ? "elimination" : "rotations";
}

struct Measured {
  double banded_error = 0.0, semi_normal_error = 0.0, dense_error = 0.0;
};

// The bounds of the comment at the top, and the worst figures seen.
void expect_accurate(const Measured& m, Measured& worst) {
  EXPECT_LE(m.dense_error, 1e-9);  // the oracle itself, and finite
  EXPECT_LE(m.banded_error, std::max(kNearDense * m.dense_error, kRoundingLevel))
      << "dense " << m.dense_error << ", semi-normal alone " << m.semi_normal_error;
  worst.banded_error = std::max(worst.banded_error, m.banded_error);
  worst.semi_normal_error = std::max(worst.semi_normal_error, m.semi_normal_error);
  worst.dense_error = std::max(worst.dense_error, m.dense_error);
}

// The corrected and the uncorrected banded steps over a factor found `how`,
// against the long double step, and the dense step's error.
Measured measure(const NewtonSystem& s, givens::Factorisation how, const Vec& exact, double dense_error) {
  givens::BandedStructure structure(s.pattern->by_variable(), s.dense);
  givens::BandedFactor factor(structure);
  givens::factorise(factor, s.problem(), 1e-12, how);
  Vec dy(static_cast<std::size_t>(s.m)), semi(static_cast<std::size_t>(s.m));
  givens::solve_normal_equations(factor, s.problem(), 1e-12, givens::Accuracy::semi_normal, semi.data());
  givens::solve_normal_equations(factor, s.problem(), 1e-12, givens::Accuracy::corrected, dy.data());
  EXPECT_TRUE(factor.summary.trusted());
  return {relative_difference(dy, exact), relative_difference(semi, exact), dense_error};
}

// Both factorisations on one Newton system.
void check_system(const NewtonSystem& s, Measured worst[2]) {
  const Vec exact = long_double_step(s);
  const double dense_error = relative_difference(dense_step(s), exact);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(name(kFactorisations[i]));
    expect_accurate(measure(s, kFactorisations[i], exact, dense_error), worst[i]);
  }
}

// Iterates of the first QP (cold start) and of a later one (warm start,
// duals in the Hessian) of a study.
void check_study(const study::SystemStudy& study, HessianForm form) {
  const SystemModel model(study, form);
  const QpStart start = qp_start(model);
  const Vec xext = starting_point(model);
  const Vec zero(static_cast<std::size_t>(model.ncons()), 0.0);
  Measured worst[2];
  for (int steps : {1, 4, 8, 12, 16, 20, 25}) {
    SCOPED_TRACE(::testing::Message() << study.file << ", first QP, " << steps << " steps");
    check_system(iterate_system(model, xext, zero, start.x, start.z, start.y, 0.1, steps), worst);
  }
  // Two outer iterations, then the third QP from its warm start.
  SystemSettings settings = choose_settings(study.solver);
  settings.maxext = 1;
  SystemState state;
  state.xext = xext;
  recordio::OutputUnit null_report = recordio::OutputUnit::discarding(4);
  recordio::OutputUnit null_console = recordio::OutputUnit::discarding(-1);
  system_outer_loop(model, settings, state, null_report, null_console);
  Vec x = state.x, z = state.z;
  const double mu = follow_on_start(model, state.xext, settings.sigma, x, z);
  for (int steps : {1, 5, 10, 14}) {
    SCOPED_TRACE(::testing::Message() << study.file << ", third QP, " << steps << " steps");
    check_system(iterate_system(model, state.xext, state.y, x, z, state.y, mu, steps), worst);
  }
  for (int i = 0; i < 2; ++i)
    std::printf("%s, %s: against long double, corrected %.2g, semi-normal alone %.2g, dense %.2g\n",
                study.file.c_str(), name(kFactorisations[i]), worst[i].banded_error, worst[i].semi_normal_error,
                worst[i].dense_error);
}

TEST(BandedSolve, IsAsAccurateAsTheDenseGivsolOnRealIterates) {
  check_study(testing::textbook_hydrothermal(), HessianForm::diagonal);
  check_study(testing::three_thermal_losses(), HessianForm::diagonal);
  check_study(testing::cascade(0), HessianForm::diagonal);
  check_study(testing::cascade(2), HessianForm::diagonal);
  check_study(testing::cascade(2), HessianForm::loss_modes);
  check_study(study::read_study(std::string(TALVORE_TEST_DIR) + "/system/fixtures/g6.toml"), HessianForm::diagonal);
}

// A state no weighted measurement reaches (its limit row, when both the
// output and its room have weights below the tolerance) keeps an empty
// factor row: d = 0, and its component of dy is 0, as the dense givsol gives
// it; every other component agrees with the dense step.
TEST(BandedSolve, AStateNoMeasurementReachesGetsAZeroStep) {
  const study::SystemStudy study = testing::cascade(2);
  const SystemModel model(study, HessianForm::diagonal);
  const QpStart start = qp_start(model);
  NewtonSystem s = iterate_system(model, starting_point(model), Vec(static_cast<std::size_t>(model.ncons()), 0.0),
                                  start.x, start.z, start.y, 0.1, 3);
  const SystemLayout& v = model.layout;
  // Below the tolerance, skipped (a weight of 0 would make the dense step's
  // division by the weights undefined).
  s.w[static_cast<std::size_t>(v.output(2, 0) - 1)] = 1e-13;
  s.w[static_cast<std::size_t>(v.unit_room(2, 0) - 1)] = 1e-13;
  const int unreached = v.unit_upper(2, 0);
  const Vec dense = dense_step(s);
  EXPECT_EQ(dense[static_cast<std::size_t>(unreached - 1)], 0.0);
  for (givens::Factorisation how : kFactorisations) {
    SCOPED_TRACE(name(how));
    givens::BandedStructure structure(s.pattern->by_variable(), s.dense);
    givens::BandedFactor factor(structure);
    Vec dy(static_cast<std::size_t>(s.m));
    givens::factorise(factor, s.problem(), 1e-12, how);
    givens::solve_normal_equations(factor, s.problem(), 1e-12, givens::Accuracy::corrected, dy.data());
    EXPECT_EQ(factor.d[static_cast<std::size_t>(unreached - 1)], 0.0);
    EXPECT_EQ(factor.summary.empty_rows, 1);
    EXPECT_EQ(factor.summary.skipped, 2);
    EXPECT_EQ(factor.summary.lost_pivots, 0);
    EXPECT_EQ(dy[static_cast<std::size_t>(unreached - 1)], 0.0);
    EXPECT_LE(relative_difference(dy, dense), 1e-8);
    EXPECT_LE(relative_difference(dy, long_double_step(s)), 1e-8);
  }
}

// Two states, a measurement of weight 1e8 on both and one of weight 1e-10
// on the second: Hᵀ·W·H = [[W, W], [W, W + w]] with w below W's last place,
// so that the elimination's second pivot, (W + w) − W, is lost to rounding
// (its direction left out), where the rotations keep d(2) = w exactly.
// With t = 0, x = 1, v = 0 and u = g = (1, 2) the normal equations say
// W·(dy1 + dy2) = W·g1 and W·(dy1 + dy2) + w·dy2 = W·g1 + w·g2: dy = (−1, 2).
// The Newton step cannot trust the elimination, and takes the rotations;
// their semi-normal solution loses w·g2 in r's rounding too, and the
// corrections, each measurement's own residual, bring it back exactly.
TEST(BandedSolve, TheNewtonStepTakesTheRotationsWhenAPivotIsLost) {
  const qp::ConstraintPattern pattern =
      qp::ConstraintPattern::from_constraints(givens::SparsityPattern::from_rows(2, {{1}, {1, 2}}));
  std::vector<double> values(static_cast<std::size_t>(pattern.entries()), 1.0);
  const givens::SparseMatrixView<const double> H{&pattern, values.data()};
  const Vec t = {0.0, 0.0}, u = {1.0, 2.0}, v = {0.0, 0.0}, x = {1.0, 1.0}, w = {1e8, 1e-10};
  const givens::BandedProblem p{2, 2, H, t.data(), u.data(), v.data(), x.data(), w.data()};
  givens::BandedStructure structure(pattern.by_variable());
  givens::BandedFactor f(structure);
  testing::CapturedUnit report(4);
  Vec dy(2);
  givens::factorise_traced(f, p, 1e-12, givens::Factorisation::elimination, trace::kFull, report.unit());
  EXPECT_EQ(f.summary.lost_pivots, 1);
  givens::solve_newton_step(f, p, 1e-12, trace::kFull, dy.data(), report.unit());
  EXPECT_EQ(dy, (Vec{-1.0, 2.0}));
  EXPECT_EQ(f.summary.factorisation, givens::Factorisation::rotations);
  EXPECT_EQ(f.d[1], 1e-10);
  EXPECT_TRUE(f.summary.trusted());
  const std::string trace = report.bytes();
  const std::size_t elimination = trace.find(" Factor by elimination: measurements =       2");
  const std::size_t rotations = trace.find(" Factor by rotations: measurements =       2");
  ASSERT_NE(elimination, std::string::npos) << trace;
  ASSERT_NE(rotations, std::string::npos) << trace;
  EXPECT_LT(elimination, rotations);
  EXPECT_NE(trace.find("pivots lost =      1"), std::string::npos) << trace;
}

// Each correction is checked. With the factor as computed, the first
// correction is small beside the step and kept alone. With one row weight
// made wrong (1/d(k) times c, at the state of the largest |dy|: the
// factor's inverse is then off by c along one direction, and the
// corrections change the error there by 1 − c each), c = 1.3 makes them
// contract: both are kept, and the step is nearer the long double one
// than the semi-normal solution; c = 4 makes them diverge: neither is
// kept, and the step is the semi-normal solution, bit for bit.
TEST(BandedSolve, CorrectionsAreKeptOnlyWhenTheyContract) {
  const study::SystemStudy study = testing::cascade(2);
  const SystemModel model(study, HessianForm::diagonal);
  const QpStart start = qp_start(model);
  const NewtonSystem s = iterate_system(model, starting_point(model), Vec(static_cast<std::size_t>(model.ncons()), 0.0),
                                        start.x, start.z, start.y, 0.1, 8);
  const Vec exact = long_double_step(s);
  const auto k = static_cast<std::size_t>(
      std::max_element(exact.begin(), exact.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); }) -
      exact.begin());
  struct Case {
    double c;
    int taken, kept;
  };
  for (const Case& c : {Case{1.0, 1, 1}, Case{1.3, 2, 2}, Case{4.0, 2, 0}}) {
    SCOPED_TRACE(::testing::Message() << "1/d(k) times " << c.c);
    givens::BandedStructure structure(s.pattern->by_variable(), s.dense);
    givens::BandedFactor f(structure);
    givens::factorise(f, s.problem(), 1e-12, givens::Factorisation::elimination);
    f.inverse_d[k] *= c.c;
    Vec semi(static_cast<std::size_t>(s.m)), dy(static_cast<std::size_t>(s.m));
    givens::solve_normal_equations(f, s.problem(), 1e-12, givens::Accuracy::semi_normal, semi.data());
    givens::solve_normal_equations(f, s.problem(), 1e-12, givens::Accuracy::corrected, dy.data());
    const givens::BandedSolveSummary& sum = f.summary;
    EXPECT_EQ(sum.corrections, c.taken);
    EXPECT_EQ(sum.corrections_kept, c.kept);
    if (c.kept == 1) {
      EXPECT_LE(sum.first_correction, givens::kTrustedCorrection);
      EXPECT_EQ(sum.second_correction, 0.0);
    } else {
      EXPECT_GT(sum.first_correction, givens::kTrustedCorrection);
    }
    if (c.kept == 2) {
      EXPECT_LE(sum.second_correction, givens::kContraction * sum.first_correction);
      EXPECT_LT(relative_difference(dy, exact), 0.5 * relative_difference(semi, exact));
    }
    if (c.kept == 0) {
      EXPECT_GT(sum.second_correction, givens::kContraction * sum.first_correction);
      EXPECT_EQ(dy, semi);
    }
  }
}

// The largest |residual| of the two Newton equations the solver forms dx
// and dz by, q·dx − Aᵀ·dy − dz = −u and z·dx + x̃·dz = v (the central-path
// residual `v`), each over the size of its terms, formed with A itself.
double slack_equations_residual(const NewtonSystem& s, const double* dx, const double* dy, const double* dz,
                                const double* v) {
  const auto A = s.H();
  double worst = 0.0;
  auto note = [&](double residual, double size) { worst = std::max(worst, std::fabs(residual) / std::max(size, 1e-300)); };
  for (int j = 1; j <= s.n; ++j) {
    const auto rows = A.row_columns(j);
    const int* places = A.row_places(j);
    double sum = s.q[j - 1] * dx[j - 1] - dz[j - 1] + s.u[j - 1];
    double size = std::max({std::fabs(s.q[j - 1] * dx[j - 1]), std::fabs(dz[j - 1]), std::fabs(s.u[j - 1])});
    for (std::size_t e = 0; e < rows.size(); ++e) {
      sum -= A.values[places[e]] * dy[rows[e] - 1];
      size = std::max(size, std::fabs(A.values[places[e]] * dy[rows[e] - 1]));
    }
    note(sum, size);
    const double zdx = s.z[j - 1] * dx[j - 1], xdz = s.x[j - 1] * dz[j - 1];
    note(zdx + xdz - v[j - 1], std::max({std::fabs(zdx), std::fabs(xdz), std::fabs(v[j - 1])}));
  }
  return worst;
}

// Mehrotra's predictor-corrector on real iterates (early and late in a cold
// first QP): the affine direction's dy is the long double solution of the
// normal equations for v = −X̃·z, and the direction taken's dy that for the
// residual it aims at, v = σ·gap/n − X̃·z − dX̃_a·dz_a with σ =
// min(1, (gap_a/gap)³) from the affine steps to the boundary, computed here
// from the affine direction (after a short affine step: the method's own
// residual, v = mu − X̃·z); dx and dz follow from each dy by the other two
// Newton equations. Measured: the affine dy within 2.8e-9 of the long
// double solution (largest |difference| over largest |dy|; it is not
// corrected), the direction taken within 6.7e-12, as near it as the dense
// step is (the bound of BandedSolve); the two equations to 2.7e-8 of their
// largest term (late in a QP, v/x̃ and z·dx/x̃ are far larger than
// what is left of them). A sign or a term wrong in either direction is off
// by its whole size.
TEST(PredictorCorrector, BothDirectionsSolveTheirNewtonEquations) {
  for (const study::SystemStudy& study :
       {testing::textbook_hydrothermal(), testing::cascade(2),
        study::read_study(std::string(TALVORE_TEST_DIR) + "/system/fixtures/g6.toml")}) {
    const SystemModel model(study, HessianForm::diagonal);
    const QpStart start = qp_start(model);
    const Vec zero(static_cast<std::size_t>(model.ncons()), 0.0);
    double worst_affine = 0.0, worst_taken = 0.0, worst_equations = 0.0;
    for (int steps : {1, 2, 4, 8, 12}) {
      SCOPED_TRACE(::testing::Message() << study.file << ", first QP, " << steps << " steps");
      NewtonSystem s = iterate_system(model, starting_point(model), zero, start.x, start.z, start.y, 0.1, steps);
      qp::BandedNewton newton(model.pattern, model.layout.water_plants());
      qp::QpVectors& ws = newton.vectors;
      ws.t = s.t;
      ws.u = s.u;
      ws.v = s.v;
      ws.w = s.w;
      Vec x = s.x, y = s.y, z = s.z;
      qp::QpIterate it;
      it.x = x.data();
      it.y = y.data();
      it.z = z.data();
      it.mu = s.mu;
      const qp::QpProblem problem{.amat = {s.pattern, s.amat.data()}};
      const qp::QpSettings settings{0.95, 0.0, 100, 0.1, 1e-12, 0};
      recordio::OutputUnit null_report = recordio::OutputUnit::discarding(4);
      newton.direction(problem, it, settings, null_report);
      const Vec method_v = s.v;

      for (int j = 0; j < s.n; ++j) s.v[j] = -(s.x[j] * s.z[j]);
      const Vec dy_affine(newton.dy_affine.begin(), newton.dy_affine.begin() + s.m);
      const double affine = relative_difference(dy_affine, long_double_step(s));
      EXPECT_LE(affine, 1e-8);
      double equations = slack_equations_residual(s, newton.dx_affine.data(), newton.dy_affine.data(), newton.dz_affine.data(), s.v.data());

      double primal = 1.0, dual = 1.0, gap = 0.0, affine_gap = 0.0;
      for (int j = 0; j < s.n; ++j) {
        if (newton.dx_affine[j] < 0.0) primal = std::min(primal, -s.x[j] / newton.dx_affine[j]);
        if (newton.dz_affine[j] < 0.0) dual = std::min(dual, -s.z[j] / newton.dz_affine[j]);
        gap += s.x[j] * s.z[j];
      }
      for (int j = 0; j < s.n; ++j)
        affine_gap += (s.x[j] + primal * newton.dx_affine[j]) * (s.z[j] + dual * newton.dz_affine[j]);
      if (std::min(primal, dual) < qp::kShortAffineStep) {
        s.v = method_v;
      } else {
        const double sigma = std::min(1.0, std::pow(affine_gap / gap, 3));
        for (int j = 0; j < s.n; ++j)
          s.v[j] = sigma * gap / s.n - s.x[j] * s.z[j] - newton.dx_affine[j] * newton.dz_affine[j];
      }
      const Vec dy(ws.dy.begin(), ws.dy.begin() + s.m);
      const double taken = relative_difference(dy, long_double_step(s));
      const double dense = relative_difference(dense_step(s), long_double_step(s));
      EXPECT_LE(taken, std::max(kNearDense * dense, kRoundingLevel)) << "dense " << dense;
      equations = std::max(equations, slack_equations_residual(s, ws.dx.data(), ws.dy.data(), ws.dz.data(), s.v.data()));
      EXPECT_LE(equations, 1e-6);
      worst_affine = std::max(worst_affine, affine);
      worst_taken = std::max(worst_taken, taken);
      worst_equations = std::max(worst_equations, equations);
    }
    std::printf("%s: affine dy against long double %.2g, the direction taken %.2g, dx and dz equations %.2g\n",
                study.file.c_str(), worst_affine, worst_taken, worst_equations);
  }
}

void expect_normal_matrix(const NewtonSystem& s, const givens::BandedStructure& structure, const givens::BandedFactor& f);

// The factor is Hᵀ·W·H: Uᵀ·D·U formed from it equals the normal matrix
// formed from H, entry by entry, to rounding, whichever way it was found.
TEST(BandedSolve, FactorIsTheNormalMatrix) {
  const study::SystemStudy study = study::read_study(std::string(TALVORE_TEST_DIR) + "/system/fixtures/g6.toml");
  const SystemModel model(study, HessianForm::diagonal);
  const QpStart start = qp_start(model);
  const NewtonSystem s = iterate_system(model, starting_point(model), Vec(static_cast<std::size_t>(model.ncons()), 0.0),
                                        start.x, start.z, start.y, 0.1, 6);
  givens::BandedStructure structure(s.pattern->by_variable(), s.dense);
  for (givens::Factorisation how : kFactorisations) {
    SCOPED_TRACE(name(how));
    givens::BandedFactor f(structure);
    givens::factorise(f, s.problem(), 1e-12, how);
    expect_normal_matrix(s, structure, f);
  }
}

// Uᵀ·D·U against Hᵀ·W·H formed here.
void expect_normal_matrix(const NewtonSystem& s, const givens::BandedStructure& structure, const givens::BandedFactor& f) {
  const int m = s.m;
  std::vector<double> normal(static_cast<std::size_t>(m) * m, 0.0), U(static_cast<std::size_t>(m) * m, 0.0);
  const auto A = s.H();
  for (int j = 1; j <= s.n; ++j) {
    const auto rows = A.row_columns(j);
    const int* places = A.row_places(j);
    for (std::size_t a = 0; a < rows.size(); ++a)
      for (std::size_t b = 0; b < rows.size(); ++b)
        normal[(rows[a] - 1) * m + rows[b] - 1] += s.w[j - 1] * A.values[places[a]] * A.values[places[b]];
  }
  for (int k = 1; k <= m; ++k) {
    U[(k - 1) * m + k - 1] = 1.0;
    const auto row = structure.row(k);
    for (std::size_t e = 0; e < row.size(); ++e) U[(k - 1) * m + row[e] - 1] = f.u[structure.row_start(k) + e];
  }
  double scale = 0.0;
  for (double x : normal) scale = std::max(scale, std::fabs(x));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      double sum = 0.0;
      for (int k = 0; k < m; ++k) sum += U[k * m + i] * f.d[k] * U[k * m + j];
      EXPECT_NEAR(sum, normal[i * m + j], 1e-13 * scale) << i + 1 << ", " << j + 1;
    }
}

// Work and memory of a Newton step grow linearly with the horizon: the
// factor's entries and the operations of one factorisation, either way,
// are a·T + b exactly (equal steps from 24 to 48 and from 48 to 72
// intervals), and the band does not change.
TEST(BandedSolve, WorkAndMemoryGrowLinearlyWithTheHorizon) {
  for (HessianForm form : {HessianForm::diagonal, HessianForm::loss_modes})
    for (givens::Factorisation how : kFactorisations) {
    SCOPED_TRACE(name(how));
    std::vector<long> entries, rotations;
    std::vector<int> bands;
    for (int T : {24, 48, 72}) {
      const study::SystemStudy study = testing::long_cascade(T, 2);
      const SystemModel model(study, form);
      const QpStart start = qp_start(model);
      const NewtonSystem s =
          iterate_system(model, starting_point(model), Vec(static_cast<std::size_t>(model.ncons()), 0.0), start.x,
                         start.z, start.y, 0.1, 1);
      givens::BandedStructure structure(s.pattern->by_variable(), s.dense);
      givens::BandedFactor f(structure);
      givens::factorise(f, s.problem(), 1e-12, how);
      entries.push_back(structure.entries());
      rotations.push_back(f.summary.operations);
      bands.push_back(structure.band());
    }
    EXPECT_EQ(entries[2] - entries[1], entries[1] - entries[0]);
    EXPECT_EQ(rotations[2] - rotations[1], rotations[1] - rotations[0]);
    EXPECT_EQ(bands[0], bands[1]);
    EXPECT_EQ(bands[1], bands[2]);
  }
}

}  // namespace
}  // namespace talvore::system
