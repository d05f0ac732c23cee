#pragma once
// The records PQPIPD works on: the problem, the iterate with its results,
// the settings and the workspace. The caller owns every array; the records
// only point at them.
//
// The programme, with m = ncons constraints and n = nvar variables:
//   minimise Σ_j c_j·x_j + ½·Σ_j q_j·x_j²  subject to A·x = b, x_j ≥ l_j,
// where amat(j, i) = A(i, j) and l_j is the next packed entry of xlowbd for a
// flagged variable (xstatus(j) ≠ 0), 0 otherwise. amat holds only the
// entries of its pattern (qp/constraint_pattern.hpp); every other is +0.

#include <memory>
#include <vector>

#include "givens/banded_factor.hpp"
#include "givens/factor.hpp"
#include "qp/constraint_pattern.hpp"

namespace talvore::qp {

/// Start of the running maxima Alphap and Alphad (reciprocals of the steps to
/// the boundary). A found ratio is positive, so a side whose direction has no
/// negative entry keeps this value, and the trace shows it.
constexpr double kRatioStart = -1.0e6;

/// The step taken when neither side found a ratio: the full Newton step.
constexpr double kNewtonStep = 1.0;

/// The problem handed to PQPIPD. c and b are shifted in place to zero lower bounds.
struct QpProblem {
  int ncons = 0;                  ///< m, number of equality constraints
  int nvar = 0;                   ///< n, number of variables
  int ncdim = 0;                  ///< the data file's column dimension parameter; shown in givsol's header as H's row parameter
  int nrdim = 0;                  ///< the data file's row dimension parameter; shown in givsol's header as U's parameter
  int ncrdim = 0;                 ///< ncdim + nrdim, the data file's combined parameter (storage extents come from the views)
  double* c = nullptr;            ///< n entries: linear cost ($ per unit power); left holding c + diag(q)·l
  const double* q = nullptr;      ///< n entries: diagonal of the quadratic cost ($ per unit power squared)
  ConstraintMatrix amat;          ///< amat(j, i): coefficient of variable j in constraint i, held by its pattern (n rows, m columns), which the workspace's factor was built for
  double* b = nullptr;            ///< m entries: right-hand side (per unit); left holding b − A·l
  const int* xstatus = nullptr;   ///< n entries: non-zero when the variable's lower bound is in xlowbd, zero for a bound of 0
  const double* xlowbd = nullptr; ///< lower bounds of the flagged variables, packed: entry r belongs to the r-th flagged variable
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

/// Solver settings from the data file.
struct QpSettings {
  double rho = 0.0;               ///< fraction of the step to the boundary that is taken
  double epsln = 0.0;             ///< tolerance on the convergence index (largest of the three norms)
  int maxit = 0;                  ///< iteration limit: at most maxit + 1 Newton steps
  double sigma = 0.0;             ///< centring factor of the barrier update
  double epslngiv = 0.0;          ///< weight and entry tolerance handed to givsol
  int iprint = 0;                 ///< trace level, 0 to 3
  /// A system study's QP: each direction by Mehrotra's predictor-corrector
  /// (predictor_corrector.hpp) over the banded factor. Needs QpWorkspace::banded
  /// and the predictor's arrays; a data file's QP never sets it.
  bool predictor_corrector = false;
};

/// Work arrays, residuals and directions. Their contents on return are those of the last iteration.
struct QpWorkspace {
  double* hrow = nullptr;         ///< m+n entries: givsol's row being rotated
  double* tws = nullptr;          ///< n entries: givsol's T1ᵀ·s divided by the weights
  double* s = nullptr;            ///< m entries: givsol's solution of Uᵀ·s = t
  double* rhsd = nullptr;         ///< n entries: givsol's u + tws − v/x
  double* ry = nullptr;           ///< m entries: givsol's T1·rhsd
  double* t = nullptr;            ///< m entries: primal residual b − A·x of the last evaluation
  double* u = nullptr;            ///< n entries: dual residual c + diag(q)·x − Aᵀ·y − z of the last evaluation
  double* v = nullptr;            ///< n entries: central-path residual mu − x_j·z_j of the last evaluation
  double* tc = nullptr;           ///< m entries: second evaluation of t, for tnorm (not used with banded)
  double* uc = nullptr;           ///< n entries: second evaluation of u, for unorm (not used with banded)
  double* vc = nullptr;           ///< n entries: second evaluation of v, for vnorm (not used with banded)
  double* d = nullptr;            ///< m+n entries: givsol's factor row weights
  double* w = nullptr;            ///< n entries: measurement weights 1/(z_j/x_j + q_j)
  givens::GivensFactor* factor = nullptr;  ///< givsol's factor ut1, holding U and T1, structured for the problem's pattern
  double* scratch = nullptr;      ///< 2(m+n) entries: givsol's scratch
  double* bound = nullptr;        ///< n entries: each variable's lower bound l_j, 0 when it is not flagged
  double* dx = nullptr;           ///< n entries: Newton direction of the shifted x
  double* dy = nullptr;           ///< m entries: Newton direction of y
  double* dz = nullptr;           ///< n entries: Newton direction of z
  /// When set, the Newton step's dy comes from this factor by the
  /// semi-normal equations (a system study's programme, whose givsol T1
  /// would grow with the square of the horizon); givsol and its arrays above
  /// (hrow, tws, s, rhsd, ry, d, factor, scratch) are then not used.
  givens::BandedFactor* banded = nullptr;
  /// With QpSettings::predictor_corrector: the affine direction and the
  /// central-path residual the direction taken aims at.
  double* dx_affine = nullptr;    ///< n entries
  double* dy_affine = nullptr;    ///< m entries
  double* dz_affine = nullptr;    ///< n entries
  double* v_target = nullptr;     ///< n entries
};

/// Owns a workspace for one constraint pattern and one set of trace and
/// tolerance settings, allocated once; view() hands it out. givsol's factor
/// is structured for the pattern: it keeps the factor rows below the states
/// only when the trace prints them (iprint ≥ 3), and is dense when a negative
/// or NaN epslngiv makes givsol rotate zeros.
class QpWorkspaceStorage {
 public:
  QpWorkspaceStorage(const ConstraintPattern& pattern, int iprint, double epslngiv);
  QpWorkspaceStorage(const QpWorkspaceStorage& other);
  QpWorkspaceStorage(QpWorkspaceStorage&&) = default;
  QpWorkspaceStorage& operator=(const QpWorkspaceStorage& other);
  QpWorkspaceStorage& operator=(QpWorkspaceStorage&&) = default;
  QpWorkspace view();
  /// True when the workspace was sized for these settings.
  bool suits(int iprint, double epslngiv) const;

 private:
  int n_;
  int m_;
  std::unique_ptr<givens::FactorStructure> structure_;
  std::unique_ptr<givens::GivensFactor> factor_;
  std::vector<double> hrow_, tws_, s_, rhsd_, ry_, t_, u_, v_, tc_, uc_, vc_, d_, w_, scratch_, bound_, dx_, dy_, dz_;
};

}  // namespace talvore::qp
