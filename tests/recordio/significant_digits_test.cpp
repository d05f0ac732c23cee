// The scaled-product conversion against std::to_chars, and the D and G
// fields built on it against glibc's printf, over millions of values chosen
// where a conversion goes wrong: random bit patterns over every exponent,
// values beside every kind of rounding boundary, exact ties, carries into a
// new exponent, powers of ten, three-digit exponents, subnormals.
//
// The counts are sized for a few seconds in a Release build (a quarter of
// them in a Debug build, where the sanitizers run); TALVORE_DIGITS_SCALE=N
// runs N times as many values (the figures of each family are printed either
// way).
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "recordio/render.hpp"
#include "recordio/significant_digits.hpp"
#include "support/printf_exponent_line.hpp"

namespace talvore::recordio::decimal {
namespace {

// How many values of a family to take: `count` at scale 1 in a Release build.
std::int64_t scaled(std::int64_t count) {
  const char* text = std::getenv("TALVORE_DIGITS_SCALE");
  const std::int64_t n = text != nullptr ? std::atoll(text) : 1;
#ifdef NDEBUG
  constexpr std::int64_t kBuildShare = 1;
#else
  constexpr std::int64_t kBuildShare = 4;
#endif
  return (n > 0 ? n : 1) * count / kBuildShare;
}

constexpr std::uint64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                          1000000000, 10000000000};

// The double nearest to the decimal "<digits>e<exponent>" (std::from_chars rounds correctly).
double nearest(std::uint64_t digits, int exponent) {
  char text[48];
  const int n = std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(digits), exponent);
  double v = 0;
  std::from_chars(text, text + n, v);
  return v;
}

double uniform_int(std::mt19937_64& gen, std::int64_t lo, std::int64_t hi) {  // in [lo, hi]
  return static_cast<double>(std::uniform_int_distribution<std::int64_t>(lo, hi)(gen));
}

// ---- the families: each makes one positive finite value for d digits ----

// Any finite positive double: uniform over the bit patterns, so over every binary exponent.
double random_bits(std::mt19937_64& gen, int) {
  for (;;) {
    const double v = std::bit_cast<double>(gen() >> 1);
    if (std::isfinite(v) && v > 0) return v;
  }
}

// The double nearest to a point halfway between two d-digit decimals,
// N5 x 10^t with N of d digits (often 99...9, whose rounding carries into a
// new exponent), anywhere in the range of normal doubles.
double halfway(std::mt19937_64& gen, int d) {
  const std::uint64_t lo = kPowersOfTen[d - 1], hi = kPowersOfTen[d] - 1;
  const std::uint64_t n = gen() % 8 == 0 ? hi : std::uniform_int_distribution<std::uint64_t>(lo, hi)(gen);
  const int decimal_exponent = static_cast<int>(uniform_int(gen, -306, 307));  // of the value's leading digit
  return nearest(n * 10 + 5, decimal_exponent - d);
}

// An exact tie: a double whose exact decimal expansion is N5 x 10^t with N of
// d digits. N5 x 10^t = (2N + 1) 5^(t+1) 2^t: for t >= -1 a double when
// (2N + 1) 5^(t+1) fits in 53 bits; for t < -1 when 5^(-t-1) divides 2N + 1,
// that is 2N + 1 = L 5^(-t-1) with L odd, and then the value is L 2^t.
double exact_tie(std::mt19937_64& gen, int d) {
  const std::uint64_t lo = 2 * kPowersOfTen[d - 1] + 1, hi = 2 * (kPowersOfTen[d] - 1) + 1;  // range of 2N + 1
  for (;;) {
    const int t = static_cast<int>(uniform_int(gen, -12, 22));
    if (t >= -1) {
      const std::uint64_t odd = 2 * std::uniform_int_distribution<std::uint64_t>(lo / 2, hi / 2)(gen) + 1;
      const double fives = std::pow(5.0, t + 1);  // exact up to 5^23
      if (static_cast<double>(odd) * fives >= 9007199254740992.0) continue;
      return std::ldexp(static_cast<double>(odd) * fives, t);
    }
    const auto fives = static_cast<std::uint64_t>(std::pow(5.0, -t - 1));
    const std::uint64_t first = (lo + fives - 1) / fives, last = hi / fives;  // the range of L
    std::uint64_t l = first <= last ? std::uniform_int_distribution<std::uint64_t>(first, last)(gen) : 0;
    if (l % 2 == 0) ++l;
    if (l < first || l > last) continue;
    return std::ldexp(static_cast<double>(l), t);
  }
}

// 10^E for every decimal exponent of the normal doubles (exact up to 10^22).
double power_of_ten_value(std::mt19937_64& gen, int) { return nearest(1, static_cast<int>(uniform_int(gen, -307, 308))); }

// Short binary fractions K / 2^j: exact decimals, many ending in a 5.
double short_fraction(std::mt19937_64& gen, int) {
  return std::ldexp(uniform_int(gen, 1, 1 << 24), static_cast<int>(uniform_int(gen, -60, 40)));
}

// Subnormals (std::to_chars converts them).
double subnormal(std::mt19937_64& gen, int) {
  return std::bit_cast<double>(std::uniform_int_distribution<std::uint64_t>(1, (std::uint64_t{1} << 52) - 1)(gen));
}

struct Family {
  const char* name;
  double (*make)(std::mt19937_64&, int d);
  int per_digit_count;    // values per d at scale 1
  bool with_neighbours;   // also the doubles 1 and 2 units in the last place away
  bool only_ties;         // the scaled product must decline every value
};

const Family kFamilies[] = {
    {"random bit patterns", random_bits, 1000000, false, false},
    {"halfway points and carries", halfway, 100000, true, false},
    {"exact ties", exact_tie, 40000, false, true},
    {"powers of ten", power_of_ten_value, 20000, true, false},
    {"short binary fractions", short_fraction, 100000, false, false},
    {"subnormals", subnormal, 20000, false, false},
};

struct Tally {
  std::int64_t checked = 0;
  std::int64_t by_product = 0;  // answered by the scaled product, the rest by std::to_chars
  std::int64_t wrong = 0;
  std::string first_wrong;
};

void check(double v, int d, bool only_ties, Tally& tally) {
  char combined[kMaxScaledDigits], printed[kMaxScaledDigits];
  const int e_combined = significant_digits(v, d, combined);
  const int e_printed = printed_digits(v, d, printed);
  std::uint32_t value;
  int e;
  const bool answered = scaled_digits(v, d, value, e);
  ++tally.checked;
  if (answered) ++tally.by_product;
  const bool same = e_combined == e_printed && std::memcmp(combined, printed, static_cast<std::size_t>(d)) == 0;
  if (!same || (only_ties && answered)) {
    if (tally.wrong++ == 0) {
      char text[160];
      std::snprintf(text, sizeof text, "%.17g to %d digits: %.*s e%d, std::to_chars %.*s e%d%s", v, d, d, combined,
                    e_combined, d, printed, e_printed, only_ties && answered ? " (a tie decided by the product)" : "");
      tally.first_wrong = text;
    }
  }
}

TEST(SignificantDigits, ScaledProductAgreesWithToCharsOnEveryFamily) {
  std::mt19937_64 gen(20240611);
  for (const Family& family : kFamilies) {
    Tally tally;
    const std::int64_t count = scaled(family.per_digit_count);
    for (int d = 1; d <= kMaxScaledDigits; ++d) {
      for (std::int64_t i = 0; i < count; ++i) {
        const double v = family.make(gen, d);
        check(v, d, family.only_ties, tally);
        if (family.with_neighbours) {
          double below = v, above = v;
          for (int ulp = 1; ulp <= 2; ++ulp) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, std::numeric_limits<double>::infinity());
            if (below > 0) check(below, d, false, tally);
            if (std::isfinite(above)) check(above, d, false, tally);
          }
        }
      }
    }
    std::printf("  %-28s %12lld checked, %12lld by the scaled product\n", family.name,
                static_cast<long long>(tally.checked), static_cast<long long>(tally.by_product));
    EXPECT_EQ(tally.wrong, 0) << family.name << ": " << tally.first_wrong;
  }
}

// ---- whole fields against printf ----

std::string render_d(int w, int d, double v) {
  std::string field(static_cast<std::size_t>(w), '?');
  render_exponent(field.data(), w, d, v);
  return field;
}

std::string printf_d(int w, int d, double v) {
  std::string field(static_cast<std::size_t>(w), '?');
  testing::printf_exponent_field(field.data(), w, d, v);
  return field;
}

// Fixed form of |v| with f fraction digits in w columns, from printf's %.*f;
// false when it does not fit.
bool printf_fixed(char* out, int w, int f, double v) {
  char text[400];
  int n = std::snprintf(text, sizeof text, "%.*f%s", f, std::fabs(v), f == 0 ? "." : "");
  const char* digits = text;
  const bool negative = v < 0 && std::strspn(text, "0.") != static_cast<std::size_t>(n);
  const int sign = negative ? 1 : 0;
  if (digits[0] == '0' && n + sign > w) {  // the leading 0 only where it fits
    ++digits;
    --n;
  }
  if (n + sign > w) return false;
  std::memset(out, ' ', static_cast<std::size_t>(w));
  if (negative) out[w - n - 1] = '-';
  std::memcpy(out + w - n, digits, static_cast<std::size_t>(n));
  return true;
}

// Gw.d by its rules with printf's digits: the exponent of the value rounded
// to d significant digits (%.*e) chooses the fixed form in w - 4 columns
// followed by 4 blanks, or the exponent form with the letter E.
std::string printf_g(int w, int d, double v) {
  std::string field(static_cast<std::size_t>(w), ' ');
  int fraction_digits = d - 1;
  if (v != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", d - 1, std::fabs(v));
    const int e = std::atoi(std::strchr(text, 'e') + 1) + 1;
    if (e < 0 || e > d) {
      testing::printf_exponent_field(field.data(), w, d, v, 'E');
      return field;
    }
    fraction_digits = d - e;
  }
  if (!printf_fixed(field.data(), w - 4, fraction_digits, v)) field.assign(static_cast<std::size_t>(w), '*');
  return field;
}

std::string render_g(int w, int d, double v) {
  std::string field(static_cast<std::size_t>(w), '?');
  render_general(field.data(), w, d, v);
  return field;
}

struct FieldItem {
  char kind;
  int w, d;
};

// The report's real items.
const FieldItem kReportItems[] = {
    {'D', 16, 4}, {'D', 12, 4}, {'D', 10, 4}, {'D', 11, 4}, {'D', 12, 5}, {'D', 10, 3}, {'D', 8, 1},
    {'G', 10, 4}, {'G', 9, 4},  {'G', 12, 4}, {'G', 10, 2},
};

TEST(SignificantDigits, ReportFieldsAgreeWithPrintf) {
  std::mt19937_64 gen(7);
  std::int64_t checked = 0;
  for (const Family& family : kFamilies) {
    const std::int64_t count = scaled(family.per_digit_count / 40);
    for (const FieldItem& item : kReportItems) {
      for (std::int64_t i = 0; i < count; ++i) {
        double v = family.make(gen, item.d);
        if (gen() % 2 == 0) v = -v;
        const std::string got = item.kind == 'D' ? render_d(item.w, item.d, v) : render_g(item.w, item.d, v);
        const std::string want = item.kind == 'D' ? printf_d(item.w, item.d, v) : printf_g(item.w, item.d, v);
        ++checked;
        ASSERT_EQ(got, want) << family.name << ", " << item.kind << item.w << "." << item.d << " of "
                             << std::to_string(v) << " (" << std::bit_cast<std::uint64_t>(v) << ")";
      }
    }
  }
  std::printf("  %lld report fields checked against printf\n", static_cast<long long>(checked));
}

// Single values where the printf oracle and the rules meet the edges.
TEST(SignificantDigits, EdgeValuesAgreeWithPrintf) {
  const double kEdges[] = {
      0.0, -0.0, 1.0, -1.0, 0.1, 9.99995, 9.99996, 0.099996, 0.09999, 99.996, 9999.6, 12345.0, 12355.0,
      999999999.5, 1e100, 9.99995e99, 9.99996e99, 1e-100, 9.99996e-101, 1e-99, std::nextafter(1e-99, 0.0),
      1.7976931348623157e308, 2.2250738585072014e-308, std::nextafter(2.2250738585072014e-308, 0.0),
      4.9406564584124654e-324, 1e-320, -2.5e-310,
  };
  for (const FieldItem& item : kReportItems) {
    for (const double v : kEdges) {
      const std::string got = item.kind == 'D' ? render_d(item.w, item.d, v) : render_g(item.w, item.d, v);
      const std::string want = item.kind == 'D' ? printf_d(item.w, item.d, v) : printf_g(item.w, item.d, v);
      EXPECT_EQ(got, want) << item.kind << item.w << "." << item.d << " of " << v;
    }
  }
}

}  // namespace
}  // namespace talvore::recordio::decimal
