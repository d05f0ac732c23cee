#pragma once
// The data check's findings as the exports tell them: the same words in the
// page's headline, the text report, the run record and the summary line.

#include <string>
#include <vector>

#include "export/study_results.hpp"
#include "export/system_export.hpp"

namespace talvore::exports {

/// "the data check's warning: <its words>", or with several "the data
/// check's 3 warnings, the first: <its words>"; empty without findings.
std::string findings_words(const std::vector<model::Finding>& findings);

/// Why a run that ended without a schedule most likely did: the data check's
/// findings (findings_words); empty when the run converged or nothing was found.
std::string likely_cause(const StudyResults& results);

/// The same of a system study's findings.
std::string system_findings_words(const SystemExport& results);
std::string system_likely_cause(const SystemExport& results);

}  // namespace talvore::exports
