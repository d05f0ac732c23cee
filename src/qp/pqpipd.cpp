#include "qp/pqpipd.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "qp/banded_newton.hpp"
#include "qp/constraint_sums.hpp"
#include "qp/givens_newton.hpp"
#include "qp/qp_trace.hpp"
#include "recordio/progress_line.hpp"
#include "recordio/interruption.hpp"

namespace talvore::qp {
namespace {

// Largest |values(i)| over count entries: NaN as soon as one entry is NaN,
// 0 over no entries. (Four running maxima, merged at the end, so that the
// comparisons do not wait for one another; the largest is the same.)
double largest_abs(const double* values, int count) {
  double largest[4] = {0.0, 0.0, 0.0, 0.0};
  bool nan = false;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    for (int l = 0; l < 4; ++l) {
      const double a = std::abs(values[i + l]);
      nan = nan || a != a;
      largest[l] = a > largest[l] ? a : largest[l];
    }
  }
  for (; i < count; ++i) {
    const double a = std::abs(values[i]);
    nan = nan || a != a;
    largest[0] = a > largest[0] ? a : largest[0];
  }
  if (nan) {  // the first NaN, as it stands
    for (i = 0; i < count; ++i) {
      const double a = std::abs(values[i]);
      if (std::isnan(a)) return a;
    }
  }
  return std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]));
}

// The larger of a and b, NaN when either is NaN.
double larger(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::nan("");
  return a > b ? a : b;
}

// l_j: the next packed entry of xlowbd for a flagged variable, 0 otherwise.
// Returns the number of flagged variables.
int lower_bounds(const QpProblem& p, double* bound) {
  int r = 0;
  for (int j = 1; j <= p.nvar(); ++j) {
    bound[j - 1] = 0.0;
    if (p.xstatus[j - 1] == 0) continue;
    ++r;
    bound[j - 1] = p.xlowbd[r - 1];
  }
  return r;
}

// b ← b − A·l, one subtraction at a time per flagged variable in increasing j;
// c ← q·l + c. Returns the number of flagged variables.
int shift_to_zero_bounds(QpProblem& p, double* bound) {
  const int nflagged = lower_bounds(p, bound);
  subtract_product(p, bound, p.xstatus, p.b);
  int r = 0;
  for (int j = 1; j <= p.nvar(); ++j) {
    if (p.xstatus[j - 1] == 0) continue;
    ++r;
    p.c[j - 1] = p.q[j - 1] * p.xlowbd[r - 1] + p.c[j - 1];
  }
  return nflagged;
}

// x ← x̃ + l.
void shift_back(const QpProblem& p, double* x) {
  int r = 0;
  for (int j = 1; j <= p.nvar(); ++j) {
    if (p.xstatus[j - 1] == 0) continue;
    ++r;
    x[j - 1] = x[j - 1] + p.xlowbd[r - 1];
  }
}

// t = b̃ − A·x̃,  u = (c̃ − z) + diag(q)·x̃ − Aᵀ·y,  v = mu − X̃·z; the terms of
// A·x̃ and Aᵀ·y subtracted one at a time in increasing index.
void residuals(const QpProblem& p, const QpIterate& it, double* t, double* u, double* v) {
  const int m = p.ncons();
  const int n = p.nvar();
  for (int i = 1; i <= m; ++i) t[i - 1] = p.b[i - 1];
  subtract_product(p, it.x, nullptr, t);
  for (int j = 1; j <= n; ++j) u[j - 1] = (p.c[j - 1] - it.z[j - 1]) + p.q[j - 1] * it.x[j - 1];
  subtract_transposed_product(p, it.y, u);
  for (int j = 1; j <= n; ++j) v[j - 1] = it.mu - it.x[j - 1] * it.z[j - 1];
}

// The convergence index, the largest of tnorm, unorm and vnorm, which it
// stores. The data file's solver measures a second evaluation of the
// residuals, into its tc, uc and vc, as the data file's solver always has;
// a system study's programme, large, is spared it: the same formulas on the
// same values give the same numbers, so its norms are taken from t, u and v.
double measure(QpIterate& it, const double* t, const double* u, const double* v, int m, int n) {
  it.tnorm = largest_abs(t, m);
  it.unorm = largest_abs(u, n);
  it.vnorm = largest_abs(v, n);
  return larger(larger(it.tnorm, it.unorm), it.vnorm);
}

double convergence_index(const QpProblem& p, QpIterate& it, GivensNewton& newton) {
  residuals(p, it, newton.tc.data(), newton.uc.data(), newton.vc.data());
  return measure(it, newton.tc.data(), newton.uc.data(), newton.vc.data(), p.ncons(), p.nvar());
}

double convergence_index(const QpProblem& p, QpIterate& it, BandedNewton& newton) {
  const QpVectors& r = newton.vectors;
  return measure(it, r.t.data(), r.u.data(), r.v.data(), p.ncons(), p.nvar());
}

// w_j = 1 / (z_j/x̃_j + q_j).
void weights(const QpProblem& p, const QpIterate& it, double* w) {
  for (int j = 1; j <= p.nvar(); ++j) w[j - 1] = 1.0 / (it.z[j - 1] / it.x[j - 1] + p.q[j - 1]);
}

// Largest ratio −dv_j/val_j over the entries with dv_j < 0: the reciprocal of
// the step at which the first component of val reaches zero. kRatioStart
// when dv has no negative entry.
double boundary_ratio(const double* dv, const double* val, int n) {
  double ratio = kRatioStart;
  for (int j = 1; j <= n; ++j) {
    if (dv[j - 1] < 0.0) {
      const double candidate = 0.0 - dv[j - 1] / val[j - 1];
      if (candidate > ratio) ratio = candidate;
    }
  }
  return ratio;
}

// Common step length: rho over the larger ratio, or the full Newton step
// when neither side found one.
double step_length(double alphap, double alphad, double rho) {
  if (alphap == kRatioStart && alphad == kRatioStart) return kNewtonStep;
  return rho / (alphap > alphad ? alphap : alphad);
}

// x̃ ← x̃ + step·dx, z ← z + step·dz, y ← y + step·dy.
void take_step(const QpProblem& p, QpIterate& it, const QpVectors& r, double step) {
  for (int j = 1; j <= p.nvar(); ++j) {
    it.x[j - 1] = it.x[j - 1] + step * r.dx[j - 1];
    it.z[j - 1] = it.z[j - 1] + step * r.dz[j - 1];
  }
  for (int i = 1; i <= p.ncons(); ++i) it.y[i - 1] = it.y[i - 1] + step * r.dy[i - 1];
}

// mu = (Σ_j x̃_j·z_j)·sigma / n.
void update_barrier(const QpProblem& p, QpIterate& it, double sigma) {
  double gap = 0.0;
  for (int j = 1; j <= p.nvar(); ++j) gap += it.x[j - 1] * it.z[j - 1];
  it.mu = gap * sigma / p.nvar();
}

// The interior-point loop from the caller's point, until it converges, the
// iteration limit stops it, or the convergence index is not a number (a NaN
// would pass for converged: it is never greater than epsln). Every Newton
// step starts at a safe point for an interruption.
template <class Newton>
QpStop iterate_to_convergence(const QpProblem& p, QpIterate& it, const QpSettings& s, Newton& newton,
                              const QpTrace& trace, recordio::OutputUnit& report) {
  QpVectors& r = newton.vectors;
  const int m = p.ncons();
  const int n = p.nvar();
  const int maxit = s.maxit;
  for (;;) {
    recordio::stop_if_interrupted();
    residuals(p, it, r.t.data(), r.u.data(), r.v.data());
    if (trace.writes_summary()) trace.feasibility(it.k, largest_abs(r.t.data(), m), largest_abs(r.u.data(), n));
    const double index = convergence_index(p, it, newton);
    recordio::progress::inner_step(index);
    trace.iteration(it.k, it.mu, index);
    if (std::isnan(index)) return QpStop::not_a_number;
    if (!(index > s.epsln)) return QpStop::converged;
    // k cannot count past the largest integer: there the limit is reached
    // whatever maxit says, so maxit = 2^31 - 1 still ends the loop.
    if (it.k > maxit || it.k == std::numeric_limits<int>::max()) return QpStop::iteration_limit;

    weights(p, it, r.w.data());
    newton.direction(p, it, s, report);
    trace.directions(r.dy.data(), m, r.dx.data(), r.dz.data(), n);
    const double alphap = boundary_ratio(r.dx.data(), it.x, n);
    const double alphad = boundary_ratio(r.dz.data(), it.z, n);
    trace.ratios(alphap, alphad);
    take_step(p, it, r, step_length(alphap, alphad, s.rho));
    trace.updated(it.k, it.x, it.y, it.z, m, n);
    it.k = it.k + 1;
    update_barrier(p, it, s.sigma);
  }
}

// A system study's programme lists its constraint matrix by its entries in
// the trace: its full columns would be n × m numbers.
template <class Newton>
void solve(QpProblem& problem, QpIterate& iterate, const QpSettings& settings, Newton& newton,
           recordio::OutputUnit& report, recordio::OutputUnit& console) {
  const QpTrace trace(report, console, settings.iprint, std::is_same_v<Newton, BandedNewton>);
  trace.entry(problem);
  const int nflagged = shift_to_zero_bounds(problem, newton.vectors.bound.data());
  trace.shifted(problem, nflagged);
  iterate.k = 0;
  trace.banner();
  iterate.stop = iterate_to_convergence(problem, iterate, settings, newton, trace, report);
  iterate.iconv = iterate.stop == QpStop::converged ? 1 : 0;
  shift_back(problem, iterate.x);
}

}  // namespace

void PQPIPD(QpProblem& problem, QpIterate& iterate, const QpSettings& settings, GivensNewton& newton,
            recordio::OutputUnit& report, recordio::OutputUnit& console) {
  solve(problem, iterate, settings, newton, report, console);
}

void PQPIPD(QpProblem& problem, QpIterate& iterate, const QpSettings& settings, BandedNewton& newton,
            recordio::OutputUnit& report, recordio::OutputUnit& console) {
  solve(problem, iterate, settings, newton, report, console);
}

}  // namespace talvore::qp
