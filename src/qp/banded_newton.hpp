#pragma once
// A system study's Newton solver: each step's dy from the banded factor of
// the normal equations and the semi-normal equations
// (givens/banded_factor.hpp), whose structure is found once from the
// constraint pattern, and the direction by Mehrotra's predictor-corrector
// over that one factor.
//
// The method's own direction aims every product x̃_j·z_j at the barrier
// parameter mu, which falls by sigma after each step: at best one decade of
// the convergence index per step, ten to fifteen steps for a warm-started QP
// that must reach 1e-11. The predictor-corrector first solves for the affine
// direction (mu = 0) and takes from it the centring the step can afford:
// with the steps to the boundary αp and αd (at most 1) along it,
//
//   σ = min(1, (gap_a / gap)³),   gap = Σ x̃·z,   gap_a = Σ (x̃ + αp·dx̃_a)·(z + αd·dz_a),
//
// then solves once more with the central-path residual
//
//   v = σ·gap/n − X̃·z − dX̃_a·dz_a
//
// (the second-order term of the complementarity the affine step leaves) for
// the direction taken. Both solves use the same factor of the normal
// equations (the weights do not change), the predictor's by the
// semi-normal equations alone: it only guides the direction taken, which
// is corrected (banded_factor.hpp).
//
// From a cold start the affine step is short, σ is close to 1 or its
// correction misleads, and the complementarity can grow without bound: an
// affine step shorter than kShortAffineStep on either side takes the
// method's own direction instead, v = mu − X̃·z (the one solve more costs
// only in those steps).
//
// The step length, the barrier parameter's update and the convergence index
// stay the method's: mu = sigma·gap/n after each step, and v = mu − x̃·z in
// the index.

#include <vector>

#include "givens/banded_factor.hpp"
#include "givens/banded_structure.hpp"
#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::qp {

/// An affine step to the boundary below this, primal or dual, takes the
/// method's own direction.
constexpr double kShortAffineStep = 0.2;

class BandedNewton {
 public:
  /// The solver for `pattern`, whose last `dense_rows` constraints (the
  /// total-water rows) may meet every interval.
  BandedNewton(const ConstraintPattern& pattern, int dense_rows);
  BandedNewton(const BandedNewton&) = delete;
  BandedNewton& operator=(const BandedNewton&) = delete;

  /// dx, dy, dz of vectors for the step from `it` (vectors.t, u, v and w of
  /// this iterate); the predictor's in dx_affine, dy_affine, dz_affine and
  /// the residual aimed at in v_target. From trace level 2 one line with the
  /// affine steps and the centring chosen, and the banded factor's lines.
  void direction(const QpProblem& p, const QpIterate& it, const QpSettings& s, recordio::OutputUnit& report);

  const givens::BandedStructure& structure() const { return structure_; }
  const givens::BandedFactor& factor() const { return factor_; }

  QpVectors vectors;               ///< the iteration's residuals, weights, bounds and direction
  std::vector<double> dx_affine;   ///< n entries: the affine direction
  std::vector<double> dy_affine;   ///< m entries
  std::vector<double> dz_affine;   ///< n entries
  std::vector<double> v_target;    ///< n entries: the central-path residual the direction taken aims at

 private:
  givens::BandedStructure structure_;
  givens::BandedFactor factor_;
};

}  // namespace talvore::qp
