#pragma once
// The programme of a system study in per-unit values (scaling.hpp), built
// once: the layout, the bases, the loss formula and the loss modes, every
// variable's lower bound, and where the constraint matrix may be nonzero.
// The outer loop cuts every QP from it (programme.hpp).
//
//   minimise  Σ_t d_t Σ_i F_i(P(t,i)) / cost base                        thermal units only
//   B(t)      Σ_k p(t,k) − L(t) = load(t)                                 L: the losses, per unit
//   R(t,j)    v(t−1,j) − v(t,j) − d_t·(q_j(P(t,j)) + S(t,j))/Vb_j
//               + Σ_{u upstream of j} d_t·(q_u(P(t−δ_u,u)) + S(t−δ_u,u))/Vb_j
//             = −(d_t·inflow(t,j) + [t = 0]·V0_j + d_t·(past releases arriving in t) − [t = T−1]·final_j)/Vb_j
//   water(j)  −Σ_t d_t·q_j(P(t,j))/Vb_j = −water_j/Vb_j
//   limits    min ≤ P ≤ max, vmin ≤ V ≤ vmax, S ≥ 0 (lower bounds, and upper-limit rows with rooms)
//
// Each reservoir row is written as "what was there, plus what arrives, minus
// what leaves and what stays, is minus what flows in", so that its dual y is
// the water value: one more volume unit flowing in lowers the right-hand side
// by 1/Vb_j, and PQPIPD's duals are the derivatives of the optimal cost by
// the right-hand sides, so the cost falls by y/Vb_j (y·cost base/Vb_j in $,
// positive when water is worth something). The water row carries its minus
// sign for the same reason.

#include <vector>

#include "qp/constraint_pattern.hpp"
#include "study/system_study.hpp"
#include "system/layout.hpp"
#include "system/loss_modes.hpp"
#include "system/scaling.hpp"

namespace talvore::system {

/// How the loss formula's curvature reaches PQPIPD's diagonal Hessian.
enum class HessianForm {
  diagonal,    ///< the diagonal of the Lagrangian's Hessian: the cross terms 2·λ·B_kl are dropped
  row_sums,    ///< the diagonal plus the magnitudes of the cross terms of its row (a Gershgorin majorant)
  loss_modes,  ///< the exact Hessian, made diagonal by one mode variable per eigenvector of B (loss_modes.hpp)
};

struct SystemModel {
  SystemModel(const study::SystemStudy& study, HessianForm form);

  const study::SystemStudy& study;  ///< the study as read; must outlive the model
  HessianForm form;
  SystemScale scale;
  LossModes modes;  ///< the modes in use: none unless form is loss_modes and B has cross terms
  SystemLayout layout;

  int T = 0;                      ///< intervals
  int K = 0;                      ///< units
  std::vector<double> load;       ///< per unit, per interval
  std::vector<double> B;          ///< K × K, per unit: B in 1/MW times the power base; 0 when the modes carry it
  std::vector<double> B0;         ///< K
  double B00 = 0.0;               ///< per unit
  std::vector<double> lower;      ///< per variable (nvar): its lower bound, per unit
  qp::ConstraintPattern pattern;  ///< where the constraint matrix may be nonzero

  int nvar() const { return layout.variables(); }
  int ncons() const { return layout.rows(); }
  double duration(int t) const { return study.durations[static_cast<std::size_t>(t)]; }
  /// The thermal cost of unit i at P MW, $/h.
  double cost_rate(int i, double P) const;
  /// q_j(P), volume per hour, and its derivative, volume per MWh.
  double discharge(int j, double P) const;
  double discharge_slope(int j, double P) const;
};

}  // namespace talvore::system
