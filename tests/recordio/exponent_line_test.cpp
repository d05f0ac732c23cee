// Lines of Dw.d fields against a reference built from the C library's printf
// (tests/support/printf_exponent_line.hpp): glibc's %.*E is exact with ties
// to even, so both must give the same bytes for every finite value.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "recordio/layout.hpp"
#include "recordio/render.hpp"
#include "recordio/write_statement.hpp"
#include "support/capture.hpp"
#include "support/printf_exponent_line.hpp"

namespace talvore::recordio {
namespace {

std::string reference_lines(int w, int d, int per_line, const std::vector<double>& values) {
  std::string out;
  char line[512];
  for (std::size_t i = 0; i < values.size(); i += static_cast<std::size_t>(per_line)) {
    const std::size_t n = std::min(values.size() - i, static_cast<std::size_t>(per_line));
    char* end = testing::printf_exponent_line(line, w, d, std::span<const double>(values.data() + i, n));
    out.append(line, end);
  }
  return out;
}

std::string reference_field(int w, int d, double v) {
  std::string field(static_cast<std::size_t>(w), '?');
  testing::printf_exponent_field(field.data(), w, d, v);
  return field;
}

std::string formatter_field(int w, int d, double v) {
  std::string field(static_cast<std::size_t>(w), '?');
  render_exponent(field.data(), w, d, v);
  return field;
}

// The values of the table: ties at the fourth significant digit (exact in
// binary, so printf's ties-to-even decides), their neighbours one unit in the
// last place away, carries into the exponent, three-digit exponents, the
// extremes of the format, zeros of both signs.
const std::vector<double> kTable = {
    12345.0, 12355.0, -12345.0, 0.15625, -0.15625, 9999.5, 9998.5, 1.0625, 2.5,  // ties
    std::nextafter(12345.0, 0.0), std::nextafter(12345.0, 1e9), std::nextafter(9999.5, 0.0),
    std::nextafter(9999.5, 1e9), std::nextafter(0.15625, 1.0),                          // beside them
    9.99996, 0.099996, 999.95, 99995.0, 1.0, 100.0, 0.1, 1e-5,                           // carries, powers of ten
    1e100, -1e-101, 1.5e-300, 9.9999e99, 9.99996e99, 1e300, DBL_MAX, -DBL_MAX, DBL_MIN,  // three-digit exponents
    4.9406564584124654e-324, 1e-320, -2.5e-310,                                          // subnormals
    0.0, -0.0, 1.5, -1.5, 3.141592653589793, -2.718281828459045, 6.02214076e23, 1.602176634e-19,
};

TEST(ExponentLine, FiveD16_4LinesMatchThePrintfReference) {
  static const Layout kVector{"(5D16.4)"};
  testing::CapturedUnit out;
  write(out.unit(), kVector, std::span<const double>(kTable));
  EXPECT_EQ(out.bytes(), reference_lines(16, 4, 5, kTable));
}

TEST(ExponentLine, ElevenD12_4LinesMatchThePrintfReference) {
  static const Layout kFactorRow{"(11D12.4)"};
  testing::CapturedUnit out;
  write(out.unit(), kFactorRow, std::span<const double>(kTable));
  EXPECT_EQ(out.bytes(), reference_lines(12, 4, 11, kTable));
}

// Statements long enough to cross the unit's 64 KiB buffer many times, so
// that fields meet its end at every offset (a repeated field then takes the
// road that makes room): the report's mix, mostly zeros of both signs with
// values of every magnitude between them, as one (5D16.4) statement and as
// (11D12.4) rows handed over one value at a time.
TEST(ExponentLine, StatementsAcrossTheBufferMatchThePrintfReference) {
  std::mt19937_64 gen(11);
  std::vector<double> values(60000);
  for (double& v : values) {
    const std::uint64_t pick = gen() % 10;
    if (pick < 7) {
      v = pick % 2 == 0 ? 0.0 : -0.0;
    } else {
      v = std::ldexp(static_cast<double>(gen() % (1u << 30)), static_cast<int>(gen() % 200) - 130);
      if (pick == 9) v = -v;
    }
  }
  static const Layout kVector{"(5D16.4)"};
  testing::CapturedUnit vector;
  write(vector.unit(), kVector, std::span<const double>(values));
  EXPECT_EQ(vector.bytes(), reference_lines(16, 4, 5, values));

  static const Layout kFactorRow{"(11D12.4)"};
  constexpr std::size_t kRow = 23;  // three lines per row: 11, 11 and 1 fields
  testing::CapturedUnit rows;
  std::string expected;
  for (std::size_t i = 0; i + kRow <= values.size(); i += kRow) {
    WriteStatement row(rows.unit(), kFactorRow);
    for (std::size_t j = i; j < i + kRow; ++j) row << values[j];
    row.end();
    expected += reference_lines(12, 4, 11, std::vector<double>(values.begin() + i, values.begin() + i + kRow));
  }
  EXPECT_EQ(rows.bytes(), expected);
}

// Every digit count the formatter converts fast (1 to 9) and beyond, on values
// built to hit exact ties: n / 2^k has a terminating decimal expansion, so many
// of them end in a 5 right after the last kept digit; and on random bit
// patterns over the whole range of finite doubles.
TEST(ExponentLine, FieldsMatchThePrintfReferenceForEveryDigitCount) {
  std::mt19937_64 gen(42);
  std::vector<double> values;
  for (int i = 0; i < 4000; ++i) {
    const double tie = std::ldexp(static_cast<double>(gen() % (1u << 24) + 1), -static_cast<int>(gen() % 40));
    values.push_back(tie);
    values.push_back(std::nextafter(tie, 0.0));
    values.push_back(std::nextafter(tie, INFINITY));
    values.push_back(static_cast<double>(gen() % 100000000000ull) * 5.0);  // integers ending in 0 or 5
  }
  for (int i = 0; i < 20000; ++i) {
    std::uint64_t bits = gen();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  for (int d = 1; d <= 12; ++d) {
    const int w = d + 8;
    for (double v : values) {
      ASSERT_EQ(formatter_field(w, d, v), reference_field(w, d, v)) << "D" << w << "." << d << " of " << v;
    }
  }
}

}  // namespace
}  // namespace talvore::recordio
