#pragma once
// The d significant digits of a double: |v| = 0.d1d2...dd x 10^e, d1 != 0,
// taken from the exact decimal expansion of the binary value and rounded to
// d digits to nearest, ties to even. A rounding that carries (9.99996 to four
// digits) gives 1000 with e one higher.
//
// Two ways lead there. The scaled product (up to 9 digits) multiplies the
// binary significand by a 64-bit power of ten and rounds the product in
// integer arithmetic; it answers only when its error bound keeps the product
// clear of every rounding boundary. Otherwise, and for more digits,
// std::to_chars decides; it is exact as well, only slower.

#include <array>
#include <cstdint>
#include <cstring>

namespace talvore::recordio::decimal {

/// The scaled product's reach: d <= 9 keeps the scaled value below 2^31, so
/// that the product's upper word still holds 20 bits of its fraction.
inline constexpr int kMaxScaledDigits = 9;
/// The most digits significant_digits gives (std::to_chars into a stack buffer).
inline constexpr int kMaxDigits = 392;

/// Writes the d significant digits (1 <= d <= kMaxDigits) of `magnitude`
/// (finite, > 0) as characters at `digits` and returns e; std::to_chars
/// handles what the scaled product cannot.
int significant_digits(double magnitude, int d, char* digits);

/// The scaled product alone: for 1 <= d <= kMaxScaledDigits and a finite
/// normal magnitude > 0, sets `value` (in [10^(d-1), 10^d)) and `e` and
/// returns true; returns false, touching nothing, when the product lies within
/// its error bound of a rounding boundary (every exact tie among them), for a
/// subnormal magnitude and for other d.
bool scaled_digits(double magnitude, int d, std::uint32_t& value, int& e);

/// std::to_chars alone (the reference the scaled product is tested against).
int printed_digits(double magnitude, int d, char* digits);

/// "00", "01", ..., "99": two digits per look-up.
inline constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

/// The `count` decimal digits of `value` (leading zeros included) at `out`.
inline void write_digits(char* out, std::uint32_t value, int count) {
  while (count >= 2) {
    count -= 2;
    std::memcpy(out + count, &kDigitPairs[2 * (value % 100)], 2);
    value /= 100;
  }
  if (count == 1) out[0] = static_cast<char>('0' + value % 10);
}

/// floor(log10(2^b)) for -1074 <= b <= 1023 (the binary exponents of finite doubles).
constexpr int floor_log10_pow2(int b) { return (b * 78913) >> 18; }

}  // namespace talvore::recordio::decimal
