#pragma once
// Powers of ten as 64-bit binary floating-point numbers, for the scaled
// conversion of significant_digits.cpp:
//
//   10^p ~ mantissa * 2^exponent,  2^63 <= mantissa < 2^64,
//
// the mantissa rounded to nearest, so |mantissa * 2^exponent - 10^p| <= 2^(exponent-1)
// and the relative error is at most 2^-64 (none for 0 <= p <= 27, where
// 10^p = 5^p * 2^p and 5^p has at most 63 bits).
//
// The table is computed when the program is compiled, with exact big-integer
// arithmetic: 10^p itself for p >= 0, and floor(2^M / 10^|p|) for p < 0,
// both rounded to their leading 64 bits. Nothing here is typed in by hand.

#include <array>
#include <bit>
#include <cstdint>

namespace talvore::recordio::decimal {

struct PowerOfTen {
  std::uint64_t mantissa;  ///< in [2^63, 2^64)
  int exponent;            ///< binary exponent: 10^p ~ mantissa * 2^exponent
};

/// The powers the table holds: every p that a conversion of a normal
/// double to at most 9 significant digits asks for (significant_digits.cpp):
/// p = d - 1 - k with 1 <= d <= 9 and k = floor(b log10 2) for the binary
/// exponents b of normal doubles, from floor(-1022 log10 2) = -308 to
/// floor(1023 log10 2) = 307.
inline constexpr int kMinPower = -307;
inline constexpr int kMaxPower = 316;

namespace detail {

// An unsigned integer in 32-bit words, least significant first; large enough
// for 10^316 (1050 bits) and for 2^kReciprocalBits.
struct BigNumber {
  static constexpr int kWords = 48;
  std::array<std::uint32_t, kWords> word{};

  constexpr void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& w : word) {
      const std::uint64_t product = std::uint64_t{w} * factor + carry;
      w = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }
  constexpr void divide(std::uint32_t divisor) {  // floor division
    std::uint64_t remainder = 0;
    for (int i = kWords - 1; i >= 0; --i) {
      const std::uint64_t current = (remainder << 32) | word[static_cast<std::size_t>(i)];
      word[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
  }
  constexpr bool bit(int i) const {
    return ((word[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u) != 0;
  }
  constexpr int bit_length() const {
    for (int i = kWords - 1; i >= 0; --i) {
      const std::uint32_t w = word[static_cast<std::size_t>(i)];
      if (w != 0) return i * 32 + std::bit_width(w);
    }
    return 0;
  }
};

// The number rounded to its leading 64 bits, half up: mantissa * 2^exponent.
// A true tie cannot occur (neither 10^p nor 2^M / 10^|p| has a binary
// expansion that ends right after the 65th bit), and the half-up rounding of
// floor(2^M / 10^|p|) equals that of the exact quotient: adding a fraction
// below 1 to an integer never crosses the next multiple of 2^low.
constexpr PowerOfTen leading_bits(const BigNumber& n, int scale) {
  const int length = n.bit_length();
  if (length <= 64) {  // exact: shift left
    std::uint64_t m = 0;
    for (int i = length - 1; i >= 0; --i) m = (m << 1) | (n.bit(i) ? 1u : 0u);
    return {m << (64 - length), length - 64 + scale};
  }
  const int low = length - 64;
  std::uint64_t m = 0;
  for (int i = length - 1; i >= low; --i) m = (m << 1) | (n.bit(i) ? 1u : 0u);
  if (n.bit(low - 1)) {
    if (m == ~std::uint64_t{0}) return {std::uint64_t{1} << 63, low + 1 + scale};
    ++m;
  }
  return {m, low + scale};
}

// 2^kReciprocalBits / 10^307 still has more than 300 bits.
inline constexpr int kReciprocalBits = 1400;

constexpr std::array<PowerOfTen, kMaxPower - kMinPower + 1> make_table() {
  std::array<PowerOfTen, kMaxPower - kMinPower + 1> table{};
  BigNumber power;  // 10^p, p = 0, 1, ...
  power.word[0] = 1;
  for (int p = 0; p <= kMaxPower; ++p) {
    table[static_cast<std::size_t>(p - kMinPower)] = leading_bits(power, 0);
    power.multiply(10);
  }
  BigNumber reciprocal;  // floor(2^kReciprocalBits / 10^j), j = 1, 2, ...
  reciprocal.word[kReciprocalBits / 32] = std::uint32_t{1} << (kReciprocalBits % 32);
  for (int j = 1; j <= -kMinPower; ++j) {
    reciprocal.divide(10);
    table[static_cast<std::size_t>(-j - kMinPower)] = leading_bits(reciprocal, -kReciprocalBits);
  }
  return table;
}

}  // namespace detail

inline constexpr std::array<PowerOfTen, kMaxPower - kMinPower + 1> kPowersOfTen = detail::make_table();

/// 10^p for kMinPower <= p <= kMaxPower.
constexpr const PowerOfTen& power_of_ten(int p) { return kPowersOfTen[static_cast<std::size_t>(p - kMinPower)]; }

static_assert(power_of_ten(0).mantissa == std::uint64_t{1} << 63 && power_of_ten(0).exponent == -63);
static_assert(power_of_ten(1).mantissa == std::uint64_t{10} << 60 && power_of_ten(1).exponent == -60);
static_assert(power_of_ten(-1).mantissa == 0xCCCCCCCCCCCCCCCDu && power_of_ten(-1).exponent == -67);

}  // namespace talvore::recordio::decimal
