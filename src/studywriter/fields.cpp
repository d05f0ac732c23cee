#include "studywriter/fields.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "studywriter/description.hpp"

namespace talvore::studywriter {
namespace {

// A decimal point for the reader: "12" becomes "12.0", "1e-12" becomes "1.E-12".
std::string with_point(std::string text) {
  const auto e = text.find('e');
  std::string mantissa = text.substr(0, e);
  std::string exponent;
  if (e != std::string::npos) exponent.append(1, 'E').append(text, e + 1);
  if (mantissa.find('.') == std::string::npos) mantissa += exponent.empty() ? ".0" : ".";
  return mantissa + exponent;
}

// The shortest text in this format that reads back as v; one too long for
// any field when it does not even fit the buffer (fixed form of 1e100).
std::string shortest(double v, std::chars_format format) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, format);
  if (ec != std::errc()) return std::string(sizeof buffer, '9');
  return with_point(std::string(buffer, end));
}

}  // namespace

std::string exact_real(double v, const std::string& what) {
  if (!std::isfinite(v)) throw StudyRefused(what + " is not a finite number");
  if (v == 0.0) return "0.0";  // also -0.0: the reader gives +0 for both
  std::string fixed = shortest(v, std::chars_format::fixed);
  if (static_cast<int>(fixed.size()) <= kFieldWidth) return fixed;
  std::string scientific = shortest(v, std::chars_format::scientific);
  if (static_cast<int>(scientific.size()) <= kFieldWidth) return scientific;
  throw StudyRefused(what + " = " + shortest(v, std::chars_format::general) +
                     " cannot be written exactly in a 10-column field; round it");
}

std::string rounded_real(double v, const std::string& what, int width) {
  if (!std::isfinite(v)) throw StudyRefused(what + " is not a finite number");
  for (int decimals = 6; decimals >= 1; --decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    std::string text = buffer;
    // Trailing zeros say nothing; keep one digit after the point.
    while (text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    if (text == "-0.0") text = "0.0";
    if (static_cast<int>(text.size()) <= width) return text;
  }
  throw StudyRefused(what + " = " + std::to_string(v) + " does not fit a " + std::to_string(width) + "-column field");
}

std::string field(const std::string& text) {
  // A wider text would run into the next field and shift every later one.
  if (text.size() > static_cast<std::size_t>(kFieldWidth))
    throw StudyRefused("the value " + text + " does not fit its 10-column field");
  return std::string(kFieldWidth - text.size(), ' ') + text;
}

}  // namespace talvore::studywriter
