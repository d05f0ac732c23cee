#pragma once
// The first quadratic programme of a study, built in the test from the values
// of its data file the way the program builds it: the per-unit conversion of
// the data reader, the model matrix, right-hand side and costs of the model,
// and the first outer iteration's bounds, costs, losses, linearised power
// balances and residual right-hand side (with y = 0, so q = qq).

#include <vector>

#include "qp/qp_types.hpp"

namespace talvore::testing {

/// The values of a data file, as its records hold them (MW, hours, Hm3, $).
struct StudyData {
  int nint = 0;
  std::vector<double> dur, load;
  int ncdim = 0, nrdim = 0;
  double pbase = 0;
  double c0 = 0, c1 = 0, qqq = 0, ptmin = 0, ptmax = 0;
  double a0 = 0, a1 = 0, phmin = 0, phmax = 0, vtot = 0;
  double zeta_0 = 0, zeta_t = 0, zeta_h = 0, gamma_t = 0, gamma_h = 0;
  std::vector<double> xext, xini, xlowbd, yini, zini;
  double rho = 0, epsln = 0;
  int maxit = 0;
  double sigma = 0, epslngiv = 0, mu0 = 0;
  int iprint = 0;
};

/// tests/cases/givens1/giv1.dad: one 4-hour interval, iprint 3.
StudyData givens1_data();
/// tests/cases/caso5/caso5.dad: five intervals of 2, 4, 6, 8 and 4 hours, iprint 2.
StudyData caso5_data();
/// tests/cases/semana7/semana.dad: seven daily intervals (42 variables, 36 constraints), iprint 0.
StudyData semana7_data();

/// A QP with its own storage. amat has the real leading dimension nvar and
/// ncons + nvar columns; the dimension parameters shown are the data file's.
struct OwnedQp {
  OwnedQp(int nvar, int ncons);

  int nvar, ncons;
  int ncdim = 40, nrdim = 30;
  std::vector<double> c, q, amat, b, x, y, z, xlowbd;
  std::vector<int> xstatus;
  double mu = 0;
  qp::QpSettings settings;
  qp::QpWorkspaceStorage storage;

  MatrixView amat_view() { return {amat.data(), nvar}; }
  qp::QpProblem problem();
  qp::QpIterate iterate();  ///< x, y, z point into this storage; mu from `mu`
};

/// The QP of the study's first outer iteration, with its solver settings.
OwnedQp first_qp(const StudyData& data);

}  // namespace talvore::testing
