/*
 * Writes the outer loop's lines to the report and the console through recordio layouts, each
 * parsed once into a function-local static on first use. Free functions write a QP's vectors and
 * data, five numbers to a line. LoopLines adds the banners of each iteration, and its copied
 * LoopSettings decide whether vectors appear and which spelling of the inner-loop headings the
 * report gets. Console lines that carry a count go through a WideningCount, so a count too large
 * for its I3 field gets a wider layout while the report keeps the fixed one.
 */
#include "sqp/loop_lines.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "recordio/widening_count.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::sqp {
namespace {

using recordio::Layout;
using recordio::write;
using Vector = std::span<const double>;

// The static sits inside the function, so the layout is parsed only when the first vector is
// written; C++ makes that first initialisation happen once.
const Layout& vector_layout() {
  static const Layout kVector{"(5D16.4)"};
  return kVector;
}

// The layouts are parsed on first use: a run parses only those it writes.

// The lines that name the inner loop, "la\xe7o" in Latin-1. A report in
// UTF-8 spells it "laco": the same layouts with 'c' for the byte 0xE7.
struct InnerLoopLayouts {
  // Each heading is written once in its Latin-1 text, and spelled() derives the ASCII form from
  // it, so both spellings share one source text per heading.
  explicit InnerLoopLayouts(bool latin1)
      : primal(spelled("(/,21X,'Solucao primal do la\xe7o interno:',/,/)", latin1)),
        dual(spelled("(/,/,21X,'Solucao dual do la\xe7o interno:',/,/)", latin1)),
        slacks(spelled("(/,/,21X,'Folgas duais do la\xe7o interno: ',/,/)", latin1)),
        norms(spelled(
            "(/,/,' Indices de factibilidade do la\xe7o interno:',/,/,' Norma de t = ',D12.5,4X,' Norma de u = ',D12.5,4X,' Norma de v   = ',D12.5,/,/)",
            latin1)) {}

  static Layout spelled(std::string_view latin1_text, bool latin1) {
    std::string text(latin1_text);
    // Only the byte 0xE7 is replaced; every other byte passes through as written.
    if (!latin1) std::replace(text.begin(), text.end(), '\xe7', 'c');
    return Layout(text);
  }

  const Layout primal, dual, slacks, norms;
};

// Two separate statics, so a run parses only the spelling its settings ask for; both last until
// the program ends, so the returned reference stays valid after the call.
const InnerLoopLayouts& inner_loop_layouts(bool latin1) {
  if (latin1) {
    static const InnerLoopLayouts kLatin1(true);
    return kLatin1;
  }
  static const InnerLoopLayouts kAscii(false);
  return kAscii;
}

}  // namespace

void write_vector(recordio::OutputUnit& report, std::span<const double> v) { write(report, vector_layout(), v); }

void write_bounds(recordio::OutputUnit& report, const Layout& heading, std::span<const double> bounds) {
  write(report, heading);
  write_vector(report, bounds);
}

// Each label line comes just before the vector it names, c before q.
void write_costs(recordio::OutputUnit& report, std::span<const double> c, std::span<const double> q) {
  recordio::write_free(report, " vetor c");
  write_vector(report, c);
  recordio::write_free(report, " vetor q");
  write_vector(report, q);
}

void write_losses(recordio::OutputUnit& report, std::span<const double> losses) {
  recordio::write_free(report, " Perdas");
  write_vector(report, losses);
}

void LoopLines::heading(recordio::OutputUnit& report, int kext) const {
  static const Layout kHeading{"(/,/,' Iteracao externa ',I3,/)"};
  write(report, kHeading, kext);
}

void LoopLines::vectors(const Layout& primal, const Layout& dual, const Layout& slacks, const OuterState& state,
                        recordio::OutputUnit& report) const {
  write(report, primal);
  write_vector(report, state.x);
  write(report, dual);
  write_vector(report, state.y);
  write(report, slacks);
  write_vector(report, state.z);
}

// The report gets the full banner between rules of '=', and the console gets a short line. The
// vectors appear only when settings_.vectors is set, but the feasibility norms and the step norm
// are always written.
void LoopLines::qp_converged(const qp::QpIterate& it, const OuterState& state, double xnorm,
                             recordio::OutputUnit& report, recordio::OutputUnit& console) const {
  static const Layout kQpConverged{
      "(/,/,/,80('='),/,/,20X,'Convergencia para o Prob. PQ Obtida em',I3,' Iteracoes',/,/,80('='),/,/)"};
  static const Layout kQpConvergedConsole{"(21X,'Convergencia para o Prob. PQ Obtida em',I3,'  iteracoes',/,/)"};
  static const Layout kStepNorm{"(' norma da solucao interna =',D10.3,/)"};
  static const recordio::WideningCount kQpConvergedConsoleWide{kQpConvergedConsole};
  const InnerLoopLayouts& L = inner_loop_layouts(settings_.latin1);
  write(report, kQpConverged, it.k);
  // for_count picks a layout wide enough for it.k, so on the console a count of 1000 or more is
  // not squeezed into I3.
  write(console, kQpConvergedConsoleWide.for_count(it.k), it.k);
  if (settings_.vectors) vectors(L.primal, L.dual, L.slacks, state, report);
  write(report, L.norms, it.tnorm, it.unorm, it.vnorm);
  write(report, kStepNorm, xnorm);
}

// Uses fixed "current variables" headings rather than the inner-loop ones, so no spelling choice
// is made here. The closing rule of '*' is written even when the vectors are skipped.
void LoopLines::qp_failed(const qp::QpIterate& it, QpFailure failure, const OuterState& state,
                          recordio::OutputUnit& report, recordio::OutputUnit& console) const {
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
  // The report's lines are the same whichever way the QP failed; the console line gives the reason.
  const recordio::WideningCount& line = failure == QpFailure::not_finite      ? kConsoleNotFiniteWide
                                        : it.stop == qp::QpStop::not_a_number ? kConsoleNaNWide
                                                                              : kConsoleWide;
  // The console line was chosen with non-finite results first: a QP that converged to non-finite
  // values gets that line, otherwise a NaN index gets its own line, and any other stop gets the
  // iteration-limit line.
  write(report, kNotice, it.k);
  write(console, line.for_count(it.k), it.k);
  if (settings_.vectors) vectors(kPrimal, kDual, kSlacks, state, report);
  write(report, kClose);
}

// The report and the console show the same banner; only the console widens the count.
void LoopLines::outer_converged(int kext, recordio::OutputUnit& report, recordio::OutputUnit& console) const {
  static const Layout kOuterConverged{
      "(/,/,10X,' *****  Convergencia do laco externo atingida  em ',I3,' iteracoes  *****',/,/)"};
  static const recordio::WideningCount kOuterConvergedWide{kOuterConverged};
  write(report, kOuterConverged, kext);
  write(console, kOuterConvergedWide.for_count(kext), kext);
}

void LoopLines::new_point(int kext, std::span<const double> point, recordio::OutputUnit& report) const {
  static const Layout kNewPoint{"(/,/,' Variaveis primais do laco externo na iteracao ',I3,/,/)"};
  // Without vectors in the settings, nothing is written here: neither the heading nor the point.
  if (!settings_.vectors) return;
  write(report, kNewPoint, kext);
  write_vector(report, point);
}

// Writes to the report only; kext here is already past maxext.
void LoopLines::limit_exceeded(int kext, recordio::OutputUnit& report) const {
  static const Layout kLimit{"(/,/,' Numero de iteracoes externas excede limite: kext = ',I3,/,/)"};
  write(report, kLimit, kext);
}

}  // namespace talvore::sqp
