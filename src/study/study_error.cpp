/*
 * Formats a study error as one line naming the file, the line when known, and the key.
 */
#include "study/study_error.hpp"

#include "recordio/printable.hpp"

namespace talvore::study {

std::string StudyError::message() const {
  std::string text = recordio::printable(file);
  if (line > 0) text += ", line " + std::to_string(line);
  text += ": ";
  if (!key.empty()) text += key + ": ";
  return text + problem;
}

}  // namespace talvore::study
