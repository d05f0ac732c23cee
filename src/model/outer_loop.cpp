#include "model/outer_loop.hpp"

#include <cmath>
#include <limits>
#include <span>

#include <algorithm>

#include "model/qp_setup.hpp"
#include "model/results_report.hpp"
#include "qp/pqpipd.hpp"
#include "recordio/interruption.hpp"
#include "recordio/layout.hpp"
#include "recordio/progress_line.hpp"
#include "recordio/widening_count.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::model {
namespace {

using recordio::Layout;
using recordio::write;
using Vector = std::span<const double>;

const Layout kVector{"(5D16.4)"};

// Components at or below epslnp in magnitude count as zero.
void clean_small_values(std::vector<double>& v, int count, double epslnp) {
  for (int i = 1; i <= count; ++i)
    if (std::fabs(v[i - 1]) <= epslnp) v[i - 1] = 0.0;
}

// The QP's primal variables, duals and dual slacks, each under its heading.
void write_qp_vectors(const Layout& primal, const Layout& dual, const Layout& slacks, const QpArrays& qp,
                      const std::vector<double>& y, recordio::OutputUnit& report) {
  write(report, primal);
  write(report, kVector, Vector(qp.x));
  write(report, dual);
  write(report, kVector, Vector(y));
  write(report, slacks);
  write(report, kVector, Vector(qp.z));
}

// Why a QP ends the run without a schedule.
enum class QpFailure { not_converged, not_finite };

// The report's lines are the same whichever way the QP failed; the console
// line gives the reason. Its count widens from 1000 steps on.
void write_qp_failure(const qp::QpIterate& it, QpFailure failure, const QpArrays& qp, const std::vector<double>& y,
                      recordio::OutputUnit& report, recordio::OutputUnit& console) {
  static const Layout kNotice{
      "(/,/,/,80('*'),/,/,20X,'Convergencia do Prob. PQ Nao Obtida em',I3,' Iteracoes',/,/,80('*'),/,/)"};
  static const Layout kConsole{"(21X,'Numero maximo de iteracoes excedido na solucao doProb. PQ - k = ',I3,/,/)"};
  static const Layout kConsoleNaN{
      "(21X,'Indice de convergencia nao numerico (NaN) na solucao do Prob. PQ - k = ',I3,/,/)"};
  static const Layout kConsoleNotFinite{
      "(21X,'Resultado nao finito (infinito ou NaN) na solucao do Prob. PQ - k = ',I3,/,/)"};
  static const Layout kPrimal{"(/,21X,'Variaveis primais correntes para o Prob. PQ:',/,/)"};
  static const Layout kDual{"(/,/,21X,'Variaveis duais correntes para o Prob. PQ:',/,/)"};
  static const Layout kSlacks{"(/,/,21X,'Folgas duais correntes para o Prob. PQ:',/,/)"};
  static const Layout kClose{"(/,/,/,80('*'),/,/)"};
  static const recordio::WideningCount kConsoleWide{kConsole}, kConsoleNaNWide{kConsoleNaN},
      kConsoleNotFiniteWide{kConsoleNotFinite};
  const recordio::WideningCount& line = failure == QpFailure::not_finite    ? kConsoleNotFiniteWide
                                        : it.stop == qp::QpStop::not_a_number ? kConsoleNaNWide
                                                                               : kConsoleWide;
  write(report, kNotice, it.k);
  write(console, line.for_count(it.k), it.k);
  write_qp_vectors(kPrimal, kDual, kSlacks, qp, y, report);
  write(report, kClose);
}

void write_qp_results(const qp::QpIterate& it, const QpArrays& qp, const std::vector<double>& y,
                      recordio::OutputUnit& report) {
  static const Layout kPrimal{"(/,21X,'Solucao primal do la\xe7o interno:',/,/)"};
  static const Layout kDual{"(/,/,21X,'Solucao dual do la\xe7o interno:',/,/)"};
  static const Layout kSlacks{"(/,/,21X,'Folgas duais do la\xe7o interno: ',/,/)"};
  static const Layout kNorms{
      "(/,/,' Indices de factibilidade do la\xe7o interno:',/,/,' Norma de t = ',D12.5,4X,' Norma de u = ',D12.5,4X,' Norma de v   = ',D12.5,/,/)"};
  write_qp_vectors(kPrimal, kDual, kSlacks, qp, y, report);
  write(report, kNorms, it.tnorm, it.unorm, it.vnorm);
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

// The iteration's record, and the QP vectors the report showed last.
void keep_last_qp(const QpArrays& qp, const OuterIteration& record, OuterState& state) {
  record_iteration(state, record);
  state.x = qp.x;
  state.z = qp.z;
}

}  // namespace

void record_iteration(OuterState& state, const OuterIteration& record) {
  record_iteration(state.history, state.left_out, record);
}

void record_iteration(std::vector<OuterIteration>& kept, LeftOutIterations& out, const OuterIteration& record) {
  if (kept.size() == 2 * OuterState::kKeptAtEachEnd) {
    // The oldest of the last ones joins the middle left out.
    const OuterIteration& middle = kept[OuterState::kKeptAtEachEnd];
    if (out.count == 0) {
      out.first_kext = middle.kext;
      out.smallest_step = out.largest_step = middle.xnorm;
    }
    ++out.count;
    out.last_kext = middle.kext;
    out.qp_iterations += middle.k;
    out.smallest_step = std::min(out.smallest_step, middle.xnorm);
    out.largest_step = std::max(out.largest_step, middle.xnorm);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(OuterState::kKeptAtEachEnd));
  }
  kept.push_back(record);
}

OuterOutcome outer_loop(input::ModelData& md, Model& model, OuterState& state, recordio::OutputUnit& report,
                        recordio::OutputUnit& console) {
  static const Layout kQpConverged{
      "(/,/,/,80('='),/,/,20X,'Convergencia para o Prob. PQ Obtida em',I3,' Iteracoes',/,/,80('='),/,/)"};
  static const Layout kQpConvergedConsole{"(21X,'Convergencia para o Prob. PQ Obtida em',I3,'  iteracoes',/,/)"};
  static const Layout kStepNorm{"(' norma da solucao interna =',D10.3,/)"};
  static const Layout kOuterConverged{
      "(/,/,10X,' *****  Convergencia do laco externo atingida  em ',I3,' iteracoes  *****',/,/)"};
  static const Layout kNewPoint{"(/,/,' Variaveis primais do laco externo na iteracao ',I3,/,/)"};
  static const Layout kLimit{"(/,/,' Numero de iteracoes externas excede limite: kext = ',I3,/,/)"};
  // On the console the counts widen from 1000 on; the report keeps its fields.
  static const recordio::WideningCount kQpConvergedConsoleWide{kQpConvergedConsole}, kOuterConvergedWide{kOuterConverged};

  const int nvar = md.nvar;
  const int ncons = md.ncons;
  QpArrays qp(model, md);
  state.kext = 0;
  state.history.clear();
  state.left_out = {};
  state.y.assign(static_cast<std::size_t>(ncons), 0.0);
  state.perdas.assign(static_cast<std::size_t>(md.nint), 0.0);
  const qp::QpSettings settings{md.rho, md.epsln, md.maxit, md.sigma, md.epslngiv, md.iprint};

  for (;;) {
    // What the report holds so far goes to the file once per outer
    // iteration, so that a run killed outright keeps it; an interruption
    // ends the run here, between two iterations.
    report.drain();
    recordio::stop_if_interrupted();
    ++state.kext;
    recordio::progress::outer_iteration(state.kext);
    qp.x.assign(md.xini.begin(), md.xini.begin() + nvar);
    qp.z.assign(md.zini.begin(), md.zini.begin() + nvar);
    set_slack_bounds(md, report);
    set_costs(md, model, state.y, qp, report);
    compute_losses(md, model, state.perdas, report);
    linearise_constraints(md, model, state.perdas, qp);
    state.y.assign(md.yini.begin(), md.yini.begin() + ncons);

    qp::QpProblem problem{.c = qp.c.data(),
                          .q = qp.q.data(),
                          .amat = model.amat_view(),
                          .b = qp.b.data(),
                          .xstatus = md.xstatus.data(),
                          .xlowbd = md.xlowbd.data()};
    qp::QpIterate iterate;
    iterate.x = qp.x.data();
    iterate.y = state.y.data();
    iterate.z = qp.z.data();
    iterate.mu = md.mu0;
    qp::PQPIPD(problem, iterate, settings, qp.newton, report, console);

    OuterIteration record{state.kext,    iterate.k,     iterate.iconv != 0, iterate.stop == qp::QpStop::not_a_number,
                          iterate.tnorm, iterate.unorm, iterate.vnorm,      std::numeric_limits<double>::quiet_NaN()};
    if (iterate.iconv == 0) {
      write_qp_failure(iterate, QpFailure::not_converged, qp, state.y, report, console);
      keep_last_qp(qp, record, state);
      return OuterOutcome::qp_failed;
    }
    // A QP that converged to values that are not finite numbers (from data
    // of INF, NaN or values that overflow) has no solution to give.
    if (!all_finite(qp.x) || !all_finite(state.y) || !all_finite(qp.z) || !std::isfinite(iterate.tnorm) ||
        !std::isfinite(iterate.unorm) || !std::isfinite(iterate.vnorm)) {
      record.not_finite = true;
      write_qp_failure(iterate, QpFailure::not_finite, qp, state.y, report, console);
      keep_last_qp(qp, record, state);
      return OuterOutcome::qp_failed;
    }

    clean_small_values(qp.x, nvar, md.epslnp);
    clean_small_values(qp.z, nvar, md.epslnp);
    clean_small_values(state.y, ncons, md.epslnp);
    const double xnorm = largest_magnitude(qp.x);
    // Nor does a run whose results would print a value that is not a finite
    // number: it never ends as converged.
    if (xnorm <= md.epsext && !results_are_finite(md, model, state)) {
      record.not_finite = true;
      write_qp_failure(iterate, QpFailure::not_finite, qp, state.y, report, console);
      keep_last_qp(qp, record, state);
      return OuterOutcome::qp_failed;
    }
    write(report, kQpConverged, iterate.k);
    write(console, kQpConvergedConsoleWide.for_count(iterate.k), iterate.k);
    write_qp_results(iterate, qp, state.y, report);

    write(report, kStepNorm, xnorm);
    record.xnorm = xnorm;
    keep_last_qp(qp, record, state);
    if (xnorm <= md.epsext) {  // a NaN fails the test
      write(report, kOuterConverged, state.kext);
      write(console, kOuterConvergedWide.for_count(state.kext), state.kext);
      return OuterOutcome::converged;
    }

    for (int i = 1; i <= nvar; ++i) md.xext[i - 1] += qp.x[i - 1];
    write(report, kNewPoint, state.kext);
    write(report, kVector, Vector(md.xext));

    // kext cannot count past the largest integer: maxext = 2^31 - 1 still ends the loop.
    if (state.kext > md.maxext || state.kext == std::numeric_limits<int>::max()) {
      write(report, kLimit, state.kext);
      return OuterOutcome::limit_exceeded;
    }
  }
}

}  // namespace talvore::model
