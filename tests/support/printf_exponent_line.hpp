#pragma once
// A reference for lines of Dw.d fields, built from the C library's printf:
// %.*E gives the d significant digits of the exact binary value (ties to
// even) and the exponent of the form d.ddd x 10^k; the field is that number
// reshaped into 0.dddd x 10^(k+1) with the formatter's rules (exponent letter D
// up to |e| = 99, no letter with three exponent digits, a leading 0 where it
// fits, zero without a sign, asterisks when the bare number does not fit).
//
// The tests check that the formatter writes the same bytes as this reference;
// the benchmarks time both. Finite values only.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace talvore::testing {

/// One Dw.d field (d >= 1) in exactly w columns at `out` (with `letter` E, the
/// exponent form of Gw.d).
inline void printf_exponent_field(char* out, int w, int d, double value, char letter = 'D') {
  char number[64];
  std::snprintf(number, sizeof number, "%.*E", d - 1, std::fabs(value));
  const char* e_at = std::strchr(number, 'E');
  const int e = value == 0 ? 0 : std::atoi(e_at + 1) + 1;
  const bool negative = value < 0;
  const int bare = d + 5 + (negative ? 1 : 0);
  if (bare > w) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  char field[80];
  int n = 0;
  if (negative) field[n++] = '-';
  if (w > bare) field[n++] = '0';
  field[n++] = '.';
  for (const char* p = number; p != e_at; ++p)
    if (*p != '.') field[n++] = *p;
  const int magnitude = std::abs(e);
  if (magnitude <= 99) field[n++] = letter;
  field[n++] = e < 0 ? '-' : '+';
  if (magnitude > 99) field[n++] = static_cast<char>('0' + magnitude / 100);
  field[n++] = static_cast<char>('0' + magnitude / 10 % 10);
  field[n++] = static_cast<char>('0' + magnitude % 10);
  std::memset(out, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(out + (w - n), field, static_cast<std::size_t>(n));
}

/// One line of Dw.d fields, one per value, with its CR LF; returns the end of the bytes written.
inline char* printf_exponent_line(char* out, int w, int d, std::span<const double> values) {
  for (double v : values) {
    printf_exponent_field(out, w, d, v);
    out += w;
  }
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace talvore::testing
