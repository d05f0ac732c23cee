// A file written whole or not at all: replaced or kept as asked, never cut,
// never leaving its temporary file, even when the run is interrupted while
// it is written; temporary names that fit wherever the file's name fits.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "recordio/interruption.hpp"
#include "recordio/whole_file.hpp"
#include "support/run_program.hpp"

namespace talvore::recordio {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(WholeFile, ReplacedOrKeptAsAskedAndNoTemporaryFileLeft) {
  const struct {
    const char* name;
    bool old_file;
    Existing existing;
    int signal;  ///< noted before the write (0: none)
    std::string after;      ///< the file's bytes afterwards
    const char* outcome;    ///< "written", "exists" or "interrupted"
  } kCases[] = {
      {"a new file", false, Existing::keep, 0, "new", "written"},
      {"an old file replaced", true, Existing::replace, 0, "new", "written"},
      {"an old file kept", true, Existing::keep, 0, "old", "exists"},
      {"interrupted before the rename", true, Existing::replace, SIGINT, "old", "interrupted"},
      {"interrupted, no old file", false, Existing::replace, SIGTERM, "", "interrupted"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = testing::fresh_folder("whole-file");
    const std::string path = (dir / "m.dad").string();
    if (c.old_file) std::ofstream(path) << "old";
    std::string outcome = "written";
    if (c.signal != 0) note_interrupt(c.signal);
    try {
      write_whole_file(path, "new", c.existing);
    } catch (const WriteFailure& f) {
      outcome = f.exists ? "exists" : "failed: " + f.reason;
    } catch (const Interrupted& i) {
      outcome = "interrupted";
      EXPECT_EQ(i.signal, c.signal);
    }
    forget_interrupt();
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(testing::read_file(path), c.after);
    EXPECT_EQ(names_in(dir), c.after.empty() ? std::set<std::string>{} : std::set<std::string>{"m.dad"});
  }
}

TEST(WholeFile, TemporaryNamesFitWhereverTheNameFits) {
  const struct {
    std::string path;
    std::string pattern;
  } kCases[] = {
      {"m.csv", "m.csv.XXXXXX"},
      {"out/m.json", "out/m.json.XXXXXX"},
      {std::string(248, 'n'), std::string(248, 'n') + ".XXXXXX"},
      {"d/" + std::string(250, 'n') + ".json", "d/" + std::string(248, 'n') + ".XXXXXX"},
  };
  for (const auto& c : kCases) {
    const std::string pattern = temporary_pattern(c.path);
    EXPECT_EQ(pattern, c.pattern);
    EXPECT_LE(pattern.size() - (pattern.rfind('/') == std::string::npos ? 0 : pattern.rfind('/') + 1),
              static_cast<std::size_t>(NAME_MAX));
  }
}

}  // namespace
}  // namespace talvore::recordio
