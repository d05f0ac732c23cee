#pragma once
// A study solved as talvore solves it, without its report and console: the
// same reader, model and outer loop, writing their lines to units that
// discard them, so the numbers are talvore's bit for bit.

#include <cstdio>
#include <string>

#include "driver/phases.hpp"

namespace talvore::exports {

/// Reads the data file (opened read-only, as talvore opens it) and runs the
/// phases up to the end of the outer loop into `study`. The data check's
/// warnings go to `diagnostics` as talvore writes them. Input failures
/// (recordio::IoError) and rejected data (input::DataRejected) are thrown,
/// exactly as talvore meets them.
void solve_silently(const std::string& data_file, std::FILE* diagnostics, driver::SolvedStudy& study);

}  // namespace talvore::exports
