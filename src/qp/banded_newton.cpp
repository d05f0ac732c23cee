/*
 * Computes each step of the banded solver by a predictor and a corrector over one factor. The
 * affine problem is factored and solved, and its steps to the boundary set the centring. The
 * direction taken is then solved with that same factor. The constructor sizes the vectors, the
 * affine directions and the target buffer once from the pattern, and every step reuses them.
 */
#include "qp/banded_newton.hpp"

#include <algorithm>
#include <cstddef>

#include "givens/trace_level.hpp"
#include "qp/newton_direction.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::qp {
namespace {

using recordio::Layout;

std::vector<double> zeros(int count) {
  // The size is at least one, so data() points at storage even when the count is zero.
  return std::vector<double>(static_cast<std::size_t>(std::max(count, 1)), 0.0);
}

// The layout, parsed on first use: a data file's run never parses it.
const Layout& predictor_layout() {
  static const Layout kPredictor{
      "(/,' Affine step to the boundary: primal = ',D12.5,'   dual = ',D12.5,/,' Centring: target mu = ',D12.5,'   sigma = ',D12.5,/)"};
  return kPredictor;
}

// The largest α ≤ 1 with val + α·dv ≥ 0.
double step_to_boundary(const double* val, const double* dv, int n) {
  double alpha = 1.0;
  for (int j = 0; j < n; ++j)
    if (dv[j] < 0.0) alpha = std::min(alpha, -val[j] / dv[j]);
  return alpha;
}

}  // namespace

BandedNewton::BandedNewton(const ConstraintPattern& pattern, int dense_rows)
    : vectors(pattern.nvar(), pattern.ncons()),
      dx_affine(zeros(pattern.nvar())),
      dy_affine(zeros(pattern.ncons())),
      dz_affine(zeros(pattern.nvar())),
      v_target(zeros(pattern.nvar())),
      structure_(pattern.by_variable(), dense_rows),
      factor_(structure_) {}

void BandedNewton::direction(const QpProblem& p, const QpIterate& it, const QpSettings& s,
                             recordio::OutputUnit& report) {
  const int n = p.nvar();
  const int m = p.ncons();
  const QpVectors& r = vectors;
  double* target = v_target.data();

  // Predictor: the affine direction, v = −X̃·z.
  for (int j = 0; j < n; ++j) target[j] = -(it.x[j] * it.z[j]);
  const givens::BandedProblem affine{n, m, p.amat, r.t.data(), r.u.data(), target, it.x, r.w.data()};
  // factor_ is factored from the affine problem. The later solve passes the same factor_ with the
  // same t, u, x and w, and only v differs.
  givens::factorise_traced(factor_, affine, s.epslngiv, givens::Factorisation::elimination, s.iprint, report);
  givens::solve_normal_equations(factor_, affine, s.epslngiv, givens::Accuracy::semi_normal, dy_affine.data());
  primal_and_slack_directions(p, it, r, target, dy_affine.data(), dx_affine.data(), dz_affine.data());
  const double primal = step_to_boundary(it.x, dx_affine.data(), n);
  const double dual = step_to_boundary(it.z, dz_affine.data(), n);

  double gap = 0.0, affine_gap = 0.0;
  for (int j = 0; j < n; ++j) {
    gap += it.x[j] * it.z[j];
    affine_gap += (it.x[j] + primal * dx_affine[j]) * (it.z[j] + dual * dz_affine[j]);
  }
  const double mean = gap / n;

  // Corrector, or the method's own direction after a short affine step.
  const double* v = r.v.data();
  // When either affine step is short, mu stays the iterate's and v stays vectors.v.
  double mu = it.mu;
  if (primal >= kShortAffineStep && dual >= kShortAffineStep) {
    // ratio 0.5 gives sigma = 0.125, so mu = 0.125·mean.
    const double ratio = affine_gap / gap;
    mu = std::min(1.0, ratio * ratio * ratio) * mean;
    for (int j = 0; j < n; ++j) target[j] = (mu - it.x[j] * it.z[j]) - dx_affine[j] * dz_affine[j];
    v = target;
  }
  // The last value printed is sigma, recovered as mu / mean.
  if (s.iprint >= trace::kDetail) recordio::write(report, predictor_layout(), primal, dual, mu, mu / mean);
  const givens::BandedProblem taken{n, m, p.amat, r.t.data(), r.u.data(), v, it.x, r.w.data()};
  givens::solve_newton_step(factor_, taken, s.epslngiv, s.iprint, vectors.dy.data(), report);
  // dx and dz are formed with the v that the solve for dy used, so all three come from one Newton
  // system.
  primal_and_slack_directions(p, it, r, v, vectors.dy.data(), vectors.dx.data(), vectors.dz.data());
}

}  // namespace talvore::qp
