#pragma once
// Data that the program cannot run with (too many intervals, a zero base
// power or discharge slope). The driver prints "talvore: error: <message>",
// then the location line when there is one, and ends with exit status 1.

#include <string>

namespace talvore::input {

struct DataRejected {
  std::string message;  ///< e.g. "base power is zero, unit 3, file caso1.dad"
  std::string where;    ///< e.g. "  at line 6, record 6: base power (pbase)", or empty
};

constexpr int kRejectedStatus = 1;

}  // namespace talvore::input
