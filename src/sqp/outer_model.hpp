#pragma once
// The model's side of the outer loop: what differs between the models the
// loop solves (a data file's, a system study's), as the functions the loop
// calls. The loop (outer_loop.hpp) owns the method: it solves the QP each
// model builds, checks and cleans its solution, asks the model what the step
// means, records the iteration and writes the lines; the model builds its
// programme with its Hessian, starts the QP (cold or warm), chooses the
// tolerance it is solved to, tests the step, chooses how much of it to take
// and moves its point.

#include <span>
#include <vector>

#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"
#include "sqp/outer_state.hpp"

namespace talvore::sqp {

/// The loop's settings, and how its lines are written, as the model has them.
struct LoopSettings {
  int maxext = 0;       ///< outer iteration limit: the loop stops after outer iteration maxext + 1
  double epslnp = 0.0;  ///< QP solution components at or below this in magnitude count as zero
  /// Each outer iteration opens with its number ("Iteracao externa"): a
  /// system study's report, whose QP lines would otherwise run together.
  bool numbered = false;
  /// The QP's solution, duals and dual slacks (also of a QP that failed) and
  /// each new point are written: always in a data file's report, from trace
  /// level 2 in a system study's.
  bool vectors = true;
  /// The report is in Latin-1 and spells the inner loop "la\xe7o" with the
  /// byte 0xE7; a system study's report is in UTF-8, where that byte is no
  /// character, and spells it "laco".
  bool latin1 = true;
};

/// A converged QP's solution as the model sees it: after the small-value
/// cleanup, in the loop's OuterState.
struct QpStep {
  std::span<const double> x;  ///< the step from the point (nvar)
  std::span<const double> y;  ///< the duals (ncons)
  std::span<const double> z;  ///< the dual slacks (nvar)
  double xnorm = 0.0;         ///< largest |x(i)|; NaN when one is NaN
  double tolerance = 0.0;     ///< the convergence index the QP was solved to
};

class OuterModel {
 public:
  virtual ~OuterModel() = default;

  virtual LoopSettings settings() const = 0;

  /// The duals that weigh the first QP's Hessian (ncons).
  virtual std::vector<double> starting_duals() const = 0;

  /// The QP of outer iteration state.kext at the model's point, its Hessian
  /// weighted by state.y, the previous QP's duals (starting_duals() before
  /// the first); written to the report as the model shows it. Its arrays are
  /// the model's.
  virtual qp::QpProblem build_qp(const OuterState& state, recordio::OutputUnit& report) = 0;

  /// Sets the QP's start in state.x, state.y and state.z; returns the
  /// starting barrier parameter.
  virtual double start_qp(OuterState& state) = 0;

  /// The solver's settings for the QP of outer iteration state.kext, with
  /// the tolerance the model solves it to in epsln.
  virtual qp::QpSettings qp_settings(const OuterState& state) const = 0;

  /// Solves the QP by PQPIPD with the model's Newton solver.
  virtual void solve_qp(qp::QpProblem& problem, qp::QpIterate& iterate, const qp::QpSettings& settings,
                        recordio::OutputUnit& report, recordio::OutputUnit& console) = 0;

  /// Whether the loop ends with this step: the model's point (moved by the
  /// step when step_length says so) and the QP's duals are then its solution.
  virtual bool converged(const QpStep& step) = 0;

  /// How much of the step the point moves by: 0 (it stays) to 1 (the full step).
  virtual double step_length(const QpStep& step, bool converged) = 0;

  /// Moves the point by `length` times the step.
  virtual void take_step(const QpStep& step, double length) = 0;

  /// Whether every number the results would print at the point reached is
  /// finite; asked once the loop converged. A run whose results are not is
  /// no solution: the loop ends it as a QP failure.
  virtual bool results_are_finite(const OuterState& state) = 0;

  /// The model's point, as the report shows it after each step taken.
  virtual std::span<const double> point() const = 0;
};

}  // namespace talvore::sqp
