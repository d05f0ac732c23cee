#pragma once
// Opening the data file and the report so that no name can destroy data or
// hold the run: both must be regular files (a FIFO or a device would block
// the run or never end a line), the report is never the data file (a link to
// it would be emptied), and one report is written by one run at a time.

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "recordio/io_error.hpp"

namespace talvore::recordio {

/// Which file an open stream is, whatever name led to it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// What a file that is not a regular file is, in the words of the messages
/// that refuse it: "a FIFO (named pipe)", "a character device", "a folder", ...
std::string_view kind_of_file(mode_t mode);

/// "<role> <name> is <kind>, not a regular file" (the name's control bytes
/// escaped): the start of every refusal of such a file, by every program.
std::string not_a_regular_file(std::string_view role, const std::string& path, mode_t mode);

/// A name that leads to something other than a regular file, where only a
/// regular file will do.
struct NotRegularFile {
  mode_t mode;  ///< what it is (kind_of_file)
};

/// Opens the existing regular file `path` for reading without ever waiting:
/// what the name leads to is looked at before it is opened (a FIFO would wait
/// for a writer, a socket cannot be opened) and again once it is open.
/// Throws NotRegularFile; returns nullptr, errno set, when it cannot be opened.
std::FILE* open_regular_file(const std::string& path, FileIdentity& identity);

/// Whether a file of that name exists (a data file looked for before it is
/// opened: the prompt asks again, a name on the command line is error 29).
bool file_exists(const std::string& path);

/// The error of a data file that cannot be opened for `unit`, as every
/// program words it: error 29, "file not found", with a second line giving
/// the system's reason unless the reason is that there is no such file
/// (`error` is the errno of the failed open, or ENOENT when the program
/// looked for the file first and found none).
IoError file_not_opened(int unit, const std::string& path, int error);

/// Opens the existing regular file `path` for reading and tells which file it
/// is. Refusal when it is not a regular file (before it is opened: a FIFO is
/// never waited for); error 29 for `unit` when it cannot be opened.
std::FILE* open_for_reading(const std::string& path, int unit, FileIdentity& identity);

/// Creates or rewrites the report `path` for a run that reads `data`, named
/// `data_name`. Refusal, with nothing changed, when it exists and is not a
/// regular file, when it is the data file itself (the same device and inode:
/// a symbolic or hard link to it), or when another run holds its lock; error
/// 38 for `unit` when it cannot be opened. The report stays locked (an
/// advisory lock) until the stream is closed; it is emptied only once the
/// lock is held.
std::FILE* open_report(const std::string& path, int unit, const FileIdentity& data, const std::string& data_name);

}  // namespace talvore::recordio
