// The fuzz targets' inputs replayed through the same checks as the fuzzers
// (fuzz/*_target.cpp, built here without the fuzzer): the seed corpora and
// every input a fuzzer once found a fault with (fuzz_regressions/<target>).
// A broken promise aborts the test with the check's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.hpp"
#include "support/capture.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs(const std::string& target) {
  std::vector<fs::path> files;
  for (const std::string& dir : {std::string(TALVORE_SOURCE_DIR) + "/fuzz/seeds/" + target,
                                 std::string(TALVORE_TEST_DIR) + "/reliability/fuzz_regressions/" + target}) {
    if (!fs::exists(dir)) continue;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      if (e.is_regular_file() && e.path().filename() != "README.md") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void replay(const std::string& target, int (*one)(const std::uint8_t*, std::size_t)) {
  const std::vector<fs::path> files = inputs(target);
  EXPECT_FALSE(files.empty());
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    const std::string bytes = testing::read_file(f.string());
    // 0: run and checked (-1 would be an input the target skips).
    EXPECT_EQ(one(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

TEST(FuzzReplay, Reader) { replay("reader", fuzz::reader_one); }
TEST(FuzzReplay, Formatter) { replay("formatter", fuzz::formatter_one); }
TEST(FuzzReplay, WholeRun) { replay("whole_run", fuzz::whole_run_one); }
TEST(FuzzReplay, Description) { replay("description", fuzz::description_one); }

}  // namespace
}  // namespace talvore
