#pragma once
// How a study's run ended, in one sentence for people: the page's headline
// and the text report's status say it in the same words.

#include <string>

#include "export/study_results.hpp"
#include "export/system_export.hpp"

namespace talvore::exports {

/// "Converged in 3 outer iterations: the schedule below is the solution. The
/// last step norm, 7.59906e-05, is within epsext = 0.0001." or "Stopped
/// without converging: a quadratic programme reached its iteration limit (61
/// QP iterations in outer iteration 1)."
std::string outcome_sentence(const StudyResults& results);
std::string outcome_sentence(const SystemExport& results);

/// "1 outer iteration", "3 outer iterations".
std::string plural(std::size_t count, const char* one, const char* many);

}  // namespace talvore::exports
