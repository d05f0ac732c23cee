#include "recordio/render.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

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

// |value| as 0.d1d2...dd x 10^e, d significant digits (d >= 1); zero gives all 0 and e = 0.
struct Significand {
  char digits[kDigitsCapacity];
  int exponent;
};

void significand(double magnitude, int d, Significand& out) {
  if (magnitude == 0) {
    std::memset(out.digits, '0', static_cast<std::size_t>(d));
    out.exponent = 0;
    return;
  }
  char buf[kDigitsCapacity];
  // scientific with d-1 fraction digits: "D.DDDDe+XX"
  auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, d - 1);
  const char* p = buf;
  int n = 0;
  for (; *p != 'e'; ++p)
    if (*p != '.') out.digits[n++] = *p;
  int e10 = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), result.ptr, e10);
  out.exponent = e10 + 1;
}

void write_exponent_form(char* out, int w, int d, double value, char letter) {
  if (!std::isfinite(value)) return write_non_finite(out, w, value);
  if (d < 1) return fill(out, w, '*');
  bool negative = std::signbit(value) && value != 0;
  Significand s;
  significand(std::fabs(value), d, s);
  char field[kDigitsCapacity + 16];
  int n = 0;
  int bare = d + 5 + (negative ? 1 : 0);
  if (bare > w) return fill(out, w, '*');
  if (negative) field[n++] = '-';
  if (w >= bare + 1) field[n++] = '0';
  field[n++] = '.';
  std::memcpy(field + n, s.digits, static_cast<std::size_t>(d));
  n += d;
  int e = s.exponent;
  int magnitude = e < 0 ? -e : e;
  if (magnitude <= 99) {
    field[n++] = letter;
    field[n++] = e < 0 ? '-' : '+';
  } else {
    field[n++] = e < 0 ? '-' : '+';
    field[n++] = static_cast<char>('0' + magnitude / 100);
  }
  field[n++] = static_cast<char>('0' + magnitude / 10 % 10);
  field[n++] = static_cast<char>('0' + magnitude % 10);
  write_padded(out, w, std::string_view(field, static_cast<std::size_t>(n)));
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
  Significand s;
  significand(std::fabs(value), d, s);  // its exponent already carries a rounding to 10^e
  int e = s.exponent;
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
