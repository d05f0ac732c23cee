#pragma once
// Writing one export file whole or not at all.

#include <string>
#include <string_view>

namespace talvore::exports {

/// A file that could not be written; the old file of that name, if any, is intact.
struct WriteFailure {
  std::string path;
  std::string reason;
};

/// Writes `bytes` to a new file beside `path` and renames it to `path`, so a
/// full disk or a refused write never leaves a truncated export behind (an
/// old file of that name stays as it was). The file gets the permissions a
/// newly created file gets (0666 less the umask). Throws WriteFailure.
void write_whole_file(const std::string& path, std::string_view bytes);

}  // namespace talvore::exports
