#pragma once
// What the outer loop carries from one outer iteration to the next and
// leaves behind: the counter, the last QP's solution and the record of every
// outer iteration. A model's own state (its point, its losses) extends it.

#include <cstddef>
#include <vector>

namespace talvore::sqp {

enum class OuterOutcome {
  converged,       ///< the model found the step converged; the results report follows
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

struct OuterState {
  int kext = 0;  ///< outer iteration counter: the last outer iteration at the end (the converging one)
  /// The last QP's step, duals and dual slacks (nvar, ncons, nvar): after
  /// the small-value cleanup when it converged, as it stopped otherwise. The
  /// duals weigh the next QP's Hessian; before the first QP they are the
  /// model's estimate.
  std::vector<double> x, y, z;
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

}  // namespace talvore::sqp
