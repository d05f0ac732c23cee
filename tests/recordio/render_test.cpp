// Renderings of single values, byte for byte. Expected fields follow the
// rendering rules by hand: exact decimal value, round half to even.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "recordio/layout.hpp"
#include "recordio/render.hpp"

namespace talvore::recordio {
namespace {

struct RealCase {
  char kind;  // D, F or G
  int w, d;
  double value;
  const char* expected;
};

std::string render(const RealCase& c) {
  std::string out(static_cast<std::size_t>(c.w), '?');
  switch (c.kind) {
    case 'D': render_exponent(out.data(), c.w, c.d, c.value); break;
    case 'F': render_fixed(out.data(), c.w, c.d, c.value); break;
    case 'G': render_general(out.data(), c.w, c.d, c.value); break;
  }
  return out;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

const RealCase kRealCases[] = {
    // exponent form
    {'D', 10, 4, 1.5, "0.1500D+01"},
    {'D', 10, 4, -1.5, "-.1500D+01"},
    {'D', 12, 5, -2.5e-7, "-0.25000D-06"},
    {'D', 16, 4, 100, "      0.1000D+03"},
    {'D', 10, 3, 1, " 0.100D+01"},
    {'D', 8, 1, 100, " 0.1D+03"},
    {'D', 10, 4, 0.0, "0.0000D+00"},
    {'D', 10, 4, -0.0, "0.0000D+00"},        // negative zero has no sign
    {'D', 10, 4, -1e-101, "-.1000-100"},     // three-digit exponent: no letter
    {'D', 16, 4, 1e300, "      0.1000+301"},
    {'D', 16, 4, 1e-320, "      0.1000-319"},  // a denormal read from a data file
    {'D', 16, 4, 12345.0, "      0.1234D+05"},   // tie to even
    {'D', 16, 4, 12355.0, "      0.1236D+05"},   // tie to even, upwards
    {'D', 12, 5, 9.999996, " 0.10000D+02"},      // carry into the exponent
    {'D', 12, 5, 0.125, " 0.12500D+00"},
    {'D', 9, 4, -1.5, "*********"},              // bare number needs 10 columns
    {'D', 10, 4, 5e-324, "0.4941-323"},
    // fixed form
    {'F', 6, 2, 0.125, "  0.12"},   // tie to even
    {'F', 6, 2, 0.375, "  0.38"},
    {'F', 4, 2, 0.5, "0.50"},
    {'F', 3, 2, 0.5, ".50"},        // the leading 0 only where it fits
    {'F', 4, 2, -0.5, "-.50"},
    {'F', 5, 2, -0.5, "-0.50"},
    {'F', 5, 2, -0.001, " 0.00"},   // rounds to zero: no sign
    {'F', 5, 2, 123.456, "*****"},
    {'F', 6, 0, 42.5, "   42."},    // tie to even
    // general form
    {'G', 10, 4, 0.5, "0.5000    "},
    {'G', 10, 4, -0.5, "-.5000    "},
    {'G', 10, 4, 99.996, " 100.0    "},
    {'G', 10, 4, 1234.5678, " 1235.    "},
    {'G', 10, 4, 0.05, "0.5000E-01"},
    {'G', 10, 4, 9999.6, "0.1000E+05"},
    {'G', 10, 4, 12345.0, "0.1234E+05"},
    {'G', 12, 4, 1234.5678, "   1235.    "},
    {'G', 10, 2, 1, "   1.0    "},
    {'G', 10, 2, 24, "   24.    "},
    {'G', 10, 2, 168, "  0.17E+03"},
    {'G', 10, 4, 0.0, " 0.000    "},
    {'G', 10, 4, -0.0, " 0.000    "},
    {'G', 9, 4, -12.34, "*********"},    // fixed choice overflows its w - 4 columns
    {'G', 10, 5, -100000, "**********"},
    {'G', 10, 4, 0.099996, "0.1000    "},  // carries into fixed form
    {'G', 10, 4, 0.09999, "0.9999E-01"},
    {'G', 10, 5, 100, "100.00    "},
    {'G', 10, 5, 0.02, ".20000E-01"},
    {'G', 12, 6, 36, " 36.0000    "},
    {'G', 10, 4, -1e-101, "-.1000-100"},
    // infinities and NaN
    {'D', 16, 4, kInf, "        Infinity"},
    {'D', 10, 4, -kInf, " -Infinity"},
    {'D', 8, 1, -kInf, "    -Inf"},
    {'F', 3, 1, kInf, "Inf"},
    {'F', 2, 1, kInf, "**"},
    {'G', 10, 4, std::nan(""), "       NaN"},
    {'G', 12, 4, kInf, "    Infinity"},
};

TEST(RenderReal, MatchesTheRulesByteForByte) {
  for (const RealCase& c : kRealCases) {
    char item[32];
    std::snprintf(item, sizeof item, "%c%d.%d", c.kind, c.w, c.d);
    SCOPED_TRACE(item);
    EXPECT_EQ(render(c), c.expected) << "value " << c.value;
  }
}

TEST(RenderReal, ExponentDigitsAgreeWithPrintfOnManyValues) {
  // Independent oracle: glibc's %.*e is exact with ties to even as well.
  unsigned state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1103515245u + 12345u;
    double v = std::ldexp(static_cast<double>(state % 100000) + 0.5 * (state % 3), static_cast<int>(state % 80) - 40);
    if (state & 1) v = -v;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.3e", std::fabs(v));
    int e10 = std::atoi(expected + 6);
    char digits[5] = {expected[0], expected[2], expected[3], expected[4], 0};
    char field[17];
    render_exponent(field, 16, 4, v);
    std::string got(field, 16);
    char want[32];
    std::snprintf(want, sizeof want, "%s0.%sD%c%02d", v < 0 ? "-" : "", digits, e10 + 1 < 0 ? '-' : '+',
                  std::abs(e10 + 1));
    std::string padded = std::string(16 - std::string(want).size(), ' ') + want;
    ASSERT_EQ(got, padded) << v;
  }
}

struct IntCase {
  int w;
  int value;
  const char* expected;
};

TEST(RenderInteger, RightJustifiedOrAsterisks) {
  const IntCase cases[] = {
      {3, 5, "  5"}, {3, -12, "-12"}, {3, 1000, "***"}, {2, -10, "**"}, {3, 0, "  0"},
      {11, std::numeric_limits<int>::min(), "-2147483648"}, {5, 60, "   60"},
  };
  for (const IntCase& c : cases) {
    std::string out(static_cast<std::size_t>(c.w), '?');
    render_integer(out.data(), c.w, c.value);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

TEST(RenderText, PadsLeftOrTruncates) {
  std::string out(6, '?');
  render_text(out.data(), 6, "abc");
  EXPECT_EQ(out, "   abc");
  std::string cut(2, '?');
  render_text(cut.data(), 2, "abc");
  EXPECT_EQ(cut, "ab");
}

}  // namespace
}  // namespace talvore::recordio
