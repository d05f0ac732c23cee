#pragma once
// The two kinds of study the programs solve, and how a name given on a
// command line tells them apart: a data file NAME.dad (one thermal and one
// hydro unit in fixed-column records) and a study file NAME.toml (a whole
// system). A name typed at the prompt is always a data file's.

#include <string>
#include <string_view>

namespace talvore::solve {

enum class StudyKind {
  data_file,   ///< NAME.dad
  study_file,  ///< NAME.toml: a system study
};

inline constexpr std::string_view kDataFileExtension = ".dad";
inline constexpr std::string_view kStudyFileExtension = ".toml";

/// Whether a name given on a command line is a study file: it ends in
/// ".toml" after at least one character (".toml" alone is a data file's
/// base name).
bool is_study_file(std::string_view name);

/// `name` less `extension` when it ends in it.
std::string without_extension(std::string_view name, std::string_view extension);

}  // namespace talvore::solve
