#pragma once
// Data that the program cannot run with (too many intervals, a zero base
// power or discharge slope). The driver prints "talvore: error: <message>"
// and ends with exit status 1.

#include <string>

namespace talvore::input {

struct DataRejected {
  std::string message;  ///< e.g. "base power is zero, unit 3, file caso1.dad"
};

constexpr int kRejectedStatus = 1;

}  // namespace talvore::input
