#pragma once
// A run refused before it starts: a typed name or a file the program will
// not use (a name with control characters or too long for the system, a data
// file or report that is not a regular file, a report that is the data file
// itself, a report another run is writing). Nothing has been written when it
// is raised. The driver prints "talvore: error: <message>" and ends with
// status 1, as for rejected data.

#include <string>

namespace talvore::recordio {

struct Refusal {
  std::string message;  ///< the name, the reason and what to do; more lines separated by '\n'
};

constexpr int kRefusedStatus = 1;

/// What every program tells the user who wants a file it will not replace
/// replaced anyway (talvore-export's exports, talvore-study's data file).
constexpr const char* kGiveForce = "give --force to replace it";

}  // namespace talvore::recordio
