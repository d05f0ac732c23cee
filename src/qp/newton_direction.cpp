/*
 * Recovers dx and dz from dy with one transposed product into a zeroed dx, followed by two
 * elementwise passes.
 */
#include "qp/newton_direction.hpp"

#include <algorithm>

#include "qp/constraint_sums.hpp"

namespace talvore::qp {

void primal_and_slack_directions(const QpProblem& p, const QpIterate& it, const QpVectors& vectors, const double* v,
                                 const double* dy, double* dx, double* dz) {
  const int n = p.nvar();
  const double* u = vectors.u.data();
  const double* w = vectors.w.data();
  std::fill(dx, dx + n, 0.0);
  add_transposed_product(p, dy, dx);
  for (int j = 0; j < n; ++j) dx[j] = ((dx[j] - u[j]) + v[j] / it.x[j]) * w[j];
  // dz needs the finished dx, so the two loops must run in this order.
  for (int j = 0; j < n; ++j) dz[j] = (v[j] - it.z[j] * dx[j]) / it.x[j];
}

}  // namespace talvore::qp
