#include "recordio/open_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "recordio/io_error.hpp"
#include "recordio/printable.hpp"
#include "recordio/refusal.hpp"

namespace talvore::recordio {
namespace {

FileIdentity identity_of(const struct stat& s) { return {s.st_dev, s.st_ino}; }

[[noreturn]] void refuse_data(const std::string& path, mode_t mode) {
  throw Refusal{not_a_regular_file("the data file", path, mode) +
                ": it was not read and no report was written; copy the study into a regular file and run again"};
}

[[noreturn]] void refuse_report_kind(const std::string& path, mode_t mode) {
  throw Refusal{not_a_regular_file("the report", path, mode) +
                ": nothing was written to it; remove or rename it and run again"};
}

[[noreturn]] void refuse_same_file(const std::string& path, const std::string& data_name) {
  throw Refusal{"the report " + printable(path) + " is the data file " + printable(data_name) +
                " itself (a link to it): writing the report would destroy the data, so nothing was written; "
                "remove the link " + printable(path) + " (not the data file) and run again"};
}

[[noreturn]] void refuse_locked(const std::string& path) {
  throw Refusal{"the report " + printable(path) +
                " is being written by another run of the program: this run leaves it alone; "
                "wait for the other run to end, or copy the study under another name, and run again"};
}

// Closes `fd` keeping errno, for the paths that give up on an opened file.
void close_keeping_errno(int fd) {
  const int saved = errno;
  ::close(fd);
  errno = saved;
}

// The descriptor blocks again from here on: O_NONBLOCK only kept the open
// itself from waiting.
bool make_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

}  // namespace

std::string_view kind_of_file(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "not a regular file";
}

std::string not_a_regular_file(std::string_view role, const std::string& path, mode_t mode) {
  return std::string(role) + " " + printable(path) + " is " + std::string(kind_of_file(mode)) + ", not a regular file";
}

std::FILE* open_regular_file(const std::string& path, FileIdentity& identity) {
  struct stat named {};
  // A socket cannot be opened at all, and a FIFO would wait for a writer:
  // both are told apart by their name first.
  if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) throw NotRegularFile{named.st_mode};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd == -1) return nullptr;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !make_blocking(fd)) {
    close_keeping_errno(fd);
    return nullptr;
  }
  if (!S_ISREG(opened.st_mode)) {  // replaced between the two looks
    ::close(fd);
    throw NotRegularFile{opened.st_mode};
  }
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) {
    close_keeping_errno(fd);
    return nullptr;
  }
  identity = identity_of(opened);
  return stream;
}

bool file_exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

IoError file_not_opened(int unit, const std::string& path, int error) {
  // "file not found" says all of a name that leads nowhere.
  const bool missing = error == ENOENT || error == ENOTDIR;
  return IoError{error::file_not_found, unit, path,
                 missing ? std::string() : std::string("  the file cannot be opened: ") + std::strerror(error)};
}

std::FILE* open_for_reading(const std::string& path, int unit, FileIdentity& identity) {
  std::FILE* stream = nullptr;
  try {
    stream = open_regular_file(path, identity);
  } catch (const NotRegularFile& e) {
    refuse_data(path, e.mode);
  }
  if (stream == nullptr) throw file_not_opened(unit, path, errno);
  return stream;
}

std::FILE* open_report(const std::string& path, int unit, const FileIdentity& data, const std::string& data_name) {
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0) {
    if (identity_of(named) == data) refuse_same_file(path, data_name);
    // A folder is left to the open below, which names the reason.
    if (!S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode)) refuse_report_kind(path, named.st_mode);
  }

  auto cannot = [&](const char* what) {
    return IoError{error::write_failed, unit, path, std::string("  the file cannot be ") + what + ": " + std::strerror(errno)};
  };
  // Not truncated on opening: the file is emptied only once it is known to be
  // a regular file other than the data file, and this run holds its lock.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd == -1) throw cannot("created");
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    close_keeping_errno(fd);
    throw cannot("created");
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(fd);
    refuse_report_kind(path, opened.st_mode);
  }
  if (identity_of(opened) == data) {
    ::close(fd);
    refuse_same_file(path, data_name);
  }
  // A file system without locks does not stop the run; only another run's lock does.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    refuse_locked(path);
  }
  if (::ftruncate(fd, 0) != 0 || !make_blocking(fd)) {
    close_keeping_errno(fd);
    throw cannot("rewritten");
  }
  std::FILE* stream = ::fdopen(fd, "wb");
  if (stream == nullptr) {
    close_keeping_errno(fd);
    throw cannot("created");
  }
  return stream;
}

}  // namespace talvore::recordio
