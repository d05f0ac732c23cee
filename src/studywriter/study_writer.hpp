#pragma once
// From a description file to a data file: read, check, apply the recipe,
// write the sixteen records, never over an existing file unless asked.

#include <filesystem>
#include <string>
#include <vector>

#include "studywriter/description.hpp"

namespace talvore::studywriter {

struct WrittenStudy {
  int intervals = 0;
  std::vector<std::string> warnings;  ///< things the engineer should look at; the file is written all the same
};

/// The data file's text for a description's text (`where` names it and
/// holds an intervals CSV file), with the number of intervals and warnings.
WrittenStudy study_text(const std::string& description, const std::filesystem::path& where, std::string& text);

/// Writes the data file for the description at `description` to `output`.
/// Refuses (StudyRefused) when `output` exists and `force` is false, or when
/// it is not a regular file, before anything is written. The whole text is
/// made first, then written whole or not at all (recordio/whole_file.hpp):
/// recordio::WriteFailure when a write is refused, recordio::Interrupted
/// after SIGINT or SIGTERM; the old file is left as it was either way.
WrittenStudy write_study(const std::filesystem::path& description, const std::filesystem::path& output, bool force);

/// Writes `text` as the file `output` as write_study() does: refused
/// (StudyRefused) when `output` exists and `force` is false, or when it is
/// not a regular file; then whole or not at all.
void write_output(const std::filesystem::path& output, const std::string& text, bool force);

}  // namespace talvore::studywriter
