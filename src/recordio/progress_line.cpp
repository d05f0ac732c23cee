#include "recordio/progress_line.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "recordio/printable.hpp"

namespace talvore::recordio::progress {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietTime = std::chrono::seconds(2);            // a run this short shows nothing
constexpr auto kRedrawTime = std::chrono::milliseconds(250);    // at most four drawings a second
constexpr std::size_t kShownName = 40;                         // characters of the study's name on the line

// The one line of the process; its runs come one after the other.
struct Line {
  std::FILE* stream = nullptr;  // null: not a terminal, nothing is ever drawn
  const char* program = "";
  bool running = false;
  Clock::time_point start, drawn;
  char study[4 * kShownName + 4] = "";
  int kext = 0;
  long long steps = 0;
  double index = 0.0;
  std::size_t shown = 0;  // columns on the terminal now, 0 when erased
} line;

// Columns of the terminal less one, so that the line never wraps (a wrapped
// line cannot be erased by a carriage return).
std::size_t usable_columns() {
  winsize size{};
  if (::ioctl(::fileno(line.stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1u;
  return 79;
}

void draw() {
  char text[256];
  // The study's name last: on a narrow terminal the line is cut there first.
  int length = std::snprintf(text, sizeof text, "%s: outer iteration %d, inner steps %lld, convergence index %.2e (%s)",
                             line.program, line.kext, line.steps, line.index, line.study);
  std::size_t used = std::min({static_cast<std::size_t>(std::max(length, 0)), sizeof text - 1, usable_columns()});
  char out[2 * sizeof text + 2];
  std::size_t at = 0;
  out[at++] = '\r';
  std::memcpy(out + at, text, used);
  at += used;
  // Blanks over what a longer line left, then back to the end of the text.
  const std::size_t padding = line.shown > used ? line.shown - used : 0;
  std::memset(out + at, ' ', padding);
  at += padding;
  if (padding > 0) {
    out[at++] = '\r';
    std::memcpy(out + at, text, used);
    at += used;
  }
  std::fwrite(out, 1, at, line.stream);
  std::fflush(line.stream);
  line.shown = used;
}

}  // namespace

void show_on_terminal(std::FILE* stream, const char* program) {
  if (stream == nullptr || !::isatty(::fileno(stream))) return;
  line.stream = stream;
  line.program = program;
}

Run::Run(std::string_view study) {
  if (line.stream == nullptr) return;
  const std::string shown = printable(study.substr(0, kShownName)) + (study.size() > kShownName ? "..." : "");
  std::snprintf(line.study, sizeof line.study, "%s", shown.c_str());
  line.start = line.drawn = Clock::now();
  line.kext = 0;
  line.steps = 0;
  line.index = 0.0;
  line.running = true;
}

Run::~Run() {
  erase();
  line.running = false;
}

void outer_iteration(int kext) noexcept { line.kext = kext; }

void inner_step(double index) noexcept {
  ++line.steps;
  line.index = index;
  if (!line.running) return;
  const Clock::time_point now = Clock::now();
  if (now - line.start < kQuietTime || now - line.drawn < kRedrawTime) return;
  line.drawn = now;
  draw();
}

void erase() noexcept {
  if (line.shown == 0) return;
  char out[512];
  const std::size_t blanks = std::min(line.shown, sizeof out - 2);
  out[0] = '\r';
  std::memset(out + 1, ' ', blanks);
  out[blanks + 1] = '\r';
  std::fwrite(out, 1, blanks + 2, line.stream);
  std::fflush(line.stream);
  line.shown = 0;
}

}  // namespace talvore::recordio::progress
