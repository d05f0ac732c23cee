// TALVORE: short-term hydrothermal scheduling by sequential quadratic programming.

#include <csignal>
#include <cstdio>
#include <span>

#include "driver/command_line.hpp"
#include "recordio/interruption.hpp"
#include "recordio/out_of_memory.hpp"
#include "recordio/progress_line.hpp"
#include "solve/fpmode.hpp"

namespace {

// Memory can run out before main, while the libraries' static layouts are
// made: from the very start the program then ends with status 41 and its
// line, not by SIGABRT.
[[gnu::constructor(101)]] void end_with_status_41_from_the_start() {
  talvore::recordio::end_with_status_41_when_memory_runs_out("talvore");
}

}  // namespace

int main(int argc, char** argv) {
  talvore::solve::flush_denormals_to_zero();
  // A console whose reader went away (a closed pipe) refuses the write like
  // any device, error 38, instead of ending the process before the report
  // is flushed.
  std::signal(SIGPIPE, SIG_IGN);
  talvore::recordio::handle_signals();
  talvore::recordio::progress::show_on_terminal(stderr, "talvore");
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : argc), argc > 0 ? argc - 1 : 0);
  return talvore::driver::run_command_line(arguments, TALVORE_VERSION, stdin, stdout, stderr);
}
