#include "export/findings_text.hpp"

namespace talvore::exports {

namespace {

std::string words_of(std::size_t count, const std::string& first) {
  if (count == 0) return "";
  if (count == 1) return "the data check's warning: " + first;
  return "the data check's " + std::to_string(count) + " warnings, the first: " + first;
}

}  // namespace

std::string findings_words(const std::vector<model::Finding>& findings) {
  return words_of(findings.size(), findings.empty() ? std::string() : model::message(findings.front()));
}

std::string system_findings_words(const SystemExport& r) {
  return words_of(r.warnings.size(), r.warnings.empty() ? std::string() : r.warnings.front());
}

std::string system_likely_cause(const SystemExport& r) {
  if (r.converged()) return "";
  return system_findings_words(r);
}

std::string likely_cause(const StudyResults& r) {
  if (r.converged()) return "";
  return findings_words(r.warnings);
}

}  // namespace talvore::exports
