// The constants of the scaled-product conversion, each checked by exact
// integer arithmetic of the test's own (multiplication and comparison only;
// the table itself is built by division):
//   - every power of ten of the table is 10^p rounded to a 64-bit mantissa;
//   - floor_log10_pow2(b) is floor(b log10 2) for every binary exponent of a
//     finite double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "recordio/powers_of_ten.hpp"
#include "recordio/significant_digits.hpp"

namespace talvore::recordio::decimal {
namespace {

// A non-negative integer in 32-bit words, least significant first.
using Big = std::vector<std::uint32_t>;

Big big(std::uint64_t v) { return {static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)}; }

Big times(Big a, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& w : a) {
    const std::uint64_t x = std::uint64_t{w} * factor + carry;
    w = static_cast<std::uint32_t>(x);
    carry = x >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
  return a;
}

Big shifted(Big a, int bits) {  // a * 2^bits
  for (; bits >= 16; bits -= 16) a = times(a, 1u << 16);
  return times(a, 1u << bits);
}

Big power_of(std::uint32_t base, int exponent) {
  Big x = big(1);
  for (int i = 0; i < exponent; ++i) x = times(x, base);
  return x;
}

Big product(const Big& a, const Big& b) {
  Big out(a.size() + b.size() + 1, 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size() || carry != 0; ++j) {
      const std::uint64_t x = out[i + j] + carry + (j < b.size() ? std::uint64_t{a[i]} * b[j] : 0);
      out[i + j] = static_cast<std::uint32_t>(x);
      carry = x >> 32;
    }
  }
  return out;
}

int compare(Big a, Big b) {
  const std::size_t n = std::max(a.size(), b.size());
  a.resize(n, 0);
  b.resize(n, 0);
  for (std::size_t i = n; i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

Big difference(Big a, Big b) {  // |a - b|
  if (compare(a, b) < 0) std::swap(a, b);
  b.resize(a.size(), 0);
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t x = std::int64_t{a[i]} - b[i] - borrow;
    borrow = x < 0 ? 1 : 0;
    if (x < 0) x += std::int64_t{1} << 32;
    a[i] = static_cast<std::uint32_t>(x);
  }
  return a;
}

// 10^a against 2^b for exponents of either sign: both sides multiplied by
// 10^max(-a, 0) * 2^max(-b, 0) to stay integers.
int compare_ten_to_two(int a, int b) {
  const Big left = shifted(power_of(10, std::max(a, 0)), std::max(-b, 0));
  const Big right = shifted(power_of(10, std::max(-a, 0)), std::max(b, 0));
  return compare(left, right);
}

TEST(PowersOfTen, EveryEntryIsTheNearest64BitMantissa) {
  for (int p = kMinPower; p <= kMaxPower; ++p) {
    SCOPED_TRACE(p);
    const PowerOfTen& ten = power_of_ten(p);
    ASSERT_GE(ten.mantissa, std::uint64_t{1} << 63);
    // |c 2^beta - 10^p| <= 2^(beta-1), multiplied by 10^max(-p, 0) * 2^s with
    // s = max(1 - beta, 0) so that every side is an integer.
    const int beta = ten.exponent;
    const int s = std::max(1 - beta, 0);
    const Big tens = power_of(10, p < 0 ? -p : 0);
    const Big approximation = shifted(product(big(ten.mantissa), tens), beta + s);
    const Big exact = shifted(power_of(10, p > 0 ? p : 0), s);
    const Big tolerance = shifted(tens, beta - 1 + s);
    EXPECT_LE(compare(difference(approximation, exact), tolerance), 0);
  }
}

TEST(PowersOfTen, TheTableCoversEveryScaleTheConversionAsksFor) {
  // p = d - 1 - k for 1 <= d <= 9 and k = floor_log10_pow2(b) over the binary
  // exponents b of the normal doubles (subnormals go to std::to_chars).
  EXPECT_LE(kMinPower, 0 - floor_log10_pow2(1023));
  EXPECT_GE(kMaxPower, kMaxScaledDigits - 1 - floor_log10_pow2(-1022));
}

TEST(FloorLog10Pow2, IsExactForEveryBinaryExponentOfAFiniteDouble) {
  for (int b = -1074; b <= 1023; ++b) {
    const int k = floor_log10_pow2(b);
    ASSERT_LE(compare_ten_to_two(k, b), 0) << "10^" << k << " > 2^" << b;
    ASSERT_GT(compare_ten_to_two(k + 1, b), 0) << "10^" << k + 1 << " <= 2^" << b;
  }
}

}  // namespace
}  // namespace talvore::recordio::decimal
