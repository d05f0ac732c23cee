/*
 * Builds the ConvergenceHistory view shared by both kinds of study, and writes its text: the
 * sentence that sums up a long run's left-out middle, and the HTML table of the kept outer
 * iterations. Both overloads bind references into the results, so a view must not outlive the
 * results it came from.
 */
#include "export/convergence_history.hpp"

#include "export/html_text.hpp"
#include "export/number_text.hpp"
#include "export/outcome_text.hpp"

namespace talvore::exports {

ConvergenceHistory convergence_history(const StudyResults& r) { return {r.history, r.left_out, r.epsext}; }
ConvergenceHistory convergence_history(const SystemExport& r) { return {r.history, r.left_out, r.epsext}; }

std::string left_out_words(const ConvergenceHistory& h) {
  const sqp::LeftOutIterations& out = h.left_out;
  return "Outer iterations " + std::to_string(out.first_kext) + " to " + std::to_string(out.last_kext) + " (" +
         plural(static_cast<std::size_t>(out.count), "iteration", "iterations") + ", " +
         std::to_string(out.qp_iterations) + " QP iterations, step norms " + rounded(out.smallest_step) + " to " +
         rounded(out.largest_step) + ") are left out of the chart and the table.";
}

std::string convergence_table(const ConvergenceHistory& h) {
  std::string t =
      "<table id=\"iterations\">\n<thead><tr><th>Outer iteration</th><th>QP iterations</th><th>QP</th>"
      "<th>Step norm (per unit)</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < h.history.size(); ++i) {
    const sqp::OuterIteration& it = h.history[i];
    // The summary row goes just before index kKeptAtEachEnd, the first iteration kept after the
    // left-out middle. A history with nothing left out gets no such row.
    if (h.left_out.count > 0 && i == sqp::OuterState::kKeptAtEachEnd)
      t += "<tr><td colspan=\"4\">" + html_escaped(left_out_words(h)) + "</td></tr>\n";
    // Results that are not finite take precedence over the QP state. A step norm is shown only
    // when the QP converged and the results are finite; otherwise the cell reads "none".
    const char* qp = it.not_finite ? "results not finite" : it.qp_converged ? "converged" : "stopped at its limit";
    const bool step = it.qp_converged && !it.not_finite;
    t += "<tr><td>" + std::to_string(it.kext) + "</td><td>" + std::to_string(it.k) + "</td><td>" + qp + "</td>" +
         (step ? "<td>" + rounded(it.xnorm) + "</td>" : std::string("<td>none</td>")) + "</tr>\n";
  }
  return t + "</tbody>\n</table>\n";
}

}  // namespace talvore::exports
