// An allocation that fails anywhere in a run ends it with
// "talvore: severe (41): insufficient virtual memory" and status 41, and the
// report and the console keep every line written before; the data file is
// untouched. The run is made in-process with operator new replaced: the n-th
// allocation of the run fails, once or from then on, for every n.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "driver/run.hpp"
#include "reliability/timed_run.hpp"
#include "support/run_program.hpp"

namespace {

// The allocation counter of the run; disarmed outside it.
bool armed = false;
long allocations = 0;  // counted while armed
long fail_at = -1;     // the allocation that fails (from 0); -1: none
bool keep_failing = false;

// Out of line, so the compiler does not pair the free with a new expression.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }

}  // namespace

void* operator new(std::size_t size) {
  if (armed) {
    const long n = allocations++;
    if (n == fail_at || (keep_failing && fail_at >= 0 && n > fail_at)) throw std::bad_alloc();
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }

namespace talvore {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

std::string source(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

std::string stream_bytes(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
  return text;
}

struct InProcessRun {
  int status = -1;
  std::string console;
  std::string diagnostics;
  long allocations = 0;
};

// The study tres run in `dir`, its allocation `fail` failing (once, or from
// then on).
InProcessRun run_failing(const fs::path& dir, long fail, bool from_then_on) {
  static const char kTyped[] = "tres\n";
  const fs::path home = fs::current_path();
  fs::current_path(dir);
  std::FILE* keyboard = fmemopen(const_cast<char*>(kTyped), sizeof kTyped - 1, "r");
  std::FILE* console = std::tmpfile();
  std::FILE* diagnostics = std::tmpfile();
  allocations = 0;
  fail_at = fail;
  keep_failing = from_then_on;
  int status = -1;
  {
    struct Armed {  // disarmed however the run ends, an escaping exception included
      Armed() { armed = true; }
      ~Armed() { armed = false; }
    } during_the_run;
    status = driver::run_program(keyboard, console, diagnostics);
  }
  InProcessRun run{status, stream_bytes(console), stream_bytes(diagnostics), allocations};
  std::fclose(keyboard);
  std::fclose(console);
  std::fclose(diagnostics);
  fs::current_path(home);
  return run;
}

bool starts_with(const std::string& text, const std::string& head) {
  return text.size() >= head.size() && text.compare(0, head.size(), head) == 0;
}

TEST(AllocationFailure, EndsWithError41AndKeepsWhatWasWritten) {
  const std::string data = read_file(source("examples/tres.dad"));
  const std::string good_report = read_file(source("tests/examples/tres/expected.res"));
  const std::string good_console = read_file(source("tests/examples/tres/expected.console"));
  const fs::path dir = testing::fresh_folder("allocation-failure");
  testing::write_bytes(dir / "tres.dad", data);

  // The first run also parses every layout once, for good: the count is the second's.
  run_failing(dir, -1, false);
  const InProcessRun whole = run_failing(dir, -1, false);
  ASSERT_EQ(whole.status, 0);
  ASSERT_TRUE(read_file((dir / "tres.res").string()) == good_report);
  ASSERT_GT(whole.allocations, 0);

  for (bool from_then_on : {false, true}) {
    for (long n = 0; n < whole.allocations; ++n) {
      SCOPED_TRACE((from_then_on ? "from allocation " : "allocation ") + std::to_string(n));
      std::error_code ignored;
      fs::remove(dir / "tres.res", ignored);
      const InProcessRun run = run_failing(dir, n, from_then_on);
      ASSERT_EQ(run.status, 41);
      ASSERT_EQ(run.diagnostics, "talvore: severe (41): insufficient virtual memory\n");
      ASSERT_TRUE(starts_with(good_console, run.console)) << "console of " << run.console.size() << " bytes";
      const std::string report = read_file((dir / "tres.res").string());
      ASSERT_TRUE(starts_with(good_report, report)) << "report of " << report.size() << " bytes";
      ASSERT_TRUE(report.empty() || report.ends_with("\r\n")) << "a line is cut";
      ASSERT_TRUE(read_file((dir / "tres.dad").string()) == data);
    }
  }
}

}  // namespace
}  // namespace talvore
