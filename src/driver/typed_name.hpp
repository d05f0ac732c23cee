#pragma once
// What a typed name must be before any file name is built from it.

#include <climits>
#include <cstddef>
#include <string_view>

#include "driver/dialog.hpp"

namespace talvore::driver {

/// The longest file name the system allows, one component of a path.
constexpr std::size_t kLongestFileName = NAME_MAX;

/// The longest typed line: as long as the longest file name. With its
/// extension the data file's name holds at most kLongestFileName characters,
/// so a base name has at most kLongestFileName - 4 of them.
constexpr std::size_t kLongestTypedLine = kLongestFileName;

/// Refuses (recordio::Refusal) a typed line that cannot name a file safely:
/// longer than kLongestTypedLine (`cut`: the console kept only its start),
/// or holding a control byte (0x00 to 0x1F, DEL), which would cut the name
/// short or hide part of it.
void check_typed_line(std::string_view line, bool cut);

/// Refuses names whose last component is longer than the system allows.
void check_file_names(const FileNames& names);

}  // namespace talvore::driver
