#pragma once
// A line on standard error that shows a long run is alive: without it a run
// at trace level 0 says nothing between two quadratic programmes, for hours
// if its settings allow, and talvore-export says nothing at all.
//
// The line is shown only when standard error is a terminal, and only once
// the run has taken more than 2 s: the outer iteration, the inner steps so
// far and the last convergence index, redrawn in place at most four times a
// second and erased at the end of the run (and before the console writes to
// the same terminal). When standard error is not a terminal nothing is
// written: standard error, the console and the report are the same bytes as
// without it.

#include <cstdio>
#include <string_view>

namespace talvore::recordio::progress {

/// Shows the line for the runs of this process from now on, when `stream` is
/// a terminal; `program` ("talvore", "talvore-export") opens it.
void show_on_terminal(std::FILE* stream, const char* program);

/// One run: its clock starts at construction; the destructor erases the
/// line, however the run ends.
class Run {
 public:
  /// `study` (the data file) is named on the line.
  explicit Run(std::string_view study);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
};

/// The run's outer iteration `kext` begins.
void outer_iteration(int kext) noexcept;

/// An inner step's convergence index was computed; the line is redrawn when
/// its time has come.
void inner_step(double index) noexcept;

/// Erases the line when it is shown, so that what comes next on the terminal
/// starts at its first column. The console calls it before it writes.
void erase() noexcept;

}  // namespace talvore::recordio::progress
