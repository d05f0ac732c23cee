#pragma once
// A data file's side of the outer loop (sqp/outer_loop.hpp), around the
// operating point md.xext:
//
//   every QP        built at xext (qp_setup.hpp): its Hessian the cost's
//                   curvature plus the losses' weighted by the previous QP's
//                   power-balance duals (none before the first); started
//                   from the data file's xini, yini, zini and mu0; solved to
//                   epsln
//   converged       when the step's largest component is at most epsext;
//                   the converging step is not taken: the schedule is the
//                   point that QP was built at, where its duals and losses
//                   belong
//   otherwise       the full step
//   the report      every line of the loop, vectors included, in Latin-1

#include <vector>

#include "input/model_data.hpp"
#include "model/model.hpp"
#include "recordio/output_unit.hpp"
#include "sqp/outer_state.hpp"

namespace talvore::model {

/// What the loop leaves behind for the results report: the loop's state and
/// the losses at the point.
struct OuterState : sqp::OuterState {
  std::vector<double> perdas;  ///< losses of every interval at xext, per unit (nint)
};

/// Runs the outer loop on md.xext (the outer iterate, changed in place) and
/// md.xlowbd (whose slack entries it rewrites). Throws recordio::Interrupted
/// at the start of an outer iteration, or of a Newton step, when the user
/// interrupted the run.
sqp::OuterOutcome outer_loop(input::ModelData& md, Model& model, OuterState& state, recordio::OutputUnit& report,
                             recordio::OutputUnit& console);

}  // namespace talvore::model
