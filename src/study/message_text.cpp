/*
 * Formats values and texts for study messages; each helper returns a new string and keeps no
 * state.
 */
#include "study/message_text.hpp"

#include <charconv>

#include "recordio/printable.hpp"

namespace talvore::study {

std::string number_text(double value) {
  // -0.0 compares equal to 0.0, so this stores +0 and the sign never shows.
  if (value == 0.0) value = 0.0;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

std::string count_text(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string in_quotes(std::string_view text) {
  std::string shown(1, '"');
  shown += recordio::printable(text);
  shown += '"';
  return shown;
}

}  // namespace talvore::study
