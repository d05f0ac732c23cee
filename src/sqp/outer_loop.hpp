#pragma once
// The outer loop: sequential quadratic programming around the model's
// point, written once for every model (outer_model.hpp). Each outer
// iteration
//
//   builds the QP of the step d from the point    model.build_qp
//   starts it, cold or warm                       model.start_qp
//   solves it with PQPIPD                         to the tolerance of model.qp_settings; a QP
//                                                 that stops without converging, or converges
//                                                 to values that are not finite, ends the run
//   counts components |d_i| <= epslnp (and of its duals and dual slacks) as zero
//   tests the step                                model.converged, on xnorm = max |d_i| among others
//   moves the point by a share of it              model.step_length, model.take_step
//   records the iteration and writes its lines    loop_lines.hpp
//
// and ends converged (the model's results finite), without a schedule after a
// QP failure, or past maxext outer iterations (kext = maxext + 1).

#include "recordio/output_unit.hpp"
#include "sqp/outer_model.hpp"
#include "sqp/outer_state.hpp"

namespace talvore::sqp {

/// Runs the loop on `model` from its point; `state` is reset at the start.
/// Throws recordio::Interrupted at the start of an outer iteration, or of a
/// Newton step, when the user interrupted the run.
OuterOutcome outer_loop(OuterModel& model, OuterState& state, recordio::OutputUnit& report,
                        recordio::OutputUnit& console);

}  // namespace talvore::sqp
