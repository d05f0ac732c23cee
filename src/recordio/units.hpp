#pragma once
// Unit numbers, as they appear in diagnostics.

namespace talvore::recordio::unit {
constexpr int console_out = -1;
constexpr int console_in = -4;
constexpr int data_file = 3;
constexpr int report = 4;
}  // namespace talvore::recordio::unit
