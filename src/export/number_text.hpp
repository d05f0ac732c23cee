#pragma once
// Numbers as text for the exports, locale-free ('.' decimal point).

#include <string>

namespace talvore::exports {

/// The shortest decimal that reads back to the same double (std::to_chars);
/// empty for NaN and infinities, which no spreadsheet reads as a number.
std::string shortest(double value);

/// `significant` significant digits in the style of printf's %g (trailing
/// zeros dropped): for text a person reads. "NaN", "Infinity" and
/// "-Infinity" for the values that are not finite.
std::string rounded(double value, int significant = 6);

}  // namespace talvore::exports
