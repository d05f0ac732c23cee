/*
 * Writes an export whole or not at all: the bytes go to a unique temporary beside the target,
 * which gets the usual creation permissions, is closed and is renamed over the target; any failure
 * removes the temporary and throws WriteFailure.
 */
#include "export/output_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace talvore::exports {
namespace {

mode_t creation_mode() {
  // The umask can only be read by setting it, so it is set to zero and put back at once.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666) & ~mask;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

}  // namespace

void write_whole_file(const std::string& path, std::string_view bytes) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  // mkstemp creates the file readable by its owner only, hence the fchmod below.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw WriteFailure{path, std::strerror(errno)};
  int error = 0;
  if (fchmod(fd, creation_mode()) != 0 || !write_all(fd, bytes)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temporary.data(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.data());
    throw WriteFailure{path, std::strerror(error)};
  }
}

}  // namespace talvore::exports
