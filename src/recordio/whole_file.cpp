#include "recordio/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "recordio/interruption.hpp"

namespace talvore::recordio {
namespace {

constexpr std::string_view kUnique = ".XXXXXX";  // mkstemp's six letters

mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666) & ~mask;
}

// All the bytes; a write cut short by SIGINT or SIGTERM gives way to the
// interruption (after the caller's cleanup), any other refusal is an error.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR && pending_interrupt() == 0) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

// The temporary file takes the name `path`, unless a file of that name exists.
// Not every file system knows the no-replace rename: then a hard link does
// the same, and where there are no links either, a look before the rename.
int rename_keeping(const char* temporary, const char* path) {
  if (::renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(temporary, path) == 0) {
    ::unlink(temporary);
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP) return errno;
  struct stat existing {};
  if (::lstat(path, &existing) == 0) return EEXIST;
  return std::rename(temporary, path) == 0 ? 0 : errno;
}

}  // namespace

std::string temporary_pattern(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = path.substr(start);
  if (name.size() + kUnique.size() > NAME_MAX) name.resize(NAME_MAX - kUnique.size());
  return path.substr(0, start) + name + std::string(kUnique);
}

void write_whole_file(const std::string& path, std::string_view bytes, Existing existing) {
  std::string pattern = temporary_pattern(path);
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw WriteFailure{path, std::strerror(errno)};
  int error = 0;
  if (fchmod(fd, creation_mode()) != 0 || !write_all(fd, bytes)) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  // Interrupted while the bytes went out, or before they were put in place:
  // the old file stays, the temporary one goes.
  if (pending_interrupt() != 0) {
    ::unlink(temporary.data());
    stop_if_interrupted();
  }
  if (error == 0) {
    if (existing == Existing::keep) {
      error = rename_keeping(temporary.data(), path.c_str());
    } else if (std::rename(temporary.data(), path.c_str()) != 0) {
      error = errno;
    }
  }
  if (error != 0) {
    ::unlink(temporary.data());
    throw WriteFailure{path, std::strerror(error), error == EEXIST && existing == Existing::keep};
  }
}

}  // namespace talvore::recordio
