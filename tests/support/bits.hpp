#pragma once
// Bit-for-bit comparison of results, and a guard that runs a block under the
// floating-point mode of the program (denormals flushed to zero).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace talvore::testing {

/// The same 64 bits, or both NaN: the payload of a NaN is not part of what
/// the two computations promise (their NaNs come from the same operations
/// but the compiler may order the operands of a commutative one either way).
inline bool same_bits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  std::uint64_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

/// Empty when a(1..count) and b(1..count) agree bit for bit; else the first
/// place where they differ, with both values in full.
template <class A, class B>
std::string first_difference(const std::string& name, A a, B b, int count) {
  for (int i = 1; i <= count; ++i) {
    const double x = a(i), y = b(i);
    if (same_bits(x, y)) continue;
    char line[160];
    std::snprintf(line, sizeof line, "%s(%d): %.17g against %.17g", name.c_str(), i, x, y);
    return line;
  }
  return "";
}

/// While it lives, the SSE unit flushes denormal results to zero and reads
/// denormal operands as zero, as the program runs.
class FlushDenormals {
 public:
#if defined(__SSE2__)
  FlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8000u | 0x0040u); }
  ~FlushDenormals() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#endif
};

}  // namespace talvore::testing
