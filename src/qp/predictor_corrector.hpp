#pragma once
// The Newton direction of a system study's QP by Mehrotra's
// predictor-corrector, over one banded factor per step.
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
// equations (the weights do not change), the predictor's without the
// refinement step: it only guides the corrector, which is refined.
//
// From a cold start the affine step is short, σ is close to 1 or its
// correction misleads, and the complementarity can grow without bound: an
// affine step shorter than kShortAffineStep on either side takes the
// method's own direction instead (the one solve more costs only in those
// steps). On the generated weeks of 10 thermal units and 4 reservoirs this
// took 61 to 70 Newton steps per run where the method's own took 95 to 115,
// the warm-started QPs 4 to 9 steps each where they took 9 to 18.
//
// The step length, the barrier parameter's update and the convergence index
// stay the method's: mu = sigma·gap/n after each step, and v = mu − x̃·z in
// the index.

#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::qp {

/// An affine step to the boundary below this, primal or dual, takes the
/// method's own direction.
constexpr double kShortAffineStep = 0.2;

/// dx, dy, dz of the step from `it` (ws.t, ws.u, ws.v and ws.w of this
/// iterate), over ws.banded; the predictor's vectors in ws.dx_affine,
/// ws.dy_affine, ws.dz_affine and the residual aimed at in ws.v_target. From
/// trace level 2 one line with the affine steps and the centring chosen;
/// the banded factor's lines as for the method's own direction.
void predictor_corrector_direction(const QpProblem& p, const QpIterate& it, const QpSettings& s,
                                   const QpWorkspace& ws, recordio::OutputUnit& report);

}  // namespace talvore::qp
