/*
 * Checks whether bytes are well-formed UTF-8 and converts texts for UTF-8 and plain-ASCII outputs.
 * is_utf8 walks the text one sequence at a time with sequence_length and rejects it at the first
 * invalid one. as_utf8 keeps valid UTF-8 unchanged and otherwise reads each byte as Latin-1.
 * as_ascii always runs as_utf8 first, so it only ever walks valid UTF-8, and then folds each
 * character to one ASCII byte.
 */
#include "export/text_encoding.hpp"

#include "recordio/printable.hpp"

namespace talvore::exports {
namespace {

// Length of the UTF-8 sequence at `at`, or 0 when it is not a valid one
// (overlong forms, surrogates and code points beyond U+10FFFF are invalid).
std::size_t sequence_length(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // Continuation bytes lie in 0x80 to 0xBF; some leads narrow the second byte. 0xE0 needs 0xA0 or
  // more (no overlong 3-byte forms), 0xED at most 0x9F (no surrogates), 0xF0 needs 0x90 or more
  // (no overlong 4-byte forms), and 0xF4 at most 0x8F (nothing past U+10FFFF).
  unsigned min_second = 0x80, max_second = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) min_second = 0xA0;
    if (lead == 0xED) max_second = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) min_second = 0x90;
    if (lead == 0xF4) max_second = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (at + length > s.size()) return 0;
  if (byte(at + 1) < min_second || byte(at + 1) > max_second) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

bool is_utf8(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t length = sequence_length(s, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string name_as_utf8(std::string_view bytes) {
  return is_utf8(bytes) ? std::string(bytes) : recordio::printable(bytes);
}

std::string as_utf8(std::string_view bytes) {
  if (is_utf8(bytes)) return std::string(bytes);
  std::string out;
  // Each input byte becomes at most two output bytes.
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      out += c;
    } else {
      // Example: 0xE7 becomes 0xC3 0xA7; bytes 0x80 to 0xFF always give a lead of 0xC2 or 0xC3.
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string as_ascii(std::string_view bytes) {
  // U+00C0 to U+00FF without their accents, one letter each.
  static constexpr std::string_view kLatin1Letters =
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  // The text is valid UTF-8 from here on, so the length read from a lead byte is that of a whole
  // sequence.
  const std::string utf8 = as_utf8(bytes);
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
      // A tab becomes a blank; other control bytes and DEL become '?'.
      out += lead == '\t' ? ' ' : (lead < 0x20 || lead == 0x7F) ? '?' : static_cast<char>(lead);
      ++at;
      continue;
    }
    // A 3- or 4-byte character becomes a single '?'.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length == 2 && at + 1 < utf8.size()) {
      const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[at + 1]) & 0x3Fu);
      // Code points 0xC0 to 0xFF index the table from 0, e.g. 0xE7 gives index 0x27; U+00A0
      // (no-break space) becomes a blank, and the rest of 0x80 to 0xBF becomes '?'.
      out += code >= 0xC0 ? kLatin1Letters[code - 0xC0] : code == 0xA0 ? ' ' : '?';
    } else {
      out += '?';
    }
    at += length;
  }
  return out;
}

}  // namespace talvore::exports
