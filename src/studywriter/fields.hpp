#pragma once
// The 10-column fields of the data file, as the study writer fills them:
// every real with a decimal point, so that no implied decimals apply, and
// every value reading back exactly as the number it stands for.

#include <string>

namespace talvore::studywriter {

/// Columns of one field.
constexpr int kFieldWidth = 10;

/// `v` in at most 10 characters, with a decimal point, reading back as
/// exactly `v` (its shortest round-trip decimal form, fixed or with an
/// exponent). Throws StudyRefused naming `what` when no such text fits.
std::string exact_real(double v, const std::string& what);

/// `v` rounded to at most 6 decimals, as many as fit in `width` characters
/// (at most 10), with a decimal point; the text is the value the program will
/// read. For values the writer chooses itself (starting points), where
/// rounding is harmless. Throws StudyRefused naming `what` when not even the
/// integer part fits.
std::string rounded_real(double v, const std::string& what, int width = kFieldWidth);

/// `text` right-justified in a 10-column field; StudyRefused when it is wider.
std::string field(const std::string& text);

}  // namespace talvore::studywriter
