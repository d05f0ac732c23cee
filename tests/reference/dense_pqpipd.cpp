// The dense PQPIPD, as the program had it (see dense_pqpipd.hpp).
#include "reference/dense_pqpipd.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qp/qp_trace.hpp"
#include "reference/dense_givsol.hpp"

namespace talvore::reference {
namespace {

// The same problem as the program's trace takes it: amat's constraint
// columns held by the full pattern.
struct TracedProblem {
  explicit TracedProblem(const DenseQpProblem& p) : pattern(qp::ConstraintPattern::dense(p.nvar, p.ncons)) {
    for (int i = 1; i <= p.ncons; ++i) {
      for (int j = 1; j <= p.nvar; ++j) values.push_back(p.amat(j, i));
    }
    problem.c = p.c;
    problem.q = p.q;
    problem.amat = {&pattern, values.data()};
    problem.b = p.b;
    problem.xstatus = p.xstatus;
    problem.xlowbd = p.xlowbd;
  }
  qp::ConstraintPattern pattern;
  std::vector<double> values;
  qp::QpProblem problem;
};

std::vector<double> zeros(int count) { return std::vector<double>(static_cast<std::size_t>(std::max(count, 1)), 0.0); }

}  // namespace

DenseQpStorage::DenseQpStorage(int nvar, int ncons)
    : n(std::max(nvar, 1)), m(std::max(ncons, 1)), hrow(zeros(m + n)), T1(zeros(n * n)), tws(zeros(n)),
      s(zeros(m)), rhsd(zeros(n)), ry(zeros(m)), t(zeros(m)), u(zeros(n)), v(zeros(n)), tc(zeros(m)),
      uc(zeros(n)), vc(zeros(n)), d(zeros(m + n)), w(zeros(n)), U(zeros(m * m)), ut1(zeros((m + n) * (m + n))),
      dx(zeros(n)), dy(zeros(m)), dz(zeros(n)) {}

DenseQpWorkspace DenseQpStorage::view() {
  return {hrow.data(), MatrixView{T1.data(), n}, tws.data(), s.data(), rhsd.data(), ry.data(), t.data(), u.data(),
          v.data(), tc.data(), uc.data(), vc.data(), d.data(), w.data(), MatrixView{U.data(), m},
          MatrixView{ut1.data(), m + n}, dx.data(), dy.data(), dz.data()};
}

}  // namespace talvore::reference

namespace talvore::reference {
namespace {

// Largest |values(i)| over count entries: NaN as soon as one entry is NaN,
// 0 over no entries.
double largest_abs(const double* values, int count) {
  double largest = 0.0;
  for (int i = 0; i < count; ++i) {
    const double a = std::abs(values[i]);
    if (std::isnan(a)) return a;
    if (a > largest) largest = a;
  }
  return largest;
}

// The larger of a and b, NaN when either is NaN.
double larger(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::nan("");
  return a > b ? a : b;
}

// b ← b − A·l, one subtraction at a time per flagged variable in increasing j;
// c ← q·l + c. Returns the number of flagged variables.
int shift_to_zero_bounds(DenseQpProblem& p) {
  for (int i = 1; i <= p.ncons; ++i) {
    int r = 0;
    for (int j = 1; j <= p.nvar; ++j) {
      if (p.xstatus[j - 1] == 0) continue;
      ++r;
      p.b[i - 1] = p.b[i - 1] - p.amat(j, i) * p.xlowbd[r - 1];
    }
  }
  int r = 0;
  for (int j = 1; j <= p.nvar; ++j) {
    if (p.xstatus[j - 1] == 0) continue;
    ++r;
    p.c[j - 1] = p.q[j - 1] * p.xlowbd[r - 1] + p.c[j - 1];
  }
  return r;
}

// x ← x̃ + l.
void shift_back(const DenseQpProblem& p, double* x) {
  int r = 0;
  for (int j = 1; j <= p.nvar; ++j) {
    if (p.xstatus[j - 1] == 0) continue;
    ++r;
    x[j - 1] = x[j - 1] + p.xlowbd[r - 1];
  }
}

// t = b̃ − A·x̃,  u = (c̃ − z) + diag(q)·x̃ − Aᵀ·y,  v = mu − X̃·z; the terms of
// A·x̃ and Aᵀ·y subtracted one at a time in increasing index.
void residuals(const DenseQpProblem& p, const qp::QpIterate& it, double* t, double* u, double* v) {
  const int m = p.ncons;
  const int n = p.nvar;
  for (int i = 1; i <= m; ++i) {
    double ti = p.b[i - 1];
    for (int j = 1; j <= n; ++j) ti = ti - p.amat(j, i) * it.x[j - 1];
    t[i - 1] = ti;
  }
  for (int j = 1; j <= n; ++j) {
    double uj = (p.c[j - 1] - it.z[j - 1]) + p.q[j - 1] * it.x[j - 1];
    for (int i = 1; i <= m; ++i) uj = uj - p.amat(j, i) * it.y[i - 1];
    u[j - 1] = uj;
  }
  for (int j = 1; j <= n; ++j) v[j - 1] = it.mu - it.x[j - 1] * it.z[j - 1];
}

// Evaluates the residuals again into tc, uc, vc, stores their largest
// magnitudes as tnorm, unorm, vnorm and returns the convergence index, the
// largest of the three.
double convergence_index(const DenseQpProblem& p, qp::QpIterate& it, const DenseQpWorkspace& ws) {
  residuals(p, it, ws.tc, ws.uc, ws.vc);
  it.tnorm = largest_abs(ws.tc, p.ncons);
  it.unorm = largest_abs(ws.uc, p.nvar);
  it.vnorm = largest_abs(ws.vc, p.nvar);
  return larger(larger(it.tnorm, it.unorm), it.vnorm);
}

// w_j = 1 / (z_j/x̃_j + q_j).
void weights(const DenseQpProblem& p, const qp::QpIterate& it, double* w) {
  for (int j = 1; j <= p.nvar; ++j) w[j - 1] = 1.0 / (it.z[j - 1] / it.x[j - 1] + p.q[j - 1]);
}

// The Newton direction: dy from the weighted normal equations
// (A·W·Aᵀ)·dy = t + A·W·(u − X̃⁻¹·v), solved by givsol with H = amat;
// then dx = W·(Aᵀ·dy − u + X̃⁻¹·v) and dz = X̃⁻¹·(v − Z·dx).
void direction(const DenseQpProblem& p, const qp::QpIterate& it, const qp::QpSettings& s, const DenseQpWorkspace& ws,
               recordio::OutputUnit& report) {
  const int m = p.ncons;
  const int n = p.nvar;
  const DenseGivensProblem ls{n, m, p.ncdim, p.nrdim, p.amat, ws.t, ws.u, ws.v, it.x, ws.w};
  const DenseGivensWorkspace gw{ws.hrow, ws.T1, ws.tws, ws.s, ws.rhsd, ws.ry, ws.U, ws.ut1, ws.d};
  givsol(ls, s.iprint, s.epslngiv, gw, ws.dy, report);

  for (int j = 1; j <= n; ++j) ws.dx[j - 1] = 0.0;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j) ws.dx[j - 1] = ws.dx[j - 1] + p.amat(j, i) * ws.dy[i - 1];
  }
  for (int j = 1; j <= n; ++j) {
    ws.dx[j - 1] = ((ws.dx[j - 1] - ws.u[j - 1]) + ws.v[j - 1] / it.x[j - 1]) * ws.w[j - 1];
  }
  for (int j = 1; j <= n; ++j) ws.dz[j - 1] = (ws.v[j - 1] - it.z[j - 1] * ws.dx[j - 1]) / it.x[j - 1];
}

// Largest ratio −dv_j/val_j over the entries with dv_j < 0: the reciprocal of
// the step at which the first component of val reaches zero. qp::kRatioStart
// when dv has no negative entry.
double boundary_ratio(const double* dv, const double* val, int n) {
  double ratio = qp::kRatioStart;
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
  if (alphap == qp::kRatioStart && alphad == qp::kRatioStart) return qp::kNewtonStep;
  return rho / (alphap > alphad ? alphap : alphad);
}

// x̃ ← x̃ + step·dx, z ← z + step·dz, y ← y + step·dy.
void take_step(const DenseQpProblem& p, qp::QpIterate& it, const DenseQpWorkspace& ws, double step) {
  for (int j = 1; j <= p.nvar; ++j) {
    it.x[j - 1] = it.x[j - 1] + step * ws.dx[j - 1];
    it.z[j - 1] = it.z[j - 1] + step * ws.dz[j - 1];
  }
  for (int i = 1; i <= p.ncons; ++i) it.y[i - 1] = it.y[i - 1] + step * ws.dy[i - 1];
}

// mu = (Σ_j x̃_j·z_j)·sigma / n.
void update_barrier(const DenseQpProblem& p, qp::QpIterate& it, double sigma) {
  double gap = 0.0;
  for (int j = 1; j <= p.nvar; ++j) gap += it.x[j - 1] * it.z[j - 1];
  it.mu = gap * sigma / p.nvar;
}

// The interior-point loop from the caller's point, until it converges, the
// iteration limit stops it, or the convergence index is not a number (the
// program's stop rule, kept the same here so that only the structure differs).
qp::QpStop iterate_to_convergence(const DenseQpProblem& p, qp::QpIterate& it, const qp::QpSettings& s,
                                  const DenseQpWorkspace& ws, const qp::QpTrace& trace, recordio::OutputUnit& report) {
  const int maxit = s.maxit;
  for (;;) {
    residuals(p, it, ws.t, ws.u, ws.v);
    trace.feasibility(it.k, largest_abs(ws.t, p.ncons), largest_abs(ws.u, p.nvar));
    const double index = convergence_index(p, it, ws);
    trace.iteration(it.k, it.mu, index);
    if (std::isnan(index)) return qp::QpStop::not_a_number;
    if (!(index > s.epsln)) return qp::QpStop::converged;
    // k cannot count past the largest integer: there the limit is reached
    // whatever maxit says, so maxit = 2^31 - 1 still ends the loop.
    if (it.k > maxit || it.k == std::numeric_limits<int>::max()) return qp::QpStop::iteration_limit;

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

void PQPIPD(DenseQpProblem& problem, qp::QpIterate& iterate, const qp::QpSettings& settings, const DenseQpWorkspace& work,
            recordio::OutputUnit& report, recordio::OutputUnit& console) {
  const qp::QpTrace trace(report, console, settings.iprint);
  const TracedProblem traced(problem);  // b and c are the caller's arrays: the trace sees them shifted
  trace.entry(traced.problem);
  const int nflagged = shift_to_zero_bounds(problem);
  trace.shifted(traced.problem, nflagged);
  iterate.k = 0;
  trace.banner();
  iterate.stop = iterate_to_convergence(problem, iterate, settings, work, trace, report);
  iterate.iconv = iterate.stop == qp::QpStop::converged ? 1 : 0;
  shift_back(problem, iterate.x);
}

}  // namespace talvore::reference
