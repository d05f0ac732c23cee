/*
 * Builds, for tests, the first quadratic program of the hydrothermal schedule from fixed study
 * data, in per unit of pbase. Three functions give the givens1, caso5 and semana7 data for 1, 5
 * and 7 intervals. first_qp turns one of them into an OwnedQp whose vectors hold the problem and
 * the starting iterate, with each variable a step away from xext. problem() and iterate() hand out
 * pointers into those vectors, so the views are valid only while the OwnedQp lives and its vectors
 * keep their size.
 */
#include "qp/first_qp.hpp"

namespace talvore::testing {

// Sized for n = 1: xext, xini and zini have 6 entries, yini has 6 (5n + 1), and xlowbd has 2 (one
// per power).
StudyData givens1_data() {
  StudyData d;
  d.nint = 1;
  d.dur = {4.0};
  d.load = {250.0};
  d.ncdim = 40;
  d.nrdim = 30;
  d.pbase = 100.0;
  d.c0 = 100.0, d.c1 = 10.0, d.qqq = 0.02, d.ptmin = 20.0, d.ptmax = 300.0;
  d.a0 = 0.5, d.a1 = 0.01, d.phmin = 0.0, d.phmax = 250.0, d.vtot = 6.0;
  d.zeta_0 = 1.0, d.zeta_t = 0.01, d.zeta_h = 0.02, d.gamma_t = 0.0001, d.gamma_h = 0.0002;
  d.xext = {1.5, 1.0, 1.5, 1.3, 1.5, 1.0};
  d.xini = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  d.xlowbd = {-1.5, -1.0};
  d.yini = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  d.zini = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  d.rho = 0.95, d.epsln = 1.e-6, d.maxit = 60, d.sigma = 0.1, d.epslngiv = 1.e-12, d.mu0 = 1.0;
  d.iprint = 3;
  return d;
}

StudyData caso5_data() {
  StudyData d;
  d.nint = 5;
  d.dur = {2.0, 4.0, 6.0, 8.0, 4.0};
  d.load = {180.0, 220.0, 300.0, 260.0, 200.0};
  d.ncdim = 40;
  d.nrdim = 30;
  d.pbase = 100.0;
  d.c0 = 100.0, d.c1 = 10.0, d.qqq = 0.02, d.ptmin = 20.0, d.ptmax = 300.0;
  d.a0 = 0.5, d.a1 = 0.01, d.phmin = 0.0, d.phmax = 250.0, d.vtot = 40.0;
  d.zeta_0 = 1.0, d.zeta_t = 0.01, d.zeta_h = 0.02, d.gamma_t = 0.0001, d.gamma_h = 0.0002;
  d.xext = {1.1, 1.3,  1.6,  1.5, 1.2, 0.75, 0.95, 1.45, 1.15, 0.85, 1.9,  1.7,  1.4, 1.5,  1.8,
            0.9, 1.1,  1.4,  1.3, 1.0, 1.75, 1.55, 1.05, 1.35, 1.65, 0.75, 0.95, 1.45, 1.15, 0.85};
  d.xini.assign(30, 1.0);
  d.xlowbd = {-1.1, -1.3, -1.6, -1.5, -1.2, -0.75, -0.95, -1.45, -1.15, -0.85};
  d.yini.assign(26, 0.0);
  d.zini.assign(30, 1.0);
  d.rho = 0.95, d.epsln = 1.e-6, d.maxit = 60, d.sigma = 0.1, d.epslngiv = 1.e-12, d.mu0 = 1.0;
  d.iprint = 2;
  return d;
}

StudyData semana7_data() {
  StudyData d;
  d.nint = 7;
  d.dur.assign(7, 24.0);
  d.load = {260.0, 280.0, 290.0, 285.0, 270.0, 200.0, 180.0};
  d.ncdim = 40;
  d.nrdim = 30;
  d.pbase = 100.0;
  d.c0 = 100.0, d.c1 = 10.0, d.qqq = 0.02, d.ptmin = 20.0, d.ptmax = 300.0;
  d.a0 = 0.5, d.a1 = 0.01, d.phmin = 0.0, d.phmax = 250.0, d.vtot = 250.0;
  d.zeta_0 = 1.0, d.zeta_t = 0.01, d.zeta_h = 0.02, d.gamma_t = 0.0001, d.gamma_h = 0.0002;
  d.xext = {1.5,  1.6, 1.65, 1.6,  1.55, 1.2,  1.1, 1.1, 1.2, 1.25, 1.25, 1.15, 0.8,  0.7,
            1.5,  1.4, 1.35, 1.4,  1.45, 1.8,  1.9, 1.3, 1.4, 1.45, 1.4,  1.35, 1.0,  0.9,
            1.4,  1.3, 1.25, 1.25, 1.35, 1.7,  1.8, 1.1, 1.2, 1.25, 1.25, 1.15, 0.8,  0.7};
  d.xini.assign(42, 1.0);
  d.xlowbd = {-1.5, -1.6, -1.65, -1.6, -1.55, -1.2, -1.1, -1.1, -1.2, -1.25, -1.25, -1.15, -0.8, -0.7};
  d.yini.assign(36, 0.0);
  d.zini.assign(42, 1.0);
  d.rho = 0.95, d.epsln = 1.e-6, d.maxit = 80, d.sigma = 0.1, d.epslngiv = 1.e-12, d.mu0 = 1.0;
  d.iprint = 0;
  return d;
}

// amat has room for ncons + nvar blocks of nvar entries, one block per constraint; first_qp fills
// only the first ncons blocks.
OwnedQp::OwnedQp(int nvar_, int ncons_)
    : nvar(nvar_),
      ncons(ncons_),
      c(nvar_),
      q(nvar_),
      amat(static_cast<std::size_t>(nvar_ * (ncons_ + nvar_))),
      b(ncons_),
      x(nvar_),
      y(ncons_),
      z(nvar_),
      xlowbd(nvar_),
      xstatus(nvar_),
      storage(nvar_, ncons_) {}

qp::QpProblem OwnedQp::problem() {
  qp::QpProblem p;
  p.ncons = ncons;
  p.nvar = nvar;
  p.ncdim = ncdim;
  p.nrdim = nrdim;
  p.ncrdim = ncdim + nrdim;
  p.c = c.data();
  p.q = q.data();
  p.amat = amat_view();
  p.b = b.data();
  p.xstatus = xstatus.data();
  p.xlowbd = xlowbd.data();
  return p;
}

qp::QpIterate OwnedQp::iterate() {
  qp::QpIterate it;
  it.x = x.data();
  it.y = y.data();
  it.z = z.data();
  it.mu = mu;
  return it;
}

OwnedQp first_qp(const StudyData& data) {
  const int n = data.nint;
  // Each interval has pt, ph and four slacks (pt to ptmax, pt to ptmin, ph to phmax, ph to phmin).
  // The constraints are the balance and the four limits per interval, plus one water constraint
  // for the whole horizon.
  const int nvar = 6 * n;
  const int ncons = 5 * n + 1;
  OwnedQp qp(nvar, ncons);
  qp.ncdim = data.ncdim;
  qp.nrdim = data.nrdim;

  // Data reader: normalised durations and the per-unit conversion.
  double durmax = 0.001;
  double durtot = 0.0;
  for (int k = 0; k < n; ++k) {
    if (data.dur[k] > durmax) durmax = data.dur[k];
    durtot += data.dur[k];
  }
  std::vector<double> durn(n), load(n);
  for (int k = 0; k < n; ++k) durn[k] = data.dur[k] / durmax;
  for (int k = 0; k < n; ++k) load[k] = data.load[k] / data.pbase;
  const double ptmin = data.ptmin / data.pbase, ptmax = data.ptmax / data.pbase;
  const double phmin = data.phmin / data.pbase, phmax = data.phmax / data.pbase;
  const double zeta_0 = data.zeta_0 / data.pbase;
  const double a1 = data.a1 * data.pbase;
  const double gamma_t = data.gamma_t * data.pbase, gamma_h = data.gamma_h * data.pbase;

  // Model: amat0(i, j) = coefficient of variable i in constraint j; rhs; cc, qq.
  MatrixView amat = qp.amat_view();
  for (int k = 1; k <= n; ++k) {
    amat(k, k) = 1.0, amat(n + k, k) = 1.0;
    amat(k, n + k) = 1.0, amat(2 * n + k, n + k) = 1.0;
    amat(k, 2 * n + k) = -1.0, amat(3 * n + k, 2 * n + k) = 1.0;
    amat(n + k, 3 * n + k) = 1.0, amat(4 * n + k, 3 * n + k) = 1.0;
    amat(n + k, 4 * n + k) = -1.0, amat(5 * n + k, 4 * n + k) = 1.0;
    // The water row puts −durn(k) on each ph(k) and nothing on pt.
    amat(n + k, 5 * n + 1) = -durn[k - 1];
  }
  // The copy is taken before the balance coefficients are overwritten below, so the residual
  // subtracts the unit coefficients times xext, not the linearised ones.
  const std::vector<double> amat0(qp.amat.begin(), qp.amat.begin() + nvar * ncons);
  const ConstMatrixView a0{amat0.data(), nvar};
  std::vector<double> rhs(ncons);
  for (int k = 1; k <= n; ++k) {
    rhs[k - 1] = load[k - 1];
    rhs[n + k - 1] = ptmax;
    rhs[2 * n + k - 1] = -ptmin;
    rhs[3 * n + k - 1] = phmax;
    rhs[4 * n + k - 1] = -phmin;
  }
  // This comes from summing dur(k)·(a0 + a1·pbase·ph(k)) = vtot and dividing by −durmax·a1·pbase.
  // For givens1 it is (4·0.5 − 6)/(4·1) = −1.
  rhs[5 * n] = (durtot * data.a0 - data.vtot) / (durmax * a1);
  std::vector<double> cc(nvar, 0.0), qq(nvar, 0.0);
  for (int k = 1; k <= n; ++k) {
    // Only the thermal variables carry cost: c1 and qqq are scaled from MW to per unit and
    // weighted by the hours.
    cc[k - 1] = data.c1 * data.pbase * data.dur[k - 1];
    qq[k - 1] = data.dur[k - 1] * (data.pbase * data.pbase) * data.qqq;
  }

  // First outer iteration (y = 0): bounds, costs, losses, linearisation, residual.
  const std::vector<double>& xext = data.xext;
  for (int i = 0; i < 2 * n; ++i) qp.xlowbd[i] = data.xlowbd[i];
  // A slack bound of −xext keeps xext + x nonnegative. In these three studies the first 2n bounds
  // from the data are also −xext, which keeps both powers at zero or above.
  for (int i = 2 * n; i < nvar; ++i) qp.xlowbd[i] = -xext[i];
  for (int i = 0; i < nvar; ++i) qp.xstatus[i] = 1;
  for (int i = 0; i < nvar; ++i) {
    qp.q[i] = qq[i];
    // This is the cost's gradient at xext, since x is the step from xext.
    qp.c[i] = cc[i] + qq[i] * xext[i];
  }
  std::vector<double> perdas(n);
  for (int j = 1; j <= n; ++j) {
    // Loss matrices: Zeta(j, j) = zeta_t, Zeta(j, n+j) = zeta_h, likewise Gamma.
    double loss = zeta_0;
    for (int i = 1; i <= 2 * n; ++i) {
      const double zeta = i == j ? data.zeta_t : i == n + j ? data.zeta_h : 0.0;
      const double gamma = i == j ? gamma_t : i == n + j ? gamma_h : 0.0;
      loss = loss + (zeta + 0.5 * gamma * xext[i - 1]) * xext[i - 1];
    }
    perdas[j - 1] = loss;
  }
  for (int j = 1; j <= n; ++j) {
    // The balance row is linearised at xext, with coefficient 1 − zeta − gamma·power for each
    // unit. For givens1 this gives 0.99 − 0.015 = 0.975 and 0.98 − 0.02 = 0.96.
    amat(j, j) = (1.0 - data.zeta_t) - gamma_t * xext[j - 1];
    amat(n + j, j) = (1.0 - data.zeta_h) - gamma_h * xext[n + j - 1];
  }
  for (int i = 1; i <= ncons; ++i) {
    // Subtracted one term at a time, as the program does: the traces depend on
    // these last bits (an accumulated sum subtracted at once changes the
    // roundoff-level digits of later iterations).
    double bi = rhs[i - 1];
    for (int l = 1; l <= nvar; ++l) bi = bi - a0(l, i) * xext[l - 1];
    qp.b[i - 1] = bi;
  }
  // The balance residual becomes load − pt − ph + loss at xext. For givens1 that is 2.5 − 1.5 −
  // 1.0 + 0.06625 = 0.06625; its water row gives −1 − (−1·1.0) = 0.
  for (int j = 1; j <= n; ++j) qp.b[j - 1] = qp.b[j - 1] + perdas[j - 1];

  for (int i = 0; i < nvar; ++i) qp.x[i] = data.xini[i], qp.z[i] = data.zini[i];
  for (int i = 0; i < ncons; ++i) qp.y[i] = data.yini[i];
  qp.mu = data.mu0;
  qp.settings = {data.rho, data.epsln, data.maxit, data.sigma, data.epslngiv, data.iprint};
  return qp;
}

}  // namespace talvore::testing
