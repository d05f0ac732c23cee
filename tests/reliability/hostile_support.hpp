#pragma once
// What the hostile-user tables share: what "untouched" means for a file, the
// names a run leaves in its folder, the data file changed field by field,
// and the end of a run as a table expects it.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "spawned_run.hpp"
#include "support/run_program.hpp"

namespace talvore::testing {

inline std::string source(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

// Sanitizers reserve terabytes of address space and keep freed memory in
// quarantine: under them an address-space limit stops the program before it
// starts, and its resident memory says nothing about the program's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr rlim_t kMiB = rlim_t{1} << 20;

/// A file's bytes and modification time: what "untouched" means.
struct FileState {
  std::string bytes;
  timespec mtime{};
  bool operator==(const FileState& o) const {
    return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

inline FileState state_of(const std::filesystem::path& path) {
  FileState s;
  s.bytes = read_file(path.string());
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) s.mtime = st.st_mtim;
  return s;
}

/// The names in a folder, the runner's own files left out.
inline std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "stdin.txt" && name != "console.out" && name != "console.err") names.insert(name);
  }
  return names;
}

/// The lines of a study without their line ends (CR LF or LF).
inline std::vector<std::string> lines_of(const std::string& study) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < study.size();) {
    std::size_t end = study.find('\n', at);
    if (end == std::string::npos) end = study.size();
    std::string line = study.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

/// The study with line `line` (from 1) replaced, or with the 10-column field
/// `field` (from 1) of it replaced by `text`, right-justified; every line
/// ended by CR LF.
inline std::string with_line(const std::string& study, int line, const std::string& text) {
  std::vector<std::string> lines = lines_of(study);
  lines.at(static_cast<std::size_t>(line - 1)) = text;
  std::string joined;
  for (const std::string& l : lines) joined += l + "\r\n";
  return joined;
}
inline std::string line_of(const std::string& study, int line) {
  return lines_of(study).at(static_cast<std::size_t>(line - 1));
}
inline std::string with_field(const std::string& study, int line, int field, const std::string& text) {
  std::string l = line_of(study, line);
  const std::size_t first = static_cast<std::size_t>(10 * (field - 1));
  if (l.size() < first + 10) l.resize(first + 10, ' ');
  l.replace(first, 10, std::string(10 - text.size(), ' ') + text);
  return with_line(study, line, l);
}

/// The run ended by itself, in time, with `status`.
inline void expect_exit(const SpawnedRun& run, int status) {
  EXPECT_FALSE(run.hung) << "still running at the time bound";
  EXPECT_EQ(run.signal, 0) << "ended by a signal";
  EXPECT_EQ(run.status, status);
}

}  // namespace talvore::testing
