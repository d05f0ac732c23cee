/*
 * Tells a study file from a data file by how its name ends, and strips a known extension from a
 * name.
 */
#include "solve/study_kind.hpp"

namespace talvore::solve {

bool is_study_file(std::string_view name) {
  return name.size() > kStudyFileExtension.size() && name.ends_with(kStudyFileExtension);
}

std::string without_extension(std::string_view name, std::string_view extension) {
  if (name.ends_with(extension)) name.remove_suffix(extension.size());
  return std::string(name);
}

}  // namespace talvore::solve
