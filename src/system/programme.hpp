#pragma once
// The quadratic programme of one outer iteration, in the step d from the
// operating point xext (per unit):
//
//   minimise  c'·d + ½·Σ q_i·d_i²   subject to  A·d = b,  d ≥ xlowbd,
//
// with c the cost's gradient at xext, q the diagonal Hessian (hessian.hpp),
// A the rows linearised at xext (the losses and the quadratic discharges),
// b every row's residual at xext, and xlowbd every variable's lower bound
// less its value at xext. Its fixed point, a step of zero, is a point where
// the study's own optimality conditions hold, whatever q is.

#include <vector>

#include "system/model.hpp"

namespace talvore::system {

struct Programme {
  explicit Programme(const SystemModel& model);
  std::vector<double> c;       ///< nvar
  std::vector<double> q;       ///< nvar
  std::vector<double> amat;    ///< the constraint matrix's values, by model.pattern
  std::vector<double> b;       ///< ncons
  std::vector<double> xlowbd;  ///< nvar
  std::vector<double> losses;  ///< per interval, per unit, at xext
};

/// The programme at xext, its Hessian weighted by `y`, the duals of the
/// previous programme (all zero before the first).
void build_programme(const SystemModel& model, const std::vector<double>& xext, const std::vector<double>& y,
                     Programme& p);

/// The diagonal Hessian with the duals y (model.form says how the
/// loss cross terms enter). A negative diagonal entry, a curvature weighted
/// by a dual of the wrong sign, is replaced by 0: PQPIPD's weights
/// 1/(z/x + q) need q ≥ 0, and the fixed point does not depend on q.
void diagonal_hessian(const SystemModel& model, const std::vector<double>& y, std::vector<double>& q);

}  // namespace talvore::system
