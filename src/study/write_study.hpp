#pragma once
// A study file (NAME.toml) written from a SystemStudy, so that read_study()
// reads it back to the same record bit for bit: every number as the
// shortest decimal that reads back as it, a per-interval vector as one
// number when every interval holds the same bits, the durations as
// `intervals` with `duration` when they are all equal, the loss formula in
// MW (no base), the downstream plants by name. Comments name the units and
// whatever the caller puts at the top (talvore-study --toml names the data
// file it came from).
//
//   const std::string text = study_file_text(s, {{"From caso1.dad"}, "Hm3"});
//   assert(identical(read_study_text(text, "caso1.toml"), s));

#include <string>
#include <string_view>
#include <vector>

#include "study/system_study.hpp"

namespace talvore::study {

/// What a study file cannot say, found in the record before any text is
/// made: a value that is not finite, a title or name that is not UTF-8 or
/// holds a control character, a name that is empty or used twice, a vector
/// or a matrix of the wrong size, a link or a setting the reader would refuse.
struct UnwritableStudy {
  std::string message;  ///< e.g. "thermal[2].min: nan is not a finite number"
};

/// What goes around the values.
struct StudyFileNotes {
  std::vector<std::string> header;  ///< comment lines at the top of the file, without their "# "
  std::string volume_unit = "vol";  ///< the unit of volume the comments name
};

/// The study file's text of `s`. Throws UnwritableStudy.
std::string study_file_text(const SystemStudy& s, const StudyFileNotes& notes);

/// The shortest decimal that reads back as the finite `value`, written as a
/// TOML float (with a point or an exponent): "150.0", "0.1", "1e-05", "-0.0".
std::string float_text(double value);

/// Whether `a` and `b` hold the same study, every number bit for bit (their
/// file names aside).
bool identical(const SystemStudy& a, const SystemStudy& b);

/// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates,
/// nothing beyond U+10FFFF), as every text of a study file must be.
bool valid_utf8(std::string_view text);

}  // namespace talvore::study
