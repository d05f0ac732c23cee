#pragma once
// Values and texts of a study as its errors and warnings show them.

#include <cstddef>
#include <string>
#include <string_view>

namespace talvore::study {

/// A value for a message: six significant digits, as short as they allow
/// ("1500", "0.00184", "1e-05"); -0 shows as 0.
std::string number_text(double value);

/// "1 value", "3 values".
std::string count_text(std::size_t count, const char* one, const char* many);

/// A text of the file (a name, a CSV cell) as a message shows it: made
/// printable and put in double quotes.
std::string in_quotes(std::string_view text);

}  // namespace talvore::study
