#pragma once
// The rest of a Newton direction once dy is known. With W = diag(w),
// X̃ = diag(x̃), Z = diag(z), the Newton system of PQPIPD at (x̃, y, z) is
//
//   A·dx = t,   diag(q)·dx − Aᵀ·dy − dz = −u,   Z·dx + X̃·dz = v,
//
// and eliminating dx and dz leaves the weighted normal equations for dy,
// which the Newton solver solves; then
//
//   dx = W·(Aᵀ·dy − u + X̃⁻¹·v),   dz = X̃⁻¹·(v − Z·dx).

#include "qp/qp_types.hpp"

namespace talvore::qp {

/// dx and dz (n entries each) for dy (m entries) and the central-path
/// residual v (n entries), with u and w of `vectors`; the terms of Aᵀ·dy
/// added one at a time in increasing constraint number.
void primal_and_slack_directions(const QpProblem& p, const QpIterate& it, const QpVectors& vectors, const double* v,
                                 const double* dy, double* dx, double* dz);

}  // namespace talvore::qp
