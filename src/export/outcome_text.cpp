#include "export/outcome_text.hpp"

#include "export/number_text.hpp"
#include "export/run_status.hpp"

namespace talvore::exports {

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

namespace {

// What the sentence is made of, as either kind of study holds it.
struct Run {
  model::OuterOutcome outcome;
  int outer_iterations;
  const std::vector<model::OuterIteration>& history;
  double epsext;
  bool converged() const { return outcome == model::OuterOutcome::converged; }
};

std::string sentence(const Run& r) {
  const std::string outer = plural(static_cast<std::size_t>(r.outer_iterations), "outer iteration", "outer iterations");
  if (r.converged()) {
    std::string text = "Converged in " + outer + ": the schedule below is the solution.";
    if (!r.history.empty())
      text += " The last step norm, " + rounded(r.history.back().xnorm) + ", is within epsext = " +
              rounded(r.epsext) + ".";
    return text;
  }
  std::string text = "Stopped without converging: " + std::string(run_status(r.outcome, r.history).words);
  if (r.outcome == model::OuterOutcome::qp_failed && !r.history.empty())
    text += " (" + std::to_string(r.history.back().k) + " QP iterations in outer iteration " +
            std::to_string(r.history.back().kext) + ")";
  else
    text += " after " + outer;
  return text + ".";
}

}  // namespace

std::string outcome_sentence(const StudyResults& r) {
  return sentence({r.outcome, r.outer_iterations, r.history, r.epsext});
}

std::string outcome_sentence(const SystemExport& r) {
  return sentence({r.outcome, r.outer_iterations, r.history, r.epsext});
}

}  // namespace talvore::exports
