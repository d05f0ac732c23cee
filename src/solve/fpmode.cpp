/*
 * Sets the SSE control register's flush-to-zero and denormals-are-zero bits, keeping its other
 * bits; without SSE2 it does nothing.
 */
#include "solve/fpmode.hpp"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace talvore::solve {

void flush_denormals_to_zero() {
#if defined(__SSE2__)
  constexpr unsigned kFlushToZero = 0x8000;      // MXCSR bit 15
  constexpr unsigned kDenormalsAreZero = 0x0040;  // MXCSR bit 6
  _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero);
#endif
}

}  // namespace talvore::solve
