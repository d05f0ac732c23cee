#pragma once
// A study file that cannot be read: its syntax, a key that is missing,
// unknown, of the wrong type or the wrong length, a value the model cannot
// take, a CSV file it names. The reader stops at the first such problem and
// throws this; the driver prints "talvore: error: <message()>" and ends with
// status 1, having written nothing.

#include <string>

namespace talvore::study {

struct StudyError {
  std::string file;     ///< the file at fault as named: the study, or a CSV file beside it
  int line = 0;         ///< 1-based line in `file`; 0 when no line applies (a missing table of the study)
  std::string key;      ///< the key's path, e.g. "hydro[2].reservoir.min" (1-based); empty for a syntax error
  std::string problem;  ///< what is wrong, with any text of the file already made printable

  /// "FILE, line L: KEY: problem", leaving out ", line L" and "KEY: " when
  /// there is none; the file name made printable.
  std::string message() const;
};

constexpr int kStudyErrorStatus = 1;

}  // namespace talvore::study
