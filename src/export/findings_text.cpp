#include "export/findings_text.hpp"

namespace talvore::exports {

std::string findings_words(const std::vector<model::Finding>& findings) {
  if (findings.empty()) return "";
  if (findings.size() == 1) return "the data check's warning: " + model::message(findings.front());
  return "the data check's " + std::to_string(findings.size()) +
         " warnings, the first: " + model::message(findings.front());
}

std::string likely_cause(const StudyResults& r) {
  if (r.converged()) return "";
  return findings_words(r.warnings);
}

}  // namespace talvore::exports
