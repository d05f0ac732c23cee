/*
 * Builds the one sentence on how a run ended for both kinds of results through one template, which
 * reads only their outer_iterations, converged(), history, epsext and outcome.
 */
#include "export/outcome_text.hpp"

#include "export/number_text.hpp"
#include "export/run_status.hpp"

namespace talvore::exports {

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

namespace {

// Either study's results: what the sentence reads of them is the same.
template <class Results>
std::string sentence_of(const Results& r) {
  const std::string outer = plural(static_cast<std::size_t>(r.outer_iterations), "outer iteration", "outer iterations");
  // The step norm is quoted only when a history exists; rounded gives six significant digits by
  // default.
  if (r.converged()) {
    std::string text = "Converged in " + outer + ": the schedule below is the solution.";
    if (!r.history.empty())
      text += " The last step norm, " + rounded(r.history.back().xnorm) + ", is within epsext = " +
              rounded(r.epsext) + ".";
    return text;
  }
  std::string text = "Stopped without converging: " + std::string(run_status(r.outcome, r.history).words);
  // A failed QP names the counts of the last history entry; any other stop, or an empty history,
  // reports the number of outer iterations.
  if (r.outcome == sqp::OuterOutcome::qp_failed && !r.history.empty())
    text += " (" + std::to_string(r.history.back().k) + " QP iterations in outer iteration " +
            std::to_string(r.history.back().kext) + ")";
  else
    text += " after " + outer;
  return text + ".";
}

}  // namespace

std::string outcome_sentence(const StudyResults& r) { return sentence_of(r); }
std::string outcome_sentence(const SystemExport& r) { return sentence_of(r); }

}  // namespace talvore::exports
