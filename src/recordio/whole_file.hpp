#pragma once
// Writing a file whole or not at all, for the companion programs (the
// exports of talvore-export, the data file of talvore-study): the bytes go to
// a temporary file in the same folder, which then takes the file's name in one
// step, so a full disk, a file-size limit or an interruption never leaves a
// cut file where a good one was, nor a temporary file behind.

#include <string>
#include <string_view>

namespace talvore::recordio {

/// A file that could not be written; the old file of that name, if any, is intact.
struct WriteFailure {
  std::string path;
  std::string reason;  ///< the system's words, e.g. "No space left on device", "File too large"
  bool exists = false;  ///< Existing::keep and a file of that name exists
};

/// What to do with a file already of that name.
enum class Existing { replace, keep };

/// Writes `bytes` as the file `path`: first to a new temporary file beside it,
/// whose name fits wherever `path`'s does (its name's start with ".XXXXXX"
/// added, cut to the longest file name the system allows), then renamed to
/// `path`. With Existing::keep a file of that name is never replaced (even one
/// that appears meanwhile): WriteFailure with `exists`. The file gets the
/// permissions a newly created file gets (0666 less the umask).
///
/// Throws WriteFailure when a step is refused, and Interrupted (interruption.hpp)
/// when SIGINT or SIGTERM was noted before the rename; either way the
/// temporary file is removed and the old file is left as it was.
void write_whole_file(const std::string& path, std::string_view bytes, Existing existing = Existing::replace);

/// The temporary file's name pattern for `path` (mkstemp's XXXXXX at its end).
std::string temporary_pattern(const std::string& path);

}  // namespace talvore::recordio
