// The reader converts a field to its nearest double whatever the
// floating-point mode: the program runs with denormal results flushed to
// zero, and a denormal nearest value must still come out of the conversion
// as that denormal (the computations then take it as zero).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "recordio/input_unit.hpp"
#include "recordio/layout.hpp"
#include "recordio/read_statement.hpp"
#include "solve/fpmode.hpp"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace talvore {
namespace {

double read_one(const std::string& record) {
  static const recordio::Layout kReals{"(8D10.4)"};
  std::FILE* f = fmemopen(const_cast<char*>(record.data()), record.size(), "rb");
  recordio::InputUnit unit(3, "teste.dad", f, true);
  double v = 0;
  recordio::read(unit, kReals, v);
  return v;
}

TEST(ReaderMode, DenormalFieldsReadAsTheirNearestDoubleInTheProgramsMode) {
#if defined(__SSE2__)
  const unsigned saved = _mm_getcsr();
  solve::flush_denormals_to_zero();
  // Nearest doubles of the decimals, from their bit patterns: 1e-320 lies
  // between 2024 and 2025 times the smallest denormal 2^-1074 (4.94e-324) and
  // is nearer to 2024; -1e-310 is -20240225330731 times it, rounded.
  const double small = read_one("   1.E-320\n");
  const double negative = read_one("  -1.0-310\n");
  _mm_setcsr(saved);
  std::uint64_t bits = 0;
  std::memcpy(&bits, &small, sizeof bits);
  EXPECT_EQ(bits, 2024u);
  std::memcpy(&bits, &negative, sizeof bits);
  EXPECT_EQ(bits, (std::uint64_t{1} << 63) | 20240225330731u);
#else
  GTEST_SKIP() << "no SSE floating-point mode here";
#endif
}

}  // namespace
}  // namespace talvore
