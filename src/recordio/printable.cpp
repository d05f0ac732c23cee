/*
 * Escapes bytes for diagnostics and finds control bytes in text shown as it is. All three checks
 * share is_control, so printable() and holds_control_byte() agree on what lies below 0x20 or is
 * DEL; printable() also escapes every byte from 0x80 on.
 */
#include "recordio/printable.hpp"

namespace talvore::recordio {
namespace {

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_control(byte) || byte >= 0x80) {
      shown += "\\x";
      // Each escaped byte becomes two hex digits, high nibble first: 0x1B gives "\x1b", because
      // 0x1B >> 4 is 1 and 0x1B & 0x0F is 11, which picks 'b'.
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0x0F];
    } else {
      shown += c;
    }
  }
  return shown;
}

std::size_t first_terminal_control(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != '\t' && is_control(static_cast<unsigned char>(text[i]))) return i;
  return std::string_view::npos;
}

bool holds_control_byte(std::string_view bytes) {
  for (char c : bytes)
    if (is_control(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string unknown_option(std::string_view option) { return "unknown option " + printable(option); }

}  // namespace talvore::recordio
