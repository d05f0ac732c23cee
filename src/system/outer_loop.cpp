/*
 * Adapts a system study to the generic SQP outer loop, with SystemLoop answering the loop's
 * questions. It builds each QP at the operating point xext with the previous QP's duals and starts
 * the first QP from the recipe, each later one from where the previous one ended. It solves each
 * QP with PQPIPD over the banded Newton factor and adds the full step to xext. The model, settings
 * and state are held by reference and must outlive the loop, and every QP reuses the same
 * programme buffers.
 */
#include "system/outer_loop.hpp"

#include "givens/trace_level.hpp"
#include "qp/banded_newton.hpp"
#include "qp/pqpipd.hpp"
#include "recordio/layout.hpp"
#include "sqp/loop_lines.hpp"
#include "sqp/outer_loop.hpp"
#include "system/programme.hpp"
#include "system/results.hpp"

namespace talvore::system {
namespace {

using recordio::Layout;

class SystemLoop : public sqp::OuterModel {
 public:
  SystemLoop(const SystemModel& model, const SystemSettings& settings, SystemState& state)
      : model_(model),
        s_(settings),
        state_(state),
        programme_(model),
        newton_(model.pattern, model.layout.water_plants()),
        start_(qp_start(model)),
        flagged_(static_cast<std::size_t>(model.nvar()), 1) {}  // every variable has its lower bound

  sqp::LoopSettings settings() const override {
    return {.maxext = s_.maxext,
            .epslnp = s_.epslnp,
            .numbered = true,
            .vectors = s_.trace >= trace::kDetail,
            .latin1 = false};
  }

  std::vector<double> starting_duals() const override { return system::starting_duals(model_, state_.xext); }

  qp::QpProblem build_qp(const sqp::OuterState& loop, recordio::OutputUnit& report) override {
    static const Layout kBounds{"(/,/,' Limites inferiores dos passos:',/,/)"};
    build_programme(model_, state_.xext, loop.y, programme_);
    if (s_.trace >= trace::kDetail) {
      sqp::write_bounds(report, kBounds, programme_.xlowbd);
      sqp::write_costs(report, programme_.c, programme_.q);
      sqp::write_losses(report, programme_.losses);
    }
    // The problem points into programme_ and flagged_, so it is valid only while those buffers
    // stay unchanged.
    return {.c = programme_.c.data(),
            .q = programme_.q.data(),
            .amat = {&model_.pattern, programme_.amat.data()},
            .b = programme_.b.data(),
            .xstatus = flagged_.data(),
            .xlowbd = programme_.xlowbd.data()};
  }

  // The first QP from the recipe's start, every later one from where the previous one ended.
  double start_qp(sqp::OuterState& loop) override {
    // From the second outer iteration on, the start comes from the previous QP's x and z, and the
    // returned value takes the place of mu0.
    if (loop.kext > 1) return follow_on_start(model_, state_.xext, s_.sigma, loop.x, loop.z);
    loop.x = start_.x;
    loop.y = start_.y;
    loop.z = start_.z;
    return s_.mu0;
  }

  // Each QP solved to what its step needs: the tolerance follows the previous step.
  qp::QpSettings qp_settings(const sqp::OuterState& loop) const override {
    // Before any step the history is empty, and −1 stands for "no previous step norm".
    const double tolerance = qp_tolerance(s_, loop.history.empty() ? -1.0 : loop.history.back().xnorm);
    return {s_.rho, tolerance, s_.maxit, s_.sigma, s_.epslngiv, s_.trace};
  }

  // Its Newton steps by the banded factor, with the predictor-corrector.
  void solve_qp(qp::QpProblem& problem, qp::QpIterate& iterate, const qp::QpSettings& settings,
                recordio::OutputUnit& report, recordio::OutputUnit& console) override {
    qp::PQPIPD(problem, iterate, settings, newton_, report, console);
  }

  bool converged(const sqp::QpStep& step) override {
    // Both tests must hold, so a small step on a QP solved to a looser tolerance does not end the
    // loop.
    return step.xnorm <= s_.epsext && final_accuracy(s_, step.tolerance);  // a NaN fails the test
  }

  // The converging step is taken too.
  double step_length(const sqp::QpStep&, bool) override { return 1.0; }

  void take_step(const sqp::QpStep& step, double length) override {
    // With a length of 1, xext gains the whole QP solution, component by component.
    for (std::size_t i = 0; i < state_.xext.size(); ++i) state_.xext[i] += length * step.x[i];
  }

  bool results_are_finite(const sqp::OuterState&) override {
    // The results at the current point are computed only so they can be checked for values that
    // are not finite.
    return system::results_are_finite(compute_results(model_, state_));
  }

  std::span<const double> point() const override { return state_.xext; }

 private:
  const SystemModel& model_;
  const SystemSettings& s_;
  SystemState& state_;
  Programme programme_;
  qp::BandedNewton newton_;
  QpStart start_;
  std::vector<int> flagged_;
};

}  // namespace

sqp::OuterOutcome system_outer_loop(const SystemModel& model, const SystemSettings& settings, SystemState& state,
                                    recordio::OutputUnit& report, recordio::OutputUnit& console) {
  // The adapter lives only for this call and borrows the model, settings and state.
  SystemLoop loop(model, settings, state);
  return sqp::outer_loop(loop, state, report, console);
}

}  // namespace talvore::system
