#pragma once
// talvore-study --toml: the study file (NAME.toml) of a data file
// (NAME.dad), the same system in the study file's format, so that a study
// can move over. The data file is read by talvore's own reader; its one
// thermal unit, hydro unit, water target, losses and the settings that mean
// the same in both programmes become the study (studywriter/from_data_file.hpp),
// written by study/write_study.hpp under comments that name the data file
// and the units. The text is read back before anything is written: what is
// written reads as the same study, bit for bit.

#include <filesystem>
#include <string>

#include "studywriter/study_writer.hpp"

namespace talvore::studywriter {

/// The study file's text of the data file at `data_file`, for the output
/// `output` (named in its messages), with the number of intervals and
/// warnings (a title that is not UTF-8, read as Latin-1). Throws StudyRefused
/// when the data file is not a regular file, cannot be opened or read, is
/// rejected by the reader, or holds what a study file cannot say (a title
/// with a control character, a value that is not finite).
WrittenStudy study_file_of(const std::filesystem::path& data_file, const std::filesystem::path& output,
                           std::string& text);

/// Writes the study file of `data_file` to `output`, as write_study() writes
/// a data file: never over an existing file unless `force`, whole or not at all.
WrittenStudy write_study_file(const std::filesystem::path& data_file, const std::filesystem::path& output,
                              bool force);

}  // namespace talvore::studywriter
