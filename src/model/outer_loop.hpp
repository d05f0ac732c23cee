#pragma once
// The outer loop: sequential quadratic programming around the operating
// point xext. Each outer iteration linearises the losses at xext, solves the
// QP in the step from xext with PQPIPD, writes its results and either
// converges (the step is small), or takes the full step and goes on.

#include <vector>

#include "input/model_data.hpp"
#include "model/model.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::model {

enum class OuterOutcome {
  converged,       ///< the step norm reached epsext; the results report follows
  qp_failed,       ///< a QP stopped without converging (its iteration limit, a NaN index) or gave results that
                   ///< are not finite numbers; its notice is written
  limit_exceeded,  ///< kext exceeded maxext; its notice is written
};

/// One outer iteration as it ended: what a run record shows of it.
struct OuterIteration {
  int kext = 0;          ///< the outer iteration, from 1
  int k = 0;             ///< Newton steps of its QP
  bool qp_converged = false;
  bool qp_index_not_a_number = false;  ///< the QP stopped because its convergence index was not a number
  double tnorm = 0.0;    ///< the QP's feasibility norms at its last evaluation
  double unorm = 0.0;
  double vnorm = 0.0;
  double xnorm = 0.0;    ///< largest |step component| after the cleanup; NaN when the QP failed
  bool not_finite = false;  ///< the QP converged, but its results, or the results of the run, hold a value that is
                            ///< not a finite number: the run ends as for a QP that did not converge
};

/// The outer iterations a long run leaves out of its history: the middle of
/// the run, between the first and the last kKeptAtEachEnd iterations.
struct LeftOutIterations {
  int count = 0;
  int first_kext = 0, last_kext = 0;  ///< the first and the last left out
  long long qp_iterations = 0;        ///< the Newton steps of their QPs, all converged
  double smallest_step = 0.0, largest_step = 0.0;  ///< their step norms
};

/// What the loop leaves behind for the results report.
struct OuterState {
  int kext = 0;                ///< outer iteration counter: the converging iteration at the end
  std::vector<double> y;       ///< duals of the last QP after the small-value cleanup (ncons)
  std::vector<double> perdas;  ///< losses of every interval at xext, per unit (nint)
  std::vector<double> x;       ///< the last QP's primal solution (the step), as the report shows it (nvar)
  std::vector<double> z;       ///< the last QP's dual slacks, as the report shows them (nvar)
  /// The outer iterations in order: all of them, or in a run of more than
  /// 2 kKeptAtEachEnd, the first and the last kKeptAtEachEnd (the rest is
  /// summed up in left_out), so that a long run's memory does not grow.
  std::vector<OuterIteration> history;
  LeftOutIterations left_out;
  static constexpr std::size_t kKeptAtEachEnd = 100;

  /// The number of outer iterations run: history and those left out.
  int outer_iterations() const { return static_cast<int>(history.size()) + left_out.count; }
};

/// Adds the record of an outer iteration to state.history, leaving the
/// middle of a long run out.
void record_iteration(OuterState& state, const OuterIteration& record);

/// The same on a history and its summary of the middle left out (a system
/// study's loop keeps its own).
void record_iteration(std::vector<OuterIteration>& kept, LeftOutIterations& out, const OuterIteration& record);

/// Runs the outer loop on md.xext (the outer iterate, changed in place) and
/// md.xlowbd (whose slack entries it rewrites). Throws recordio::Interrupted
/// at the start of an outer iteration, or of a Newton step, when the user
/// interrupted the run.
OuterOutcome outer_loop(input::ModelData& md, Model& model, OuterState& state, recordio::OutputUnit& report,
                        recordio::OutputUnit& console);

}  // namespace talvore::model
