#include "recordio/significant_digits.hpp"

#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>

#include "recordio/powers_of_ten.hpp"

namespace talvore::recordio::decimal {
namespace {

using Wide = unsigned __int128;

constexpr std::uint32_t kPowersOfTenBelow2To32[] = {1,      10,      100,      1000,      10000,
                                                     100000, 1000000, 10000000, 100000000, 1000000000};
static_assert(sizeof kPowersOfTenBelow2To32 / sizeof kPowersOfTenBelow2To32[0] == kMaxScaledDigits + 1);

}  // namespace

// The scaled product, and why it is exact when it answers.
//
// A normal magnitude is v = m * 2^q with 2^52 <= m < 2^53; its leading bit is
// b = q + 52 (2^b <= v < 2^(b+1)). With k = floor(b log10 2),
// 10^k <= 2^b <= v < 2^(b+1) < 2 * 10^(k+1). With p = d - 1 - k the scaled
// value s = v * 10^p lies in [10^(d-1), 2 * 10^d), and
//   - if s < 10^d, then e = k + 1 and the digits are round(s);
//   - if s >= 10^d, then e = k + 2 and the digits are round(s / 10);
// in both cases a result of 10^d is a carry: 10^(d-1) with e one higher.
//
// The table gives 10^p = c * 2^beta * (1 + delta) with |delta| <= 2^-64
// (powers_of_ten.hpp). The product P = m * c is exact in 128 bits, below
// 2^117, and with shift = -(q + beta), s' = P * 2^-shift = s * (1 + delta):
//   |s' - s| = |delta| * s' / (1 + delta) <= s' * 2^-64 / (1 - 2^-64),
// in units of 2^-shift at most P / (2^64 - 1) < hi + 2, where hi = floor(P / 2^64)
// is the product's upper word (P < 2^117 keeps the rest below 1).
//
// Only hi is kept. In units of 2^-t, t = shift - 64, P lies in [hi, hi + 1)
// and s within (hi + 2) * 2^-64 < 1 unit of P, so s lies in (hi - 1, hi + 2).
// t is at least 20: P >= 2^115 and s < 2 * 10^9 < 2^31 give
// shift > 84. So hi holds the integer part of s' and at least 20 bits of
// its fraction, and every shift below is defined (t <= 53 as P < 2^117).
//
// Rounding s / unit (unit 1 or 10) to nearest is constant on any interval
// that holds no point (j + 1/2) * unit. Write hi = (kept * unit) * 2^t + r;
// of those points only (kept + 1/2) * unit, at r = half = unit * 2^(t-1),
// can lie within the interval (the others are at least 2^(t-1) - 2 units
// away). Hence r >= half + 1 rounds up and r + 2 <= half rounds down,
// exactly as s itself would; in between (every exact tie among them) the
// product does not answer. The same argument covers the choice of unit: when
// s' and s lie on either side of 10^d, both roads end in 10^(d-1) x 10^(k+2).
//
// Subnormal magnitudes (below 2^-1022, which the program's arithmetic flushes
// to zero anyway) are left to std::to_chars.
bool scaled_digits(double magnitude, int d, std::uint32_t& value, int& e) {
  if (d < 1 || d > kMaxScaledDigits) return false;
  constexpr int kFractionBits = 52;
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> kFractionBits);
  if (biased == 0) return false;  // subnormal
  const std::uint64_t m = (bits & ((std::uint64_t{1} << kFractionBits) - 1)) | (std::uint64_t{1} << kFractionBits);
  const int q = biased - 1075;
  const int k = floor_log10_pow2(q + kFractionBits);
  const PowerOfTen& ten = power_of_ten(d - 1 - k);
  const auto hi = static_cast<std::uint64_t>((Wide{m} * ten.mantissa) >> 64);
  const int t = -(q + ten.exponent) - 64;
  assert(t >= 20 && t <= 53);

  const std::uint64_t whole = hi >> t;
  const bool tenth = whole >= kPowersOfTenBelow2To32[d];  // s >= 10^d: round s / 10
  const std::uint64_t unit = tenth ? 10 : 1;
  std::uint64_t kept = tenth ? whole / 10 : whole;
  const std::uint64_t r = hi - ((kept * unit) << t);
  const std::uint64_t half = unit << (t - 1);
  if (r >= half + 1) {
    ++kept;
  } else if (r + 2 > half) {
    return false;  // too close to call, or a tie
  }
  int exponent = k + (tenth ? 2 : 1);
  if (kept == kPowersOfTenBelow2To32[d]) {  // carry: 9.99996 -> 0.1000 x 10^2
    kept = kPowersOfTenBelow2To32[d - 1];
    ++exponent;
  }
  value = static_cast<std::uint32_t>(kept);
  e = exponent;
  return true;
}

int printed_digits(double magnitude, int d, char* digits) {
  // scientific with d-1 fraction digits: "D.DDDDe+XX" ("De+XX" for one digit)
  char buf[kMaxDigits + 16];
  const char* end = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, d - 1).ptr;
  digits[0] = buf[0];
  const char* p = buf + 1;
  if (d > 1) {
    std::memcpy(digits + 1, buf + 2, static_cast<std::size_t>(d - 1));
    p = buf + 1 + d;
  }
  // p is at 'e', then the sign and at least two digits
  int e10 = 0;
  for (const char* x = p + 2; x < end; ++x) e10 = e10 * 10 + (*x - '0');
  return (p[1] == '-' ? -e10 : e10) + 1;
}

int significant_digits(double magnitude, int d, char* digits) {
  std::uint32_t value;
  int e;
  if (scaled_digits(magnitude, d, value, e)) {
    write_digits(digits, value, d);
    return e;
  }
  return printed_digits(magnitude, d, digits);
}

}  // namespace talvore::recordio::decimal
