/*
 * Reads a named file into memory whole. It opens the file without blocking, then uses fstat on the
 * open descriptor to check that it is a regular file no larger than kMaxFileBytes, then reads
 * until end of file. The buffer starts at the size fstat reported and grows in 4096-byte steps if
 * the file turns out longer, never past the bound. Each failure returns a FileBytes whose failure
 * text says why, with read left false.
 */
#include "study/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace talvore::study {
namespace {

// Gives the failure text for a file that is not regular; any kind not named here falls through to
// the general wording.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a regular file";
  if (S_ISFIFO(mode)) return "is a FIFO (named pipe), not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  if (S_ISCHR(mode)) return "is a character device, not a regular file";
  if (S_ISBLK(mode)) return "is a block device, not a regular file";
  return "is not a regular file";
}

FileBytes failed(std::string why) {
  FileBytes f;
  f.failure = std::move(why);
  return f;
}

// Closes the descriptor however the reading ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd != -1) ::close(fd);
  }
};

}  // namespace

FileBytes read_whole_file(const std::string& path) {
  // O_NONBLOCK: opening a FIFO does not wait for a writer; it is refused below.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd == -1) return failed(std::string("cannot be opened: ") + std::strerror(errno));
  struct stat opened {};
  // Calls fstat on the open descriptor rather than stat on the path, so the type and size checked
  // belong to the very file that is then read.
  if (::fstat(file.fd, &opened) != 0) return failed(std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(opened.st_mode)) return failed(kind_of(opened.st_mode));
  if (static_cast<std::size_t>(opened.st_size) > kMaxFileBytes)
    return failed("is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");

  FileBytes f;
  f.bytes.resize(static_cast<std::size_t>(opened.st_size));
  std::size_t done = 0;
  while (true) {
    // The buffer is full. Below the bound it grows by up to 4096 bytes, capped at kMaxFileBytes.
    // At the bound, a one-byte read tells a file that ends there (0) from one that goes on past
    // it.
    if (done == f.bytes.size()) {
      // The file may have grown since fstat: read on, within the bound.
      if (f.bytes.size() >= kMaxFileBytes) {
        char probe;
        const ssize_t more = ::read(file.fd, &probe, 1);
        if (more > 0) return failed("is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        if (more == 0) break;
        // Reads interrupted by a signal are retried; any other error ends the reading.
        if (errno == EINTR) continue;
        return failed(std::string("cannot be read: ") + std::strerror(errno));
      }
      f.bytes.resize(std::min(kMaxFileBytes, f.bytes.size() + 4096));
    }
    const ssize_t got = ::read(file.fd, f.bytes.data() + done, f.bytes.size() - done);
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      return failed(std::string("cannot be read: ") + std::strerror(errno));
    }
  }
  // Drops the unused tail of the last growth: if fstat said 1000 bytes and the file held 1500, the
  // buffer grew to 5096 and is cut back to 1500.
  f.bytes.resize(done);
  f.read = true;
  return f;
}

}  // namespace talvore::study
