// TALVORE: short-term hydrothermal scheduling by sequential quadratic programming.

#include <csignal>
#include <cstdio>
#include <span>

#include "driver/command_line.hpp"
#include "driver/fpmode.hpp"
#include "driver/interrupt.hpp"

int main(int argc, char** argv) {
  talvore::driver::flush_denormals_to_zero();
  // A console whose reader went away (a closed pipe) refuses the write like
  // any device, error 38, instead of ending the process before the report
  // is flushed.
  std::signal(SIGPIPE, SIG_IGN);
  talvore::driver::handle_signals();
  const std::span<const char* const> arguments(argv + (argc > 0 ? 1 : argc), argc > 0 ? argc - 1 : 0);
  return talvore::driver::run_command_line(arguments, TALVORE_VERSION, stdin, stdout, stderr);
}
