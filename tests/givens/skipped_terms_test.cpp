// The rule of givens/skipped_terms.hpp checked by brute force: sums over a
// few terms, some with a structural zero coefficient, taken in full and with
// those terms skipped; wherever the rule keeps the sparse result, it must be
// the full result bit for bit. Signed zeros, denormals, infinities and NaN
// in every place, in the default floating-point mode and with denormals
// flushed to zero, as the program runs.
#include "givens/skipped_terms.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/bits.hpp"

namespace talvore::givens {
namespace {

using testing::same_bits;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kDenormal = DBL_TRUE_MIN * 3;
const double kTiny = 1e-308;        // normal, but a difference of two such can underflow
const double kTinier = 1.25e-308;

// A term a·x. A structural zero has a = +0 and is the one the sparse sum skips.
struct Term {
  bool structural;
  double a;
  double x;
};

// A value the compiler cannot fold at compile time, where the floating-point
// mode of the test would not apply.
double opaque(double v) {
  volatile double kept = v;
  return kept;
}

enum class Op { subtract, add };

double apply(Op op, double v, double a, double x) { return op == Op::subtract ? v - a * x : v + a * x; }

struct Sums {
  double full;
  double sparse;
  bool multipliers_finite;  // every skipped x finite
};

Sums sums(Op op, double start, const std::vector<Term>& terms) {
  Sums s{opaque(start), opaque(start), true};
  for (const Term& t : terms) {
    s.full = apply(op, s.full, t.structural ? opaque(0.0) : t.a, opaque(t.x));
    if (t.structural) {
      s.multipliers_finite = s.multipliers_finite && std::isfinite(t.x);
    } else {
      s.sparse = apply(op, s.sparse, t.a, t.x);
    }
  }
  return s;
}

// Every sequence of three terms over these values, from every start, both
// operations: the rule never keeps a sparse sum that differs from the full one.
void check_every_sequence(const char* mode) {
  SCOPED_TRACE(mode);
  const std::vector<double> starts{0.0, -0.0, 2.0, kDenormal, -kDenormal, kTiny, kNaN, -kInf};
  const std::vector<double> xs{0.0, -0.0, 1.5, -1.5, kDenormal, -kDenormal, kTiny, kTinier, -kTinier, kInf, -kInf, kNaN};
  std::vector<Term> kinds;
  for (double x : xs) {
    kinds.push_back({true, 0.0, x});
    for (double a : {1.0, -0.5, 0.0, -0.0}) kinds.push_back({false, a, x});
  }
  long kept = 0, differ = 0;
  for (Op op : {Op::subtract, Op::add}) {
    for (double start : starts) {
      for (const Term& t1 : kinds) {
        for (const Term& t2 : kinds) {
          for (const Term& t3 : kinds) {
            const Sums s = sums(op, start, {t1, t2, t3});
            if (!same_bits(s.full, s.sparse)) ++differ;
            if (!s.multipliers_finite || !sparse_sum_settled(s.sparse)) continue;
            ++kept;
            if (!same_bits(s.full, s.sparse)) {
              ADD_FAILURE() << "kept a sparse sum that differs: start " << start << ", x " << t1.x << " " << t2.x << " "
                            << t3.x << ": full " << s.full << ", sparse " << s.sparse;
              return;
            }
          }
        }
      }
    }
  }
  // Neither side of the rule is empty: most sums are kept, and some of the
  // others really differ.
  EXPECT_GT(kept, 100000);
  EXPECT_GT(differ, 0);
}

TEST(SkippedTerms, RuleNeverKeepsASumThatDiffers) {
  check_every_sequence("default mode");
  testing::FlushDenormals flush;
  check_every_sequence("denormals flushed to zero");
}

// The exceptions, one by one: each sparse sum below differs from the full
// one, and the rule sends each to the full sum.
struct Exception {
  const char* name;
  Op op;
  double start;
  double skipped_x;  // the x of one structural zero, the only term
  double full;       // (start) op (+0)·x
  double sparse;     // start
};

TEST(SkippedTerms, EachExceptionIsCaught) {
  const Exception cases[] = {
      // −0 − (+0)(−1) = −0 − (−0) = +0
      {"-0 meets a skipped -0 (subtracted)", Op::subtract, -0.0, -1.0, 0.0, -0.0},
      // −0 + (+0)(2) = −0 + (+0) = +0
      {"-0 meets a skipped +0 (added)", Op::add, -0.0, 2.0, 0.0, -0.0},
      // 1 − (+0)(Inf) = 1 − NaN
      {"infinite multiplier", Op::subtract, 1.0, kInf, kNaN, 1.0},
      {"NaN multiplier", Op::add, 1.0, kNaN, kNaN, 1.0},
  };
  for (const Exception& c : cases) {
    SCOPED_TRACE(c.name);
    const Sums s = sums(c.op, c.start, {{true, 0.0, c.skipped_x}});
    EXPECT_TRUE(same_bits(s.full, c.full)) << s.full;
    EXPECT_TRUE(same_bits(s.sparse, c.sparse)) << s.sparse;
    EXPECT_FALSE(s.multipliers_finite && sparse_sum_settled(s.sparse));
  }
  // With denormals read as zero, a skipped term flushes a denormal start:
  // kDenormal − (+0)(1) = +0, where the sparse sum keeps kDenormal.
  testing::FlushDenormals flush;
  const Sums s = sums(Op::subtract, kDenormal, {{true, 0.0, 1.0}});
  EXPECT_TRUE(same_bits(s.full, 0.0)) << s.full;
  EXPECT_TRUE(same_bits(s.sparse, kDenormal));
  EXPECT_FALSE(sparse_sum_settled(s.sparse));
}

// A zero divided by w is a zero for w normal or infinite, NaN for w zero or
// NaN, and NaN for a denormal w read as zero.
TEST(SkippedTerms, DivisorsThatKeepAZeroTermZero) {
  struct Row {
    double w;
    bool zero_stays_zero;
  };
  const Row rows[] = {{2.0, true}, {-0.5, true}, {kInf, true}, {-kInf, true}, {0.0, false},
                      {-0.0, false}, {kNaN, false}, {kDenormal, false}};
  testing::FlushDenormals flush;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.w));
    EXPECT_EQ(divides_zero_to_zero(r.w), r.zero_stays_zero);
    const double quotient = (opaque(0.0) * 3.0) / opaque(r.w);
    EXPECT_EQ(quotient == 0.0, r.zero_stays_zero);
  }
}

}  // namespace
}  // namespace talvore::givens
