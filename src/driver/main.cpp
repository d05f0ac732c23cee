// TALVORE: short-term hydrothermal scheduling by sequential quadratic programming.

#include <csignal>
#include <cstdio>

#include "driver/fpmode.hpp"
#include "driver/interrupt.hpp"
#include "driver/run.hpp"

int main() {
  talvore::driver::flush_denormals_to_zero();
  // A console whose reader went away (a closed pipe) refuses the write like
  // any device, error 38, instead of ending the process before the report
  // is flushed.
  std::signal(SIGPIPE, SIG_IGN);
  talvore::driver::handle_signals();
  return talvore::driver::run_program(stdin, stdout, stderr);
}
