#include "system/outer_loop.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "givens/trace_level.hpp"
#include "qp/banded_newton.hpp"
#include "qp/pqpipd.hpp"
#include "recordio/interruption.hpp"
#include "recordio/layout.hpp"
#include "recordio/progress_line.hpp"
#include "recordio/widening_count.hpp"
#include "recordio/write_statement.hpp"
#include "system/programme.hpp"
#include "system/results.hpp"
#include "system/rows.hpp"

namespace talvore::system {
namespace {

using recordio::Layout;
using recordio::write;
using Vector = std::span<const double>;

// The layouts, parsed on first use: a data file's run never parses them.
// The data file's lines, with "laco" for its "la\xe7o": a system study's
// report is in UTF-8 (the study file's titles and names are), where the
// single byte 0xE7 of the data file's report is no character.
struct LoopLayouts {
  const Layout kVector{"(5D16.4)"};
  const Layout kHeading{"(/,/,' Iteracao externa ',I3,/)"};
  const Layout kBounds{"(/,/,' Limites inferiores dos passos:',/,/)"};
  const Layout kQpConverged{
      "(/,/,/,80('='),/,/,20X,'Convergencia para o Prob. PQ Obtida em',I3,' Iteracoes',/,/,80('='),/,/)"};
  const Layout kQpConvergedConsole{"(21X,'Convergencia para o Prob. PQ Obtida em',I3,'  iteracoes',/,/)"};
  const Layout kPrimal{"(/,21X,'Solucao primal do laco interno:',/,/)"};
  const Layout kDual{"(/,/,21X,'Solucao dual do laco interno:',/,/)"};
  const Layout kSlacks{"(/,/,21X,'Folgas duais do laco interno: ',/,/)"};
  const Layout kNorms{
      "(/,/,' Indices de factibilidade do laco interno:',/,/,' Norma de t = ',D12.5,4X,' Norma de u = ',D12.5,4X,' Norma de v   = ',D12.5,/,/)"};
  const Layout kStepNorm{"(' norma da solucao interna =',D10.3,/)"};
  const Layout kOuterConverged{
      "(/,/,10X,' *****  Convergencia do laco externo atingida  em ',I3,' iteracoes  *****',/,/)"};
  const Layout kNewPoint{"(/,/,' Variaveis primais do laco externo na iteracao ',I3,/,/)"};
  const Layout kLimit{"(/,/,' Numero de iteracoes externas excede limite: kext = ',I3,/,/)"};
  const Layout kQpFailed{
      "(/,/,/,80('*'),/,/,20X,'Convergencia do Prob. PQ Nao Obtida em',I3,' Iteracoes',/,/,80('*'),/,/)"};
  const Layout kQpFailedConsole{"(21X,'Numero maximo de iteracoes excedido na solucao doProb. PQ - k = ',I3,/,/)"};
  const Layout kQpNaNConsole{"(21X,'Indice de convergencia nao numerico (NaN) na solucao do Prob. PQ - k = ',I3,/,/)"};
  const Layout kQpNotFiniteConsole{
      "(21X,'Resultado nao finito (infinito ou NaN) na solucao do Prob. PQ - k = ',I3,/,/)"};
  const Layout kClose{"(/,/,/,80('*'),/,/)"};
  const Layout kFailedPrimal{"(/,21X,'Variaveis primais correntes para o Prob. PQ:',/,/)"};
  const Layout kFailedDual{"(/,/,21X,'Variaveis duais correntes para o Prob. PQ:',/,/)"};
  const Layout kFailedSlacks{"(/,/,21X,'Folgas duais correntes para o Prob. PQ:',/,/)"};
  // On the console the counts widen from 1000 on; the report keeps its fields.
  const recordio::WideningCount kQpConvergedConsoleWide{kQpConvergedConsole};
  const recordio::WideningCount kQpFailedConsoleWide{kQpFailedConsole};
  const recordio::WideningCount kQpNaNConsoleWide{kQpNaNConsole};
  const recordio::WideningCount kQpNotFiniteConsoleWide{kQpNotFiniteConsole};
  const recordio::WideningCount kOuterConvergedWide{kOuterConverged};
};

const LoopLayouts& layouts() {
  static const LoopLayouts layouts;
  return layouts;
}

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

// Why a QP ends the run without a schedule.
enum class QpFailure { not_converged, not_finite };

// The notice of a QP that ends the run, as the data file's loop writes it:
// the report's lines are the same however it failed, the console line gives
// the reason; the current vectors at trace level 2 and above.
void write_qp_failure(const qp::QpIterate& it, QpFailure failure, const SystemSettings& s, const SystemState& state,
                      recordio::OutputUnit& report, recordio::OutputUnit& console) {
  const auto& L = layouts();
  const recordio::WideningCount& line = failure == QpFailure::not_finite      ? L.kQpNotFiniteConsoleWide
                                        : it.stop == qp::QpStop::not_a_number ? L.kQpNaNConsoleWide
                                                                              : L.kQpFailedConsoleWide;
  write(report, L.kQpFailed, it.k);
  write(console, line.for_count(it.k), it.k);
  if (s.trace >= trace::kDetail) {
    write(report, L.kFailedPrimal);
    write(report, L.kVector, Vector(state.x));
    write(report, L.kFailedDual);
    write(report, L.kVector, Vector(state.y));
    write(report, L.kFailedSlacks);
    write(report, L.kVector, Vector(state.z));
  }
  write(report, L.kClose);
}

// The QP's data as the data file's outer loop shows them (trace level 2 on).
void write_programme(const Programme& p, recordio::OutputUnit& report) {
  const auto& L = layouts();
  write(report, L.kBounds);
  write(report, L.kVector, Vector(p.xlowbd));
  recordio::write_free(report, " vetor c");
  write(report, L.kVector, Vector(p.c));
  recordio::write_free(report, " vetor q");
  write(report, L.kVector, Vector(p.q));
  recordio::write_free(report, " Perdas");
  write(report, L.kVector, Vector(p.losses));
}

}  // namespace

model::OuterOutcome system_outer_loop(const SystemModel& model, const SystemSettings& s, SystemState& state,
                                      recordio::OutputUnit& report, recordio::OutputUnit& console) {
  const auto& L = layouts();
  const int nvar = model.nvar();
  const bool detail = s.trace >= trace::kDetail;
  Programme programme(model);
  qp::BandedNewton newton(model.pattern, model.layout.water_plants());
  const QpStart start = qp_start(model);
  const std::vector<int> flagged(static_cast<std::size_t>(nvar), 1);  // every variable has its lower bound
  const qp::QpSettings settings{s.rho, s.epsln, s.maxit, s.sigma, s.epslngiv, s.trace};
  state.kext = 0;
  state.history.clear();
  state.left_out = {};
  state.y = starting_duals(model, state.xext);

  for (;;) {
    report.drain();
    recordio::stop_if_interrupted();
    ++state.kext;
    recordio::progress::outer_iteration(state.kext);
    write(report, L.kHeading, state.kext);
    build_programme(model, state.xext, state.y, programme);
    state.losses = programme.losses;
    if (detail) write_programme(programme, report);
    double mu = s.mu0;
    if (state.kext == 1) {
      state.x = start.x;
      state.z = start.z;
      state.y = start.y;
    } else {
      mu = follow_on_start(model, state.xext, s.sigma, state.x, state.z);
    }

    qp::QpProblem problem{.c = programme.c.data(),
                          .q = programme.q.data(),
                          .amat = {&model.pattern, programme.amat.data()},
                          .b = programme.b.data(),
                          .xstatus = flagged.data(),
                          .xlowbd = programme.xlowbd.data()};
    qp::QpIterate iterate;
    iterate.x = state.x.data();
    iterate.y = state.y.data();
    iterate.z = state.z.data();
    iterate.mu = mu;
    qp::QpSettings qp_settings = settings;
    qp_settings.epsln = qp_tolerance(s, state.history.empty() ? -1.0 : state.history.back().xnorm);
    qp::PQPIPD(problem, iterate, qp_settings, newton, report, console);

    model::OuterIteration record{
        state.kext,    iterate.k,     iterate.iconv != 0, iterate.stop == qp::QpStop::not_a_number,
        iterate.tnorm, iterate.unorm, iterate.vnorm,      std::numeric_limits<double>::quiet_NaN()};
    if (iterate.iconv == 0) {
      write_qp_failure(iterate, QpFailure::not_converged, s, state, report, console);
      model::record_iteration(state.history, state.left_out, record);
      return model::OuterOutcome::qp_failed;
    }
    // A QP that converged to values that are not finite numbers has no
    // solution to give.
    if (!all_finite(state.x) || !all_finite(state.y) || !all_finite(state.z) || !std::isfinite(iterate.tnorm) ||
        !std::isfinite(iterate.unorm) || !std::isfinite(iterate.vnorm)) {
      record.not_finite = true;
      write_qp_failure(iterate, QpFailure::not_finite, s, state, report, console);
      model::record_iteration(state.history, state.left_out, record);
      return model::OuterOutcome::qp_failed;
    }

    clean_small_values(state.x, s.epslnp);
    clean_small_values(state.z, s.epslnp);
    clean_small_values(state.y, s.epslnp);
    const double xnorm = largest_magnitude(state.x);
    record.xnorm = xnorm;
    for (int i = 0; i < nvar; ++i) state.xext[static_cast<std::size_t>(i)] += state.x[static_cast<std::size_t>(i)];
    const bool converged = xnorm <= s.epsext && final_accuracy(s, qp_settings.epsln);  // a NaN fails the test
    if (converged) {
      // The converging step is taken too: the point is then as close to the
      // fixed point as the QP's duals are, which belong to the stepped point.
      for (int t = 0; t < model.T; ++t)
        state.losses[static_cast<std::size_t>(t)] = losses_at(model, state.xext.data(), t);
      // Nor does a run whose results would print a value that is not a
      // finite number: it never ends as converged.
      if (!results_are_finite(compute_results(model, state))) {
        record.not_finite = true;
        write_qp_failure(iterate, QpFailure::not_finite, s, state, report, console);
        model::record_iteration(state.history, state.left_out, record);
        return model::OuterOutcome::qp_failed;
      }
    }
    write(report, L.kQpConverged, iterate.k);
    write(console, L.kQpConvergedConsoleWide.for_count(iterate.k), iterate.k);
    if (detail) {
      write(report, L.kPrimal);
      write(report, L.kVector, Vector(state.x));
      write(report, L.kDual);
      write(report, L.kVector, Vector(state.y));
      write(report, L.kSlacks);
      write(report, L.kVector, Vector(state.z));
    }
    write(report, L.kNorms, iterate.tnorm, iterate.unorm, iterate.vnorm);
    write(report, L.kStepNorm, xnorm);
    model::record_iteration(state.history, state.left_out, record);
    if (converged) {
      write(report, L.kOuterConverged, state.kext);
      write(console, L.kOuterConvergedWide.for_count(state.kext), state.kext);
      return model::OuterOutcome::converged;
    }

    if (detail) {
      write(report, L.kNewPoint, state.kext);
      write(report, L.kVector, Vector(state.xext));
    }
    if (state.kext > s.maxext || state.kext == std::numeric_limits<int>::max()) {
      write(report, L.kLimit, state.kext);
      return model::OuterOutcome::limit_exceeded;
    }
  }
}

}  // namespace talvore::system
