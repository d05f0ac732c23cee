#pragma once
// The phases of a run after the banner: data input with its echo, the model,
// the outer loop and, on convergence, the results report.

#include <string>

#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::driver {

void run_phases(recordio::InputUnit& data, recordio::OutputUnit& report, recordio::OutputUnit& console,
                const std::string& title);

}  // namespace talvore::driver
