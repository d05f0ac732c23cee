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

// The least curvature a variable gets, per unit. With none (a linear
// discharge, a volume, a spill, a room) the weight 1/(z/x + q) of a variable
// away from its bounds grows as 1/mu, and the primal direction
// W·(Aᵀ·dy − u + v/x) loses its digits to the cancellation inside the
// bracket: on a generated week the primal residual stalled at 1e-9 and then
// grew until the QP failed. With this floor the weights stay below 1e8. The
// outer loop's fixed point does not depend on q, and a term this small
// changed no outer iteration on the generated systems.
inline constexpr double kCurvatureFloor = 1e-8;
// A spill's weight, per unit: a proximal term ½·ρ·s² on its step, zero at
// the fixed point. A spill that is forced but not in any one interval (a
// reservoir that must spill to reach its end volume, no volume limit
// binding) has a free split among the intervals; with the floor alone each
// inexact QP left it elsewhere (steps of 0.0085 to the outer limit on a
// hydro-only study). 1e-3 to 1 all converged there in 3 or 4 outer
// iterations and changed no iteration of the generated systems or examples.
inline constexpr double kSpillCurvature = 1e-2;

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
/// loss cross terms enter). An entry below 1e-8 (per unit) is raised to it:
/// a negative one, a curvature weighted by a dual of the wrong sign, would
/// make PQPIPD's weights 1/(z/x + q) negative or infinite; a zero one lets
/// them grow without bound as the barrier parameter falls. The outer loop's
/// fixed point does not depend on q.
void diagonal_hessian(const SystemModel& model, const std::vector<double>& y, std::vector<double>& q);

}  // namespace talvore::system
