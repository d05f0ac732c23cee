#pragma once
// Reading a description or the loads file it names, so that no name can hold
// the tool or exhaust its memory: only a regular file is read (a FIFO would
// wait for a writer for ever, /dev/zero never ends), and only up to a size
// far beyond any study's, checked before a byte is read.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace talvore::studywriter {

/// The most bytes a description or a loads file may hold. A week of hours
/// takes about 3 kB (one line of some 15 characters per interval); 1 MiB
/// leaves room for any comments.
constexpr std::size_t kLargestStudyFile = std::size_t{1} << 20;

/// The longest line a description or a loads file may hold.
constexpr std::size_t kLongestLine = 4096;

/// The whole text of the file at `path`; `role` names it in the messages
/// ("the description", "the loads file"). Throws StudyRefused when it is not
/// a regular file, cannot be opened or read, or is larger than kLargestStudyFile.
std::string read_study_file(const std::filesystem::path& path, std::string_view role);

}  // namespace talvore::studywriter
