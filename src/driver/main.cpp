// TALVORE: short-term hydrothermal scheduling by sequential quadratic programming.

#include <cstdio>

#include "driver/fpmode.hpp"
#include "driver/run.hpp"

int main() {
  talvore::driver::flush_denormals_to_zero();
  return talvore::driver::run_program(stdin, stdout, stderr);
}
