/*
 * Adapts a data file's study to the generic outer loop: DataFileLoop answers each hook
 * sqp::outer_loop calls, building every QP around md.xext from the model, solving it with PQPIPD
 * and givsol's Newton solver, and moving xext by the step. It holds md, the model and the
 * OuterState by reference, so the rewritten slack bounds, the rewritten power-balance entries and
 * perdas carry from one iteration to the next. Its QpArrays are built once and reused by every QP.
 * Within build_qp the losses must be computed before the constraints are linearised, because the
 * right-hand side takes perdas.
 */
#include "model/outer_loop.hpp"

#include "model/qp_setup.hpp"
#include "model/results_report.hpp"
#include "qp/pqpipd.hpp"
#include "sqp/outer_loop.hpp"

namespace talvore::model {
namespace {

class DataFileLoop : public sqp::OuterModel {
 public:
  DataFileLoop(input::ModelData& md, Model& model, OuterState& state)
      : md_(md), model_(model), state_(state), qp_(model, md) {
    // compute_losses writes perdas by interval index, so it must hold nint entries before the
    // first build_qp.
    state_.perdas.assign(static_cast<std::size_t>(md.nint), 0.0);
  }

  sqp::LoopSettings settings() const override {
    return {.maxext = md_.maxext, .epslnp = md_.epslnp, .numbered = false, .vectors = true, .latin1 = true};
  }

  // The first QP's Hessian is the cost's curvature alone.
  std::vector<double> starting_duals() const override {
    return std::vector<double>(static_cast<std::size_t>(md_.ncons), 0.0);
  }

  // set_costs weights the loss curvature by loop.y, the previous QP's duals, which are the zeros
  // of starting_duals on the first call.
  qp::QpProblem build_qp(const sqp::OuterState& loop, recordio::OutputUnit& report) override {
    set_slack_bounds(md_, report);
    set_costs(md_, model_, loop.y, qp_, report);
    // Must come before linearise_constraints, which adds these losses to the balance right-hand
    // sides.
    compute_losses(md_, model_, state_.perdas, report);
    linearise_constraints(md_, model_, state_.perdas, qp_);
    // The problem points into qp_, the model and md_, so it stays valid only while this loop
    // lives, and the next build_qp rewrites what it points to.
    return {.c = qp_.c.data(),
            .q = qp_.q.data(),
            .amat = model_.amat_view(),
            .b = qp_.b.data(),
            .xstatus = md_.xstatus.data(),
            .xlowbd = md_.xlowbd.data()};
  }

  // Every QP starts from the data file's starting points.
  double start_qp(sqp::OuterState& loop) override {
    // Only the first nvar, ncons and nvar entries are copied, so xini, yini and zini must hold at
    // least that many.
    loop.x.assign(md_.xini.begin(), md_.xini.begin() + md_.nvar);
    loop.y.assign(md_.yini.begin(), md_.yini.begin() + md_.ncons);
    loop.z.assign(md_.zini.begin(), md_.zini.begin() + md_.nvar);
    return md_.mu0;
  }

  qp::QpSettings qp_settings(const sqp::OuterState&) const override {
    return {md_.rho, md_.epsln, md_.maxit, md_.sigma, md_.epslngiv, md_.iprint};
  }

  // Its Newton steps by givsol.
  void solve_qp(qp::QpProblem& problem, qp::QpIterate& iterate, const qp::QpSettings& settings,
                recordio::OutputUnit& report, recordio::OutputUnit& console) override {
    qp::PQPIPD(problem, iterate, settings, qp_.newton, report, console);
  }

  bool converged(const sqp::QpStep& step) override { return step.xnorm <= md_.epsext; }  // a NaN fails the test

  // The converging step is not taken: the schedule is the point its QP was built at.
  double step_length(const sqp::QpStep&, bool converged) override { return converged ? 0.0 : 1.0; }

  void take_step(const sqp::QpStep& step, double length) override {
    // With length 0 on convergence, xext stays where the converged QP was built. Otherwise the
    // full step is added: xext(1) = 0.5 with step 0.1 becomes 0.6.
    for (int i = 1; i <= md_.nvar; ++i) md_.xext[i - 1] += length * step.x[i - 1];
  }

  bool results_are_finite(const sqp::OuterState&) override { return model::results_are_finite(md_, model_, state_); }

  std::span<const double> point() const override { return md_.xext; }

 private:
  input::ModelData& md_;
  Model& model_;
  OuterState& state_;
  QpArrays qp_;
};

}  // namespace

sqp::OuterOutcome outer_loop(input::ModelData& md, Model& model, OuterState& state, recordio::OutputUnit& report,
                             recordio::OutputUnit& console) {
  // The loop, and with it the QP arrays and the Newton solver, lives only for this call.
  DataFileLoop loop(md, model, state);
  return sqp::outer_loop(loop, state, report, console);
}

}  // namespace talvore::model
