/*
 * Turns doubles into locale-free text with std::to_chars, either the shortest round-trip form or a
 * given count of significant digits, with its own words for values that are not finite.
 */
#include "export/number_text.hpp"

#include <charconv>
#include <cmath>

namespace talvore::exports {
namespace {

std::string not_finite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

}  // namespace

std::string shortest(double value) {
  if (!std::isfinite(value)) return "";
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

std::string rounded(double value, int significant) {
  // Checked first, because to_chars would write "inf" or "nan" rather than these words.
  if (!std::isfinite(value)) return not_finite(value);
  char text[40];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, significant);
  return std::string(text, end);
}

}  // namespace talvore::exports
