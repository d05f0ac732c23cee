/*
 * Reads a description or a loads file whole into a string, and refuses with StudyRefused anything
 * that is not a regular file, cannot be opened or read, or is larger than kLargestStudyFile. The
 * size is checked twice. The first check uses the end offset before any byte is read, when seeking
 * works. The second runs as the bytes pile up, so a file that grows after the first check still
 * stops one buffer past the limit.
 */
#include "studywriter/study_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "recordio/open_file.hpp"
#include "recordio/printable.hpp"
#include "studywriter/description.hpp"

namespace talvore::studywriter {
namespace {

// Lets the unique_ptr close the stream on every way out, each throw below included.
struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

std::string too_large(std::string_view role, const std::string& path) {
  return std::string(role) + " " + recordio::printable(path) + " holds more than " + std::to_string(kLargestStudyFile) +
         " bytes (a week of hours takes about 3000): it was not read and nothing was written";
}

}  // namespace

std::string read_study_file(const std::filesystem::path& path, std::string_view role) {
  const std::string name = path.string();
  recordio::FileIdentity identity;
  std::unique_ptr<std::FILE, Closer> file;
  try {
    file.reset(recordio::open_regular_file(name, identity));
  } catch (const recordio::NotRegularFile& e) {
    throw StudyRefused(recordio::not_a_regular_file(role, name, e.mode) +
                       ": it was not read and nothing was written; copy it into a regular file and run again");
  }
  if (!file) throw StudyRefused("cannot read " + recordio::printable(name) + ": " + std::strerror(errno));
  // When the stream cannot seek, the early check is skipped and only the running check in the read
  // loop applies.
  if (std::fseek(file.get(), 0, SEEK_END) == 0) {
    const long size = std::ftell(file.get());
    if (size > static_cast<long>(kLargestStudyFile)) throw StudyRefused(too_large(role, name));
    std::rewind(file.get());
  }
  // Read to at most one byte beyond the limit: a file that grows meanwhile is refused too.
  std::string text;
  char buffer[8192];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
    text.append(buffer, got);
    if (text.size() > kLargestStudyFile) throw StudyRefused(too_large(role, name));
  }
  if (std::ferror(file.get())) throw StudyRefused("cannot read " + recordio::printable(name) + ": " + std::strerror(errno));
  return text;
}

}  // namespace talvore::studywriter
