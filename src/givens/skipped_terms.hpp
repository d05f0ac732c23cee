#pragma once
// Sums that skip the terms of structural zeros, and the rule that keeps them
// bit for bit equal to the sums over every term.
//
// A full loop accumulates v ← v − a_k·x_k (or v ← v + a_k·x_k) over every k in
// order; the sparse loop takes the same terms in the same order but skips the
// k where a_k is a structural zero, an exact +0. A skipped term (+0)·x_k is a
// zero (of x_k's sign) whenever x_k is finite; a denormal x_k, flushed to zero
// by the floating-point mode, gives a zero as well. An infinite or NaN x_k
// gives NaN, which the sparse loop would miss.
//
// When every skipped term is a zero, the full and the sparse running values
// are equal, or the full one is +0 where the sparse one is −0:
//   - v ∓ (±0) is v itself for every v that is not a zero (±Inf and NaN
//     included), and a zero for a zero; from +0 it stays +0, only −0 can turn
//     into +0 (−0 − (−0) = +0, −0 + (+0) = +0);
//   - a term both loops take, applied to equal values, gives equal values;
//     applied to the pair (+0, −0) it gives equal values (0 ∓ x = ∓x exactly
//     for x ≠ 0, +0 − (−0) = −0 − (−0) = +0, +0 + (+0) = −0 + (+0) = +0) or the
//     pair (+0, −0) again, never (−0, +0).
// So a sparse result that is not −0 is the full result. A sparse −0 leaves the
// sign open. A denormal result is the untouched first value (arithmetic
// results are flushed to zero), which the full loop would have flushed by its
// first skipped term when denormal operands count as zero.
//
// The rule: keep the sparse result when every skipped multiplier x_k is finite
// and the result is neither −0 nor denormal; otherwise compute that one sum
// again over every term. Both exceptions are rare, so the sums cost what the
// structure costs.

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

namespace talvore::givens {

// The tests below read the bits: with denormal operands read as zero, a
// comparison would take a denormal for a zero.
inline constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

/// True for +0 exactly (not −0, not a denormal).
inline bool is_plus_zero(double v) { return std::bit_cast<std::uint64_t>(v) == 0; }

/// True when a sum that skipped zero terms, all of them zeros, is the full sum:
/// the sum is neither −0 nor denormal.
inline bool sparse_sum_settled(double sum) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(sum);
  const std::uint64_t magnitude = bits & ~kSignBit;
  if (magnitude == 0) return bits == 0;  // +0 settled, −0 not
  return (magnitude >> 52) != 0;         // a zero exponent field with a nonzero fraction: denormal
}

/// True when every value is finite, so that (+0)·value is a zero.
inline bool all_finite(std::span<const double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

/// True when a zero divided by `divisor` is a zero: the divisor is neither
/// zero, denormal (counted as zero) nor NaN.
inline bool divides_zero_to_zero(double divisor) { return std::isnormal(divisor) || std::isinf(divisor); }

}  // namespace talvore::givens
