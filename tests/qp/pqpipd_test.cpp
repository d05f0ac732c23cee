// PQPIPD checked through the optimality conditions of the problems it solves,
// plus its iteration limit, its entry shift and its step rule.
#include "qp/pqpipd.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qp/study_qp.hpp"
#include "support/capture.hpp"

// Every allocation of this test program is counted, so that a test can show
// that a call allocates nothing.
namespace {
std::atomic<long> g_allocations{0};
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }

namespace talvore::testing {
namespace {

struct Solved {
  qp::QpIterate it;
  std::string report;
  std::string console;
};

Solved solve(OwnedQp& qp) {
  CapturedUnit report(4);
  CapturedUnit console(-1);
  qp::QpProblem problem = qp.problem();
  Solved out{qp.iterate(), "", ""};
  qp::PQPIPD(problem, out.it, qp.settings, qp.newton(), report.unit(), console.unit());
  out.report = report.bytes();
  out.console = console.bytes();
  return out;
}

// The optimality conditions of the unshifted problem at (x, y, z), evaluated
// in long double from the data as it was before the call.
struct Kkt {
  double primal = 0;      // max_i |Σ_j A(i,j)·x_j − b_i|
  double dual = 0;        // max_j |c_j + q_j·x_j − Σ_i A(i,j)·y_i − z_j|
  double gap = 0;         // max_j (x_j − l_j)·z_j
  double min_slack = 0;   // min_j (x_j − l_j)
  double min_z = 0;       // min_j z_j
};

Kkt kkt(const OwnedQp& before, OwnedQp& qp) {
  Kkt r;
  r.min_slack = r.min_z = std::numeric_limits<double>::infinity();
  const ConstMatrixView A{before.amat.data(), before.nvar};
  for (int i = 1; i <= qp.ncons; ++i) {
    long double ax = 0;
    for (int j = 1; j <= qp.nvar; ++j) ax += static_cast<long double>(A(j, i)) * qp.x[j - 1];
    r.primal = std::max(r.primal, static_cast<double>(std::fabs(ax - before.b[i - 1])));
  }
  int flagged = 0;
  for (int j = 1; j <= qp.nvar; ++j) {
    long double g = static_cast<long double>(before.c[j - 1]) + static_cast<long double>(before.q[j - 1]) * qp.x[j - 1];
    for (int i = 1; i <= qp.ncons; ++i) g -= static_cast<long double>(A(j, i)) * qp.y[i - 1];
    g -= qp.z[j - 1];
    r.dual = std::max(r.dual, static_cast<double>(std::fabs(g)));
    const double l = before.xstatus[j - 1] != 0 ? before.xlowbd[flagged++] : 0.0;
    const long double slack = static_cast<long double>(qp.x[j - 1]) - l;
    r.gap = std::max(r.gap, static_cast<double>(slack * qp.z[j - 1]));
    r.min_slack = std::min(r.min_slack, static_cast<double>(slack));
    r.min_z = std::min(r.min_z, qp.z[j - 1]);
  }
  return r;
}

// min ½(x1² + x2²) s.t. x1 + x2 = 1, x1 ≥ 0.7: the bound is active, so
// x = (0.7, 0.3), y = 0.3 (from x2 − y = 0), z1 = x1 − y = 0.4.
OwnedQp two_variables() {
  OwnedQp qp(2, 1);
  qp.q = {1.0, 1.0};
  qp.c = {0.0, 0.0};
  qp.amat_view()(1, 1) = 1.0;
  qp.amat_view()(2, 1) = 1.0;
  qp.b = {1.0};
  qp.xstatus = {1, 0};
  qp.xlowbd = {0.7, 0.0};
  qp.x = {1.0, 1.0};
  qp.y = {0.0};
  qp.z = {1.0, 1.0};
  qp.mu = 1.0;
  qp.settings = {0.95, 1e-9, 60, 0.1, 1e-12, 0};
  return qp;
}

// A strictly convex QP on random data: A (5 × 12) in [-1, 1], a feasible
// point x0 ≥ l, b = A·x0, q in [0.5, 2], c in [-1, 1], every second variable
// flagged with a bound in [-1, 0].
OwnedQp random_qp() {
  const int n = 12, m = 5;
  OwnedQp qp(n, m);
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), pos(0.5, 2.0);
  std::vector<double> x0(n);
  int r = 0;
  for (int j = 0; j < n; ++j) {
    qp.q[j] = pos(gen);
    qp.c[j] = unit(gen);
    qp.xstatus[j] = j % 2;
    double l = 0.0;
    if (qp.xstatus[j] != 0) l = qp.xlowbd[r++] = -0.5 * pos(gen);
    x0[j] = l + pos(gen);
  }
  for (int i = 1; i <= m; ++i) {
    qp.b[i - 1] = 0.0;
    for (int j = 1; j <= n; ++j) {
      qp.amat_view()(j, i) = unit(gen);
      qp.b[i - 1] += qp.amat_view()(j, i) * x0[j - 1];
    }
  }
  std::fill(qp.x.begin(), qp.x.end(), 1.0);
  std::fill(qp.y.begin(), qp.y.end(), 0.0);
  std::fill(qp.z.begin(), qp.z.end(), 1.0);
  qp.mu = 1.0;
  qp.settings = {0.95, 1e-9, 60, 0.1, 1e-12, 0};
  return qp;
}

// A study's first QP, solved silently to a tight tolerance.
OwnedQp quiet_study_qp(const char* data_file) {
  OwnedQp qp = study_qp(data_file);
  qp.settings.iprint = 0;
  qp.settings.epsln = 1e-9;
  return qp;
}

struct KktCase {
  const char* name;
  std::function<OwnedQp()> build;
  std::vector<double> x;  // known optimum, or empty
};

// givens1's first QP: the water row fixes the hydro step at 0, so the power
// balance 0.975·x1 + 0.96·x2 = 0.06625 (the losses at the outer point) gives
// x1 = 0.06625/0.975; the thermal limits' slacks take −x1 and +x1, the hydro
// slacks 0 (the report's QP solution: 0.6795D-01 0 -0.6795D-01 0.6795D-01 0 0).
const double kGivens1Step = 0.06625 / 0.975;

TEST(Pqpipd, SolutionsSatisfyTheOptimalityConditions) {
  const KktCase cases[] = {
      {"two variables, one bound active", two_variables, {0.7, 0.3}},
      {"random strictly convex", random_qp, {}},
      {"givens1 first QP", [] { return quiet_study_qp(kGivens1); },
       {kGivens1Step, 0.0, -kGivens1Step, kGivens1Step, 0.0, 0.0}},
      {"caso5 first QP", [] { return quiet_study_qp(kCaso5); }, {}},
      {"semana7 first QP (7 intervals)", [] { return quiet_study_qp(kSemana7); }, {}},
      {"first QP of 24 hourly intervals", [] { return quiet_study_qp("tests/long/s24.dad"); }, {}},
  };
  for (const KktCase& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedQp qp = c.build();
    const OwnedQp before = qp;
    const double tol = 2.0 * qp.settings.epsln;
    Solved s = solve(qp);
    EXPECT_EQ(s.it.iconv, 1);
    EXPECT_GT(s.it.k, 0);
    EXPECT_LE(std::max({s.it.tnorm, s.it.unorm, s.it.vnorm}), qp.settings.epsln);
    const Kkt r = kkt(before, qp);
    EXPECT_LE(r.primal, tol);
    // The solver's u is within epsln; recomputed here it may differ by the
    // rounding of terms as large as c (5000 $ in the studies).
    EXPECT_LE(r.dual, tol + 1e-12 * *std::max_element(before.c.begin(), before.c.end()));
    EXPECT_LE(r.gap, tol);
    EXPECT_GT(r.min_slack, 0.0);
    EXPECT_GT(r.min_z, 0.0);
    for (std::size_t j = 0; j < c.x.size(); ++j) EXPECT_NEAR(qp.x[j], c.x[j], 1e-7) << "x(" << j + 1 << ")";
    EXPECT_TRUE(s.report.empty());
    EXPECT_TRUE(s.console.empty());
  }
}

// givens1's first QP takes 8 steps, so the limit ends it: maxit + 1 steps.
// The norms returned are those of the last evaluation (tc, uc, vc).
TEST(Pqpipd, IterationLimitStopsAfterMaxitPlusOneSteps) {
  for (int maxit : {0, 2}) {
    SCOPED_TRACE("maxit = " + std::to_string(maxit));
    OwnedQp qp = study_qp(kGivens1);
    qp.settings.iprint = 0;
    qp.settings.maxit = maxit;
    Solved s = solve(qp);
    EXPECT_EQ(s.it.k, maxit + 1);
    EXPECT_EQ(s.it.iconv, 0);
    const qp::GivensNewton& newton = qp.newton();
    double tmax = 0, umax = 0, vmax = 0;
    for (int i = 0; i < qp.ncons; ++i) tmax = std::max(tmax, std::fabs(newton.tc[i]));
    for (int j = 0; j < qp.nvar; ++j) umax = std::max(umax, std::fabs(newton.uc[j]));
    for (int j = 0; j < qp.nvar; ++j) vmax = std::max(vmax, std::fabs(newton.vc[j]));
    EXPECT_EQ(s.it.tnorm, tmax);
    EXPECT_EQ(s.it.unorm, umax);
    EXPECT_EQ(s.it.vnorm, vmax);
    EXPECT_GT(std::max({tmax, umax, vmax}), qp.settings.epsln);
  }
}

// A start with zero residuals and x̃_j·z_j = mu for every j: the first test
// stops with k = 0 and givsol is never called. The data are small integers,
// so every residual is exactly 0: x̃ = (1, 2, 1), l = (0, −1, 3) (variable 1
// unflagged), z = (6, 3, 6), mu = 6, y = (1, −2);
// A = [1 1 0; 0 1 1] (rows = constraints), b = A·(x̃ + l) = (2, 5),
// c = Aᵀ·y + z − q·(x̃ + l) with q = (1, 0, 2): c = (6, 2, −4).
TEST(Pqpipd, StartThatAlreadyConvergesTakesNoStep) {
  OwnedQp qp(3, 2);
  MatrixView A = qp.amat_view();
  A(1, 1) = 1, A(2, 1) = 1, A(2, 2) = 1, A(3, 2) = 1;
  std::fill(qp.amat.begin() + 2 * 3, qp.amat.end(), 777.0);  // the work columns 3..5
  qp.b = {2, 5};
  qp.q = {1, 0, 2};
  qp.c = {6, 2, -4};
  qp.xstatus = {0, 1, 1};
  qp.xlowbd = {-1, 3, 555};
  qp.x = {1, 2, 1};
  qp.y = {1, -2};
  qp.z = {6, 3, 6};
  qp.mu = 6;
  qp.settings = {0.95, 0.0, 10, 0.1, 1e-12, 0};
  Solved s = solve(qp);
  EXPECT_EQ(s.it.k, 0);
  EXPECT_EQ(s.it.iconv, 1);
  EXPECT_EQ(s.it.mu, 6.0);
  EXPECT_EQ(s.it.tnorm, 0.0);
  EXPECT_EQ(s.it.unorm, 0.0);
  EXPECT_EQ(s.it.vnorm, 0.0);
  EXPECT_EQ(qp.x, (std::vector<double>{1, 1, 4}));
  EXPECT_EQ(qp.y, (std::vector<double>{1, -2}));
  EXPECT_EQ(qp.z, (std::vector<double>{6, 3, 6}));
  for (std::size_t e = 2 * 3; e < qp.amat.size(); ++e) ASSERT_EQ(qp.amat[e], 777.0) << "amat element " << e;
}

// Without flagged variables b and c stay as they are, x comes back without
// any addition, and at level 2 the banner follows the entry listing directly.
TEST(Pqpipd, NoFlaggedVariableLeavesBAndCAlone) {
  OwnedQp qp = two_variables();
  qp.xstatus = {0, 0};
  qp.xlowbd = {123.0, 456.0};
  qp.settings.iprint = 2;
  const OwnedQp before = qp;
  Solved s = solve(qp);
  EXPECT_EQ(qp.b, before.b);
  EXPECT_EQ(qp.c, before.c);
  EXPECT_EQ(s.it.iconv, 1);
  EXPECT_NEAR(qp.x[0], 0.5, 1e-7);  // min ½(x1² + x2²) on x1 + x2 = 1, x ≥ 0
  EXPECT_NEAR(qp.x[1], 0.5, 1e-7);
  EXPECT_EQ(s.report.find("modified for lower bounds"), std::string::npos);
  // E6's last constraint (1, 1) then E11.
  const std::string joint =
      "      0.1000D+01      0.1000D+01\r\n\r\n\r\n" + std::string(80, '-') + "\r\n\r\n" + std::string(28, ' ') +
      "Iterative Process Begins\r\n";
  EXPECT_NE(s.report.find(joint), std::string::npos);
}

// xstatus = (0, 1, 0, 1): variable 2 takes xlowbd(1) and variable 4
// xlowbd(2); xlowbd(3..4) are never read. With A = [1 2 3 4; 0 1 0 -1],
// b = (30, 1), q = (1, 2, 3, 4), c = (1, 1, 1, 1), l2 = −1, l4 = 2:
// b̃ = (30 − 2·(−1) − 4·2, 1 − 1·(−1) + 1·2) = (24, 4), c̃ = (1, 1 + 2·(−1), 1, 1 + 4·2) = (1, −1, 1, 9).
// A second call with the same arrays shifts them again: (18, 7) and (1, −3, 1, 17).
// (Feasible: x2 = 1 + x4 and x4 ≤ 28/6, so 2 < x4 works.)
TEST(Pqpipd, PackedBoundsShiftBAndCAndStayShifted) {
  OwnedQp qp(4, 2);
  MatrixView A = qp.amat_view();
  A(1, 1) = 1, A(2, 1) = 2, A(3, 1) = 3, A(4, 1) = 4;
  A(2, 2) = 1, A(4, 2) = -1;
  qp.b = {30, 1};
  qp.q = {1, 2, 3, 4};
  qp.c = {1, 1, 1, 1};
  qp.xstatus = {0, 1, 0, 1};
  qp.xlowbd = {-1, 2, std::nan(""), std::nan("")};
  qp.x = {1, 1, 1, 1};
  qp.y = {0, 0};
  qp.z = {1, 1, 1, 1};
  qp.mu = 1;
  qp.settings = {0.95, 1e-9, 60, 0.1, 1e-12, 0};
  const OwnedQp fresh = qp;
  Solved s = solve(qp);
  EXPECT_EQ(qp.b, (std::vector<double>{24, 4}));
  EXPECT_EQ(qp.c, (std::vector<double>{1, -1, 1, 9}));
  EXPECT_EQ(s.it.iconv, 1);
  const Kkt r = kkt(fresh, qp);
  EXPECT_LE(r.primal, 2e-9);
  EXPECT_LE(r.dual, 2e-9);
  EXPECT_LE(r.gap, 2e-9);
  EXPECT_GT(r.min_slack, 0.0);
  EXPECT_GT(qp.x[1], -1.0);
  EXPECT_GT(qp.x[3], 2.0);

  qp.x = fresh.x, qp.y = fresh.y, qp.z = fresh.z;
  qp.settings.maxit = 0;
  solve(qp);
  EXPECT_EQ(qp.b, (std::vector<double>{18, 7}));
  EXPECT_EQ(qp.c, (std::vector<double>{1, -3, 1, 17}));
}

// One variable, one constraint x = 2 from x̃ = 1, z = 1, y = 0, mu = 3, c = 1,
// q = 0: t = 1, u = 0, v = 2, w = 1, so dy = t + u − v = −1, dx = (−1 − 0 + 2)·1 = 1,
// dz = (2 − 1·1)/1 = 1. Neither direction has a negative entry: both ratios
// stay at −10⁶ and the full Newton step is taken, giving x̃ = 2, y = −1, z = 2,
// then mu = 0.1·4/1 = 0.4 and v = 0.4 − 4 = −3.6 at the limit test.
TEST(Pqpipd, FullNewtonStepWhenNoRatioIsFound) {
  OwnedQp qp(1, 1);
  qp.amat_view()(1, 1) = 1;
  qp.b = {2};
  qp.c = {1};
  qp.q = {0};
  qp.xstatus = {0};
  qp.x = {1};
  qp.y = {0};
  qp.z = {1};
  qp.mu = 3;
  qp.settings = {0.95, 1e-9, 0, 0.1, 1e-12, 2};
  Solved s = solve(qp);
  EXPECT_EQ(s.it.k, 1);
  EXPECT_EQ(s.it.iconv, 0);
  EXPECT_EQ(qp.x[0], 2.0);
  EXPECT_EQ(qp.y[0], -1.0);
  EXPECT_EQ(qp.z[0], 2.0);
  EXPECT_DOUBLE_EQ(s.it.mu, 0.4);
  EXPECT_DOUBLE_EQ(s.it.vnorm, 3.6);
  EXPECT_NE(s.report.find("\r\n\r\n Alphap = -0.10000D+07\r\n\r\n\r\n\r\n Alphad = -0.10000D+07\r\n\r\n"),
            std::string::npos);
}

// One step of givens1's first QP: the test takes the ratios from the
// direction left in the workspace and checks x̃ + step·dx, z + step·dz,
// y + step·dy with step = rho / max(Alphap, Alphad), and the barrier update
// mu = sigma·Σ x̃_j·z_j / n at the new point.
TEST(Pqpipd, StepIsRhoOverTheLargerRatio) {
  OwnedQp qp = study_qp(kGivens1);
  qp.settings.iprint = 0;
  qp.settings.maxit = 0;
  const OwnedQp start = qp;
  Solved s = solve(qp);
  ASSERT_EQ(s.it.k, 1);
  const qp::QpVectors& ws = qp.newton().vectors;
  double alphap = -1e6, alphad = -1e6;
  for (int j = 0; j < qp.nvar; ++j) {
    if (ws.dx[j] < 0) alphap = std::max(alphap, -ws.dx[j] / start.x[j]);
    if (ws.dz[j] < 0) alphad = std::max(alphad, -ws.dz[j] / start.z[j]);
  }
  ASSERT_GT(std::max(alphap, alphad), 0.0);
  const double step = qp.settings.rho / std::max(alphap, alphad);
  double gap = 0;
  for (int j = 0; j < qp.nvar; ++j) {
    const double xt = start.x[j] + step * ws.dx[j];
    EXPECT_DOUBLE_EQ(qp.x[j], xt + start.xlowbd[j]);  // every variable is flagged, in order
    EXPECT_DOUBLE_EQ(qp.z[j], start.z[j] + step * ws.dz[j]);
    gap += xt * qp.z[j];
  }
  for (int i = 0; i < qp.ncons; ++i) EXPECT_DOUBLE_EQ(qp.y[i], start.y[i] + step * ws.dy[i]);
  EXPECT_NEAR(s.it.mu, qp.settings.sigma * gap / qp.nvar, 1e-15);
}

// The solver takes all its storage from the caller: a whole solve of the
// 7-interval QP, and of the 24- and 168-interval ones, without trace
// allocates nothing.
TEST(Pqpipd, SolveAllocatesNothing) {
  for (const char* file : {kSemana7, "tests/long/s24.dad", "tests/long/s168.dad"}) {
    SCOPED_TRACE(file);
    OwnedQp qp = quiet_study_qp(file);
    CapturedUnit report(4);
    CapturedUnit console(-1);
    qp::QpProblem problem = qp.problem();
    qp::QpIterate it = qp.iterate();
    qp::GivensNewton& newton = qp.newton();
    const long before = g_allocations.load();
    qp::PQPIPD(problem, it, qp.settings, newton, report.unit(), console.unit());
    const long after = g_allocations.load();
    EXPECT_EQ(after - before, 0);
    EXPECT_EQ(it.iconv, 1);
  }
}

// The trace allocates nothing either: every line is built in the output
// unit's own buffer. At level 3 this solve writes 32 MB (givsol's factor
// after every rotation), so both units go to /dev/null here.
TEST(Pqpipd, TracedSolveAllocatesNothing) {
  for (int iprint = 1; iprint <= 3; ++iprint) {
    SCOPED_TRACE("iprint " + std::to_string(iprint));
    OwnedQp qp = quiet_study_qp(kSemana7);
    qp.settings.iprint = iprint;
    std::FILE* null_report = std::fopen("/dev/null", "wb");
    std::FILE* null_console = std::fopen("/dev/null", "wb");
    ASSERT_NE(null_report, nullptr);
    ASSERT_NE(null_console, nullptr);
    recordio::OutputUnit report(4, "null.res", null_report, true);
    recordio::OutputUnit console(-1, "null.console", null_console, true);
    qp::QpProblem problem = qp.problem();
    qp::QpIterate it = qp.iterate();
    qp::GivensNewton& newton = qp.newton();
    const long before = g_allocations.load();
    qp::PQPIPD(problem, it, qp.settings, newton, report, console);
    report.flush();
    console.flush();
    const long after = g_allocations.load();
    EXPECT_EQ(after - before, 0);
    EXPECT_EQ(it.iconv, 1);
  }
}

// An index that is not a number is never greater than epsln, yet says
// nothing about convergence: the loop stops without converging (iconv 0)
// and says why, after writing the index's iteration line; an infinite index
// is a number, greater than any epsln, and the loop goes on to its limit.
TEST(Pqpipd, NotANumberIndexStopsWithoutConverging) {
  const struct {
    const char* name;
    void (*damage)(OwnedQp&);
    qp::QpStop stop;
    int k;
    const char* index;  ///< the convergence index as the last iteration line shows it
  } kCases[] = {
      // The first evaluation: t is NaN at once.
      {"NaN right-hand side", [](OwnedQp& qp) { qp.b = {std::nan("")}; }, qp::QpStop::not_a_number, 0, "NaN"},
      {"NaN starting dual", [](OwnedQp& qp) { qp.y = {std::nan("")}; }, qp::QpStop::not_a_number, 0, "NaN"},
      // After one Newton step: a zero starting x̃ makes v/x̃ infinite in the
      // first direction; an infinite cost makes u infinite, and the step
      // takes Infinity - Infinity into the iterate.
      {"zero starting x", [](OwnedQp& qp) { qp.x = {0.0, 1.0}; }, qp::QpStop::not_a_number, 1, "NaN"},
      {"infinite cost", [](OwnedQp& qp) { qp.c = {std::numeric_limits<double>::infinity(), 0.0}; },
       qp::QpStop::not_a_number, 1, "NaN"},
      // rho = 1 steps onto the boundary: a component of x̃ becomes zero and
      // the next direction divides by it.
      {"rho 1", [](OwnedQp& qp) { qp.settings.rho = 1.0; }, qp::QpStop::not_a_number, 2, "NaN"},
      // Infinite is a number: with maxit = -1 the limit stops the loop at k = 0.
      {"infinite right-hand side", [](OwnedQp& qp) {
         qp.b = {std::numeric_limits<double>::infinity()};
         qp.settings.maxit = -1;
       }, qp::QpStop::iteration_limit, 0, "Infinity"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    OwnedQp qp = two_variables();
    qp.settings.iprint = 1;
    c.damage(qp);
    Solved s = solve(qp);
    EXPECT_EQ(s.it.stop, c.stop);
    EXPECT_EQ(s.it.iconv, 0);
    EXPECT_EQ(s.it.k, c.k);
    // The last iteration line shows the index that stopped the loop, right-justified in D12.5's 12 columns.
    const std::size_t line = s.console.rfind("Iteration");
    ASSERT_NE(line, std::string::npos);
    const std::string last = s.console.substr(line, s.console.find("\r\n", line) - line);
    const std::string index = "Convergence index = " + std::string(12 - std::strlen(c.index), ' ') + c.index;
    EXPECT_EQ(last.substr(last.size() - index.size()), index);
  }
}

}  // namespace
}  // namespace talvore::testing
