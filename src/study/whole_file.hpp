#pragma once
// The whole of a study file or of a CSV file it names, read at once. Only a
// regular file is read: a FIFO would hold the run waiting for a writer and a
// device might never end.

#include <cstddef>
#include <string>

namespace talvore::study {

/// Larger files are refused: a year of hours with dozens of columns takes a
/// few MiB, so this is room for any study and a bound on the memory a name
/// can make the reader take.
constexpr std::size_t kMaxFileBytes = 64u << 20;

struct FileBytes {
  bool read = false;
  std::string bytes;    ///< the file's contents when read
  std::string failure;  ///< otherwise why not, e.g. "cannot be opened: No such file or directory"
};

/// Reads the regular file `path` whole.
FileBytes read_whole_file(const std::string& path);

}  // namespace talvore::study
