#include "recordio/render.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "recordio/significant_digits.hpp"

namespace talvore::recordio {
namespace {

// Enough for the fixed form of the largest double with its fraction digits.
constexpr int kDigitsCapacity = 400;

void fill(char* out, int w, char c) { std::memset(out, c, static_cast<std::size_t>(w)); }

// Right-justifies `text` in w columns, or fills them with asterisks when it does not fit.
void write_padded(char* out, int w, std::string_view text) {
  int n = static_cast<int>(text.size());
  if (n > w) return fill(out, w, '*');
  fill(out, w - n, ' ');
  std::memcpy(out + (w - n), text.data(), text.size());
}

// Infinity and NaN: the long name, the short one, or asterisks.
void write_non_finite(char* out, int w, double value) {
  if (std::isnan(value)) return write_padded(out, w, "NaN");
  std::string_view long_name = value < 0 ? "-Infinity" : "Infinity";
  std::string_view short_name = value < 0 ? "-Inf" : "Inf";
  write_padded(out, w, static_cast<int>(long_name.size()) <= w ? long_name : short_name);
}

// The digit count an exponent or general field can take (the rest are asterisks).
constexpr int kMaxSignificant = decimal::kMaxDigits;

// Blanks in the first n columns of a field of w columns whose columns from n
// on are written afterwards. Fields are short: one 8-byte store covers n up
// to 8 when w >= 8 (what it writes past n is overwritten), two cover n up to 16.
inline void fill_blanks(char* out, int n, int w) {
  static constexpr char kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (w >= 8 && n <= 16) {
    std::memcpy(out, kBlanks, 8);
    if (n > 8) std::memcpy(out + n - 8, kBlanks, 8);
  } else {
    std::memset(out, ' ', static_cast<std::size_t>(n));
  }
}

// The 4-character exponent part: letter, sign and two digits up to |e| = 99,
// the sign and three digits beyond.
inline void write_exponent_part(char* out, int e, char letter) {
  const int magnitude = e < 0 ? -e : e;
  if (magnitude <= 99) {
    out[0] = letter;
    out[1] = e < 0 ? '-' : '+';
    decimal::write_digits(out + 2, static_cast<std::uint32_t>(magnitude), 2);
  } else {
    out[0] = e < 0 ? '-' : '+';
    decimal::write_digits(out + 1, static_cast<std::uint32_t>(magnitude), 3);
  }
}

// The field is built where it lands: the blanks first, then from its right
// end the 4-character exponent part, the d digits straight from the
// conversion, the point, a 0 where it fits and the sign.
void write_exponent_form(char* out, int w, int d, double value, char letter) {
  if (!std::isfinite(value)) return write_non_finite(out, w, value);
  const bool negative = value < 0;  // negative zero prints without a sign
  const int bare = d + 5 + (negative ? 1 : 0);
  if (d < 1 || d > kMaxSignificant || bare > w) return fill(out, w, '*');
  char* exponent = out + w - 4;
  char* digits = exponent - d;
  char* first = digits - 1 - (w > bare ? 1 : 0) - (negative ? 1 : 0);
  fill_blanks(out, static_cast<int>(first - out), w);
  int e = 0;
  if (value == 0) {
    std::memset(digits, '0', static_cast<std::size_t>(d));
  } else {
    e = decimal::significant_digits(std::fabs(value), d, digits);
  }
  write_exponent_part(exponent, e, letter);
  char* p = first;
  if (negative) *p++ = '-';
  if (w > bare) *p++ = '0';
  *p = '.';
}

// Fixed form; false (and nothing written) when the number does not fit in w columns.
bool write_fixed_form(char* out, int w, int d, double value) {
  char digits[kDigitsCapacity];
  auto result = std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::fixed, d);
  std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
  bool rounds_to_zero = text.find_first_not_of("0.") == std::string_view::npos;
  bool negative = std::signbit(value) && !rounds_to_zero;
  if (d == 0) {
    // to_chars writes no point without fraction digits
    digits[text.size()] = '.';
    text = std::string_view(digits, text.size() + 1);
  }
  bool zero_integer = text[0] == '0';
  int sign = negative ? 1 : 0;
  int needed = sign + static_cast<int>(text.size());
  if (zero_integer && needed > w) {  // the leading 0 is optional
    text.remove_prefix(1);
    --needed;
  }
  if (needed > w) return false;
  fill(out, w - needed, ' ');
  char* p = out + (w - needed);
  if (negative) *p++ = '-';
  std::memcpy(p, text.data(), text.size());
  return true;
}

// Gw.d in fixed form: d - e fraction digits in the first w - 4 columns, then 4 blanks;
// a number too wide for the narrower field fills all w columns with asterisks.
void write_general_fixed(char* out, int w, int fraction_digits, double value) {
  constexpr int kTrailing = 4;  // no exponent width is ever given: always 4 blanks
  if (!write_fixed_form(out, w - kTrailing, fraction_digits, value)) return fill(out, w, '*');
  fill(out + (w - kTrailing), kTrailing, ' ');
}

}  // namespace

void render_integer(char* out, int w, int value) {
  char buf[16];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  write_padded(out, w, std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)));
}

void render_exponent(char* out, int w, int d, double value) {
  write_exponent_form(out, w, d, value, 'D');
}

void render_fixed(char* out, int w, int d, double value) {
  if (!std::isfinite(value)) return write_non_finite(out, w, value);
  if (!write_fixed_form(out, w, d, value)) fill(out, w, '*');
}

void render_general(char* out, int w, int d, double value) {
  if (!std::isfinite(value)) return write_non_finite(out, w, value);
  if (value == 0) return write_general_fixed(out, w, d - 1, 0.0);
  if (d < 1 || d > kMaxSignificant) return fill(out, w, '*');
  char digits[kMaxSignificant];
  const int e = decimal::significant_digits(std::fabs(value), d, digits);  // e already carries a rounding to 10^e
  if (e >= 0 && e <= d) return write_general_fixed(out, w, d - e, value);
  write_exponent_form(out, w, d, value, 'E');
}

void render_text(char* out, int w, std::string_view value) {
  int length = static_cast<int>(value.size());
  if (w >= length) {
    fill(out, w - length, ' ');
    std::memcpy(out + (w - length), value.data(), value.size());
  } else {
    std::memcpy(out, value.data(), static_cast<std::size_t>(w));
  }
}

}  // namespace talvore::recordio
