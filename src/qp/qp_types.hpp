#pragma once
// The records PQPIPD works on: the problem, the iterate with its results,
// the settings, and the vectors of its iteration. The caller owns every
// array; the problem and the iterate only point at them. What a Newton step
// solves with, and its own work arrays, is the Newton solver's type
// (givens_newton.hpp for a data file, banded_newton.hpp for a system study).
//
// The programme, with m = ncons constraints and n = nvar variables:
//   minimise Σ_j c_j·x_j + ½·Σ_j q_j·x_j²  subject to A·x = b, x_j ≥ l_j,
// where amat(j, i) = A(i, j) and l_j is the next packed entry of xlowbd for a
// flagged variable (xstatus(j) ≠ 0), 0 otherwise. amat holds only the
// entries of its pattern (qp/constraint_pattern.hpp); every other is +0.

#include <vector>

#include "qp/constraint_pattern.hpp"

namespace talvore::qp {

/// Start of the running maxima Alphap and Alphad (reciprocals of the steps to
/// the boundary). A found ratio is positive, so a side whose direction has no
/// negative entry keeps this value, and the trace shows it.
constexpr double kRatioStart = -1.0e6;

/// The step taken when neither side found a ratio: the full Newton step.
constexpr double kNewtonStep = 1.0;

/// The problem handed to PQPIPD. c and b are shifted in place to zero lower
/// bounds. Its sizes are those of amat's pattern: n rows (the variables) and
/// m columns (the constraints).
struct QpProblem {
  double* c = nullptr;            ///< n entries: linear cost ($ per unit power); left holding c + diag(q)·l
  const double* q = nullptr;      ///< n entries: diagonal of the quadratic cost ($ per unit power squared)
  ConstraintMatrix amat;          ///< amat(j, i): coefficient of variable j in constraint i, held by its pattern (n rows, m columns), which the Newton solver was built for
  double* b = nullptr;            ///< m entries: right-hand side (per unit); left holding b − A·l
  const int* xstatus = nullptr;   ///< n entries: non-zero when the variable's lower bound is in xlowbd, zero for a bound of 0
  const double* xlowbd = nullptr; ///< lower bounds of the flagged variables, packed: entry r belongs to the r-th flagged variable

  int ncons() const { return amat.cols(); }  ///< m, number of equality constraints
  int nvar() const { return amat.rows(); }   ///< n, number of variables
};

/// Why PQPIPD stopped.
enum class QpStop {
  converged,        ///< the convergence index came to epsln or below
  iteration_limit,  ///< k passed maxit
  not_a_number,     ///< the convergence index is NaN: the iterate says nothing any more
};

/// Starting point in, solution and results out.
struct QpIterate {
  double* x = nullptr;            ///< n entries: in, the shifted start x − l (all > 0); out, the solution in unshifted coordinates
  double* y = nullptr;            ///< m entries: duals of the constraints, start in, final out
  double* z = nullptr;            ///< n entries: dual slacks, start in (all > 0), final out
  double mu = 0.0;                ///< barrier parameter: initial value in, value of the last evaluation out
  int k = 0;                      ///< out: number of Newton steps taken
  int iconv = 0;                  ///< out: 1 converged, 0 stopped without converging (stop says why)
  QpStop stop = QpStop::converged;  ///< out: why the iteration stopped
  double tnorm = 0.0;             ///< out: largest |primal residual| at the last convergence check
  double unorm = 0.0;             ///< out: largest |dual residual| at the last convergence check
  double vnorm = 0.0;             ///< out: largest |central-path residual| at the last convergence check
};

/// Solver settings from the data file (or the study file's [solver] table).
struct QpSettings {
  double rho = 0.0;               ///< fraction of the step to the boundary that is taken
  double epsln = 0.0;             ///< tolerance on the convergence index (largest of the three norms)
  int maxit = 0;                  ///< iteration limit: at most maxit + 1 Newton steps
  double sigma = 0.0;             ///< centring factor of the barrier update
  double epslngiv = 0.0;          ///< weight and entry tolerance of the Newton solver's rotations
  int iprint = 0;                 ///< trace level, 0 to 3
};

/// The vectors of the interior-point iteration, whichever Newton solver
/// takes its steps: residuals, weights, bounds and the direction. Their
/// contents on return are those of the last iteration.
struct QpVectors {
  QpVectors(int nvar, int ncons);

  std::vector<double> t;      ///< m entries: primal residual b − A·x of the last evaluation
  std::vector<double> u;      ///< n entries: dual residual c + diag(q)·x − Aᵀ·y − z of the last evaluation
  std::vector<double> v;      ///< n entries: central-path residual mu − x_j·z_j of the last evaluation
  std::vector<double> w;      ///< n entries: measurement weights 1/(z_j/x_j + q_j)
  std::vector<double> bound;  ///< n entries: each variable's lower bound l_j, 0 when it is not flagged
  std::vector<double> dx;     ///< n entries: Newton direction of the shifted x
  std::vector<double> dy;     ///< m entries: Newton direction of y
  std::vector<double> dz;     ///< n entries: Newton direction of z
};

}  // namespace talvore::qp
