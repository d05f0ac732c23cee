// TALVORE: short-term hydrothermal scheduling by sequential quadratic programming.

#include <csignal>
#include <cstdio>

#include "driver/fpmode.hpp"
#include "driver/run.hpp"

int main() {
  talvore::driver::flush_denormals_to_zero();
  // A console whose reader went away (a closed pipe) refuses the write like
  // any device, error 38, instead of ending the process before the report
  // is flushed.
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f) refuses the write, error 38 "File too
  // large", instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  return talvore::driver::run_program(stdin, stdout, stderr);
}
