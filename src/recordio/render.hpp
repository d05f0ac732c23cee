#pragma once
// Renderings of one value into exactly w columns at `out`.
//
// Reals start from the exact decimal expansion of the binary value, rounded
// to the digits the item asks for, ties to even: D and G digits from the
// scaled product of significant_digits.hpp or std::to_chars, F digits from
// std::to_chars, all exact.
// A value that does not fit gets w asterisks; infinities and NaN print as
// "Infinity", "-Infinity", "NaN" (or "Inf", "-Inf" where those do not fit).

#include <string_view>

namespace talvore::recordio {

void render_integer(char* out, int w, int value);               ///< Iw
void render_exponent(char* out, int w, int d, double value);    ///< Dw.d
void render_fixed(char* out, int w, int d, double value);       ///< Fw.d
void render_general(char* out, int w, int d, double value);     ///< Gw.d
void render_text(char* out, int w, std::string_view value);     ///< Aw (w > 0)

}  // namespace talvore::recordio
