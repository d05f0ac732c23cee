#include "qp/pqpipd.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "givens/givsol.hpp"
#include "qp/constraint_sums.hpp"
#include "qp/predictor_corrector.hpp"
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
  for (int j = 1; j <= p.nvar; ++j) {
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
  for (int j = 1; j <= p.nvar; ++j) {
    if (p.xstatus[j - 1] == 0) continue;
    ++r;
    p.c[j - 1] = p.q[j - 1] * p.xlowbd[r - 1] + p.c[j - 1];
  }
  return nflagged;
}

// x ← x̃ + l.
void shift_back(const QpProblem& p, double* x) {
  int r = 0;
  for (int j = 1; j <= p.nvar; ++j) {
    if (p.xstatus[j - 1] == 0) continue;
    ++r;
    x[j - 1] = x[j - 1] + p.xlowbd[r - 1];
  }
}

// t = b̃ − A·x̃,  u = (c̃ − z) + diag(q)·x̃ − Aᵀ·y,  v = mu − X̃·z; the terms of
// A·x̃ and Aᵀ·y subtracted one at a time in increasing index.
void residuals(const QpProblem& p, const QpIterate& it, double* t, double* u, double* v) {
  const int m = p.ncons;
  const int n = p.nvar;
  for (int i = 1; i <= m; ++i) t[i - 1] = p.b[i - 1];
  subtract_product(p, it.x, nullptr, t);
  for (int j = 1; j <= n; ++j) u[j - 1] = (p.c[j - 1] - it.z[j - 1]) + p.q[j - 1] * it.x[j - 1];
  subtract_transposed_product(p, it.y, u);
  for (int j = 1; j <= n; ++j) v[j - 1] = it.mu - it.x[j - 1] * it.z[j - 1];
}

// Evaluates the residuals again into tc, uc, vc, stores their largest
// magnitudes as tnorm, unorm, vnorm and returns the convergence index, the
// largest of the three. (A system study's programme, large, is spared the
// second pass: the same formulas on the same values give the same numbers,
// so its norms are taken from t, u and v themselves.)
double convergence_index(const QpProblem& p, QpIterate& it, const QpWorkspace& ws) {
  const bool again = ws.banded == nullptr;
  if (again) residuals(p, it, ws.tc, ws.uc, ws.vc);
  it.tnorm = largest_abs(again ? ws.tc : ws.t, p.ncons);
  it.unorm = largest_abs(again ? ws.uc : ws.u, p.nvar);
  it.vnorm = largest_abs(again ? ws.vc : ws.v, p.nvar);
  return larger(larger(it.tnorm, it.unorm), it.vnorm);
}

// w_j = 1 / (z_j/x̃_j + q_j).
void weights(const QpProblem& p, const QpIterate& it, double* w) {
  for (int j = 1; j <= p.nvar; ++j) w[j - 1] = 1.0 / (it.z[j - 1] / it.x[j - 1] + p.q[j - 1]);
}

// The Newton direction: dy from the weighted normal equations
// (A·W·Aᵀ)·dy = t + A·W·(u − X̃⁻¹·v), solved by givsol with H = amat (or,
// for a system study, by the banded factor's semi-normal equations);
// then dx = W·(Aᵀ·dy − u + X̃⁻¹·v) and dz = X̃⁻¹·(v − Z·dx). A system
// study's QP takes the predictor-corrector's direction instead.
void direction(const QpProblem& p, const QpIterate& it, const QpSettings& s, const QpWorkspace& ws,
               recordio::OutputUnit& report) {
  const int m = p.ncons;
  const int n = p.nvar;
  if (s.predictor_corrector) {
    predictor_corrector_direction(p, it, s, ws, report);
    return;
  }
  if (ws.banded != nullptr) {
    const givens::BandedProblem ls{n, m, p.amat, ws.t, ws.u, ws.v, it.x, ws.w};
    givens::banded_solve_traced(*ws.banded, ls, s.epslngiv, s.iprint, ws.dy, report);
  } else {
    const givens::GivensProblem ls{n, m, p.ncdim, p.nrdim, p.amat, ws.t, ws.u, ws.v, it.x, ws.w};
    const givens::GivensWorkspace gw{ws.hrow, ws.tws, ws.s, ws.rhsd, ws.ry, ws.d, ws.factor, ws.scratch};
    givens::givsol(ls, s.iprint, s.epslngiv, gw, ws.dy, report);
  }

  for (int j = 1; j <= n; ++j) ws.dx[j - 1] = 0.0;
  add_transposed_product(p, ws.dy, ws.dx);
  for (int j = 1; j <= n; ++j) {
    ws.dx[j - 1] = ((ws.dx[j - 1] - ws.u[j - 1]) + ws.v[j - 1] / it.x[j - 1]) * ws.w[j - 1];
  }
  for (int j = 1; j <= n; ++j) ws.dz[j - 1] = (ws.v[j - 1] - it.z[j - 1] * ws.dx[j - 1]) / it.x[j - 1];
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
void take_step(const QpProblem& p, QpIterate& it, const QpWorkspace& ws, double step) {
  for (int j = 1; j <= p.nvar; ++j) {
    it.x[j - 1] = it.x[j - 1] + step * ws.dx[j - 1];
    it.z[j - 1] = it.z[j - 1] + step * ws.dz[j - 1];
  }
  for (int i = 1; i <= p.ncons; ++i) it.y[i - 1] = it.y[i - 1] + step * ws.dy[i - 1];
}

// mu = (Σ_j x̃_j·z_j)·sigma / n.
void update_barrier(const QpProblem& p, QpIterate& it, double sigma) {
  double gap = 0.0;
  for (int j = 1; j <= p.nvar; ++j) gap += it.x[j - 1] * it.z[j - 1];
  it.mu = gap * sigma / p.nvar;
}

// The interior-point loop from the caller's point, until it converges, the
// iteration limit stops it, or the convergence index is not a number (a NaN
// would pass for converged: it is never greater than epsln). Every Newton
// step starts at a safe point for an interruption.
QpStop iterate_to_convergence(const QpProblem& p, QpIterate& it, const QpSettings& s, const QpWorkspace& ws,
                              const QpTrace& trace, recordio::OutputUnit& report) {
  const int maxit = s.maxit;
  for (;;) {
    recordio::stop_if_interrupted();
    residuals(p, it, ws.t, ws.u, ws.v);
    if (trace.writes_summary()) trace.feasibility(it.k, largest_abs(ws.t, p.ncons), largest_abs(ws.u, p.nvar));
    const double index = convergence_index(p, it, ws);
    recordio::progress::inner_step(index);
    trace.iteration(it.k, it.mu, index);
    if (std::isnan(index)) return QpStop::not_a_number;
    if (!(index > s.epsln)) return QpStop::converged;
    // k cannot count past the largest integer: there the limit is reached
    // whatever maxit says, so maxit = 2^31 - 1 still ends the loop.
    if (it.k > maxit || it.k == std::numeric_limits<int>::max()) return QpStop::iteration_limit;

    weights(p, it, ws.w);
    direction(p, it, s, ws, report);
    trace.directions(ws.dy, p.ncons, ws.dx, ws.dz, p.nvar);
    const double alphap = boundary_ratio(ws.dx, it.x, p.nvar);
    const double alphad = boundary_ratio(ws.dz, it.z, p.nvar);
    trace.ratios(alphap, alphad);
    take_step(p, it, ws, step_length(alphap, alphad, s.rho));
    trace.updated(it.k, it.x, it.y, it.z, p.ncons, p.nvar);
    it.k = it.k + 1;
    update_barrier(p, it, s.sigma);
  }
}

}  // namespace

void PQPIPD(QpProblem& problem, QpIterate& iterate, const QpSettings& settings, const QpWorkspace& work,
            recordio::OutputUnit& report, recordio::OutputUnit& console) {
  const QpTrace trace(report, console, settings.iprint, work.banded != nullptr);
  trace.entry(problem);
  const int nflagged = shift_to_zero_bounds(problem, work.bound);
  trace.shifted(problem, nflagged);
  iterate.k = 0;
  trace.banner();
  iterate.stop = iterate_to_convergence(problem, iterate, settings, work, trace, report);
  iterate.iconv = iterate.stop == QpStop::converged ? 1 : 0;
  shift_back(problem, iterate.x);
}

}  // namespace talvore::qp
