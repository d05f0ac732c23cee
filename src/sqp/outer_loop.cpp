#include "sqp/outer_loop.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "recordio/interruption.hpp"
#include "recordio/progress_line.hpp"
#include "sqp/loop_lines.hpp"

namespace talvore::sqp {
namespace {

// Components at or below epslnp in magnitude count as zero.
void clean_small_values(std::vector<double>& v, double epslnp) {
  for (double& x : v)
    if (std::fabs(x) <= epslnp) x = 0.0;
}

// Largest |x(i)|; NaN as soon as one entry is NaN, 0 over no entries.
double largest_magnitude(const std::vector<double>& x) {
  double largest = 0.0;
  for (double v : x) {
    if (std::isnan(v)) return v;
    if (std::fabs(v) > largest) largest = std::fabs(v);
  }
  return largest;
}

bool all_finite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// A QP that converged to values that are not finite numbers (from data of
// INF, NaN or values that overflow) has no solution to give.
bool solution_is_finite(const qp::QpIterate& it, const OuterState& state) {
  return all_finite(state.x) && all_finite(state.y) && all_finite(state.z) && std::isfinite(it.tnorm) &&
         std::isfinite(it.unorm) && std::isfinite(it.vnorm);
}

}  // namespace

OuterOutcome outer_loop(OuterModel& model, OuterState& state, recordio::OutputUnit& report,
                        recordio::OutputUnit& console) {
  const LoopSettings settings = model.settings();
  const LoopLines lines(settings);
  state.kext = 0;
  state.history.clear();
  state.left_out = {};
  state.y = model.starting_duals();

  for (;;) {
    // What the report holds so far goes to the file once per outer
    // iteration, so that a run killed outright keeps it; an interruption
    // ends the run here, between two iterations.
    report.drain();
    recordio::stop_if_interrupted();
    ++state.kext;
    recordio::progress::outer_iteration(state.kext);
    if (settings.numbered) lines.heading(report, state.kext);

    qp::QpProblem problem = model.build_qp(state, report);
    qp::QpIterate iterate;
    iterate.mu = model.start_qp(state);
    iterate.x = state.x.data();
    iterate.y = state.y.data();
    iterate.z = state.z.data();
    const qp::QpSettings qp_settings = model.qp_settings(state);
    model.solve_qp(problem, iterate, qp_settings, report, console);

    OuterIteration record{state.kext,    iterate.k,     iterate.iconv != 0, iterate.stop == qp::QpStop::not_a_number,
                          iterate.tnorm, iterate.unorm, iterate.vnorm,      std::numeric_limits<double>::quiet_NaN()};
    auto fail = [&](QpFailure failure) {
      record.not_finite = failure == QpFailure::not_finite;
      lines.qp_failed(iterate, failure, state, report, console);
      record_iteration(state, record);
      return OuterOutcome::qp_failed;
    };
    if (iterate.iconv == 0) return fail(QpFailure::not_converged);
    if (!solution_is_finite(iterate, state)) return fail(QpFailure::not_finite);

    clean_small_values(state.x, settings.epslnp);
    clean_small_values(state.z, settings.epslnp);
    clean_small_values(state.y, settings.epslnp);
    const QpStep step{state.x, state.y, state.z, largest_magnitude(state.x), qp_settings.epsln};
    const bool converged = model.converged(step);
    if (const double length = model.step_length(step, converged); length > 0.0) model.take_step(step, length);
    // Nor does a run whose results would print a value that is not a finite
    // number: it never ends as converged.
    if (converged && !model.results_are_finite(state)) return fail(QpFailure::not_finite);

    lines.qp_converged(iterate, state, step.xnorm, report, console);
    record.xnorm = step.xnorm;
    record_iteration(state, record);
    if (converged) {
      lines.outer_converged(state.kext, report, console);
      return OuterOutcome::converged;
    }
    lines.new_point(state.kext, model.point(), report);

    // kext cannot count past the largest integer: maxext = 2^31 - 1 still ends the loop.
    if (state.kext > settings.maxext || state.kext == std::numeric_limits<int>::max()) {
      lines.limit_exceeded(state.kext, report);
      return OuterOutcome::limit_exceeded;
    }
  }
}

}  // namespace talvore::sqp
