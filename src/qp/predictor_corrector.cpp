#include "qp/predictor_corrector.hpp"

#include <algorithm>

#include "givens/trace_level.hpp"
#include "qp/constraint_sums.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::qp {
namespace {

using recordio::Layout;

// The layout, parsed on first use: a data file's run never parses it.
const Layout& predictor_layout() {
  static const Layout kPredictor{
      "(/,' Affine step to the boundary: primal = ',D12.5,'   dual = ',D12.5,/,' Centring: target mu = ',D12.5,'   sigma = ',D12.5,/)"};
  return kPredictor;
}

// dx = W·(Aᵀ·dy − u + X̃⁻¹·v), dz = X̃⁻¹·(v − Z·dx): the primal and dual
// slack directions of dy for the central-path residual v, as PQPIPD forms them.
void primal_and_slacks(const QpProblem& p, const QpIterate& it, const QpWorkspace& ws, const double* v,
                       const double* dy, double* dx, double* dz) {
  const int n = p.nvar;
  std::fill(dx, dx + n, 0.0);
  add_transposed_product(p, dy, dx);
  for (int j = 0; j < n; ++j) dx[j] = ((dx[j] - ws.u[j]) + v[j] / it.x[j]) * ws.w[j];
  for (int j = 0; j < n; ++j) dz[j] = (v[j] - it.z[j] * dx[j]) / it.x[j];
}

// The largest α ≤ 1 with val + α·dv ≥ 0.
double step_to_boundary(const double* val, const double* dv, int n) {
  double alpha = 1.0;
  for (int j = 0; j < n; ++j)
    if (dv[j] < 0.0) alpha = std::min(alpha, -val[j] / dv[j]);
  return alpha;
}

}  // namespace

void predictor_corrector_direction(const QpProblem& p, const QpIterate& it, const QpSettings& s,
                                   const QpWorkspace& ws, recordio::OutputUnit& report) {
  const int n = p.nvar;
  const int m = p.ncons;
  givens::BandedFactor& factor = *ws.banded;
  double* target = ws.v_target;

  // Predictor: the affine direction, v = −X̃·z.
  for (int j = 0; j < n; ++j) target[j] = -(it.x[j] * it.z[j]);
  const givens::BandedProblem affine{n, m, p.amat, ws.t, ws.u, target, it.x, ws.w};
  givens::factorise_traced(factor, affine, s.epslngiv, s.iprint, report);
  givens::solve_normal_equations(factor, affine, s.epslngiv, givens::Refinement::none, ws.dy_affine);
  primal_and_slacks(p, it, ws, target, ws.dy_affine, ws.dx_affine, ws.dz_affine);
  const double primal = step_to_boundary(it.x, ws.dx_affine, n);
  const double dual = step_to_boundary(it.z, ws.dz_affine, n);

  double gap = 0.0, affine_gap = 0.0;
  for (int j = 0; j < n; ++j) {
    gap += it.x[j] * it.z[j];
    affine_gap += (it.x[j] + primal * ws.dx_affine[j]) * (it.z[j] + dual * ws.dz_affine[j]);
  }
  const double mean = gap / n;

  // Corrector, or the method's own direction after a short affine step.
  const double* v = ws.v;
  double mu = it.mu;
  if (primal >= kShortAffineStep && dual >= kShortAffineStep) {
    const double ratio = affine_gap / gap;
    mu = std::min(1.0, ratio * ratio * ratio) * mean;
    for (int j = 0; j < n; ++j) target[j] = (mu - it.x[j] * it.z[j]) - ws.dx_affine[j] * ws.dz_affine[j];
    v = target;
  }
  if (s.iprint >= trace::kDetail) recordio::write(report, predictor_layout(), primal, dual, mu, mu / mean);
  const givens::BandedProblem corrected{n, m, p.amat, ws.t, ws.u, v, it.x, ws.w};
  givens::solve_normal_equations(
      factor, corrected, s.epslngiv,
      s.iprint >= trace::kFull ? givens::Refinement::one_step_traced : givens::Refinement::one_step, ws.dy);
  givens::write_solve_summary(factor, s.iprint, report);
  primal_and_slacks(p, it, ws, v, ws.dy, ws.dx, ws.dz);
}

}  // namespace talvore::qp
