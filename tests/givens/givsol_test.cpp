// givsol checked against normal equations that the test forms and solves
// itself, and on small cases whose solution is known in closed form.
#include "givens/givsol.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "givens/column_major.hpp"
#include "support/capture.hpp"

namespace talvore::givens {
namespace {

using talvore::testing::CapturedUnit;

// Storage for one givsol call. H gets a leading dimension larger than n and
// n columns past the states, which givsol never sees: it takes H's entries
// at `pattern` (every entry of H by default), gathered for each call. The
// factor is structured for that pattern and sized for the trace level and
// tolerance of each call.
struct Storage {
  Storage(int n_, int m_) : Storage(SparsityPattern::dense(n_, m_)) {}
  explicit Storage(SparsityPattern pattern_)
      : n(pattern_.rows), m(pattern_.cols), ldH(n + 3), matrix(MatrixPattern::from_rows(pattern_)),
        pattern(std::move(pattern_)) {
    H.assign(static_cast<std::size_t>(ldH * (m + n)), 0.0);
    hrow.assign(m + n, 0.0), d.assign(m + n, 0.0), scratch.assign(2 * (m + n), 0.0);
    tws.assign(n, 0.0), rhsd.assign(n, 0.0), s.assign(m, 0.0), ry.assign(m, 0.0), dy.assign(m, 0.0);
    t.assign(m, 0.0), u.assign(n, 0.0), v.assign(n, 0.0), x.assign(n, 1.0), w.assign(n, 1.0);
  }
  MatrixView Hv() { return {H.data(), ldH}; }
  double U(int i, int l) const { return factor_entry(*factor, i, l); }
  double T1(int i, int k) const { return factor_entry(*factor, i, m + k); }

  void solve(double epslgiv, int iprint, recordio::OutputUnit& report) {
    structure.emplace(pattern, iprint >= 3, !(epslgiv >= 0.0));
    factor.emplace(*structure);
    values.clear();
    for (int i = 1; i <= m; ++i) {
      for (int j : matrix.by_column.row(i)) values.push_back(Hv()(j, i));
    }
    const std::vector<double> given = values;
    const GivensProblem p{n, m, 40, 30, {&matrix, values.data()}, t.data(), u.data(), v.data(), x.data(), w.data()};
    const GivensWorkspace ws{hrow.data(), tws.data(), s.data(), rhsd.data(), ry.data(), d.data(), &*factor,
                             scratch.data()};
    givsol(p, iprint, epslgiv, ws, dy.data(), report);
    values_kept = values == given;
  }

  int n, m, ldH;
  MatrixPattern matrix;  // H's pattern by states and by measurements
  SparsityPattern pattern;
  std::optional<FactorStructure> structure;
  std::optional<GivensFactor> factor;
  std::vector<double> H, values, hrow, d, scratch, tws, rhsd, s, ry, dy, t, u, v, x, w;
  bool values_kept = false;  // givsol left H's values as it was given them
};

// The normal equations (Hᵀ·W·H)·dy = t + Hᵀ·W·(u − v/x) over the measurements
// whose `use` flag is set, formed in long double and solved by Gaussian
// elimination with partial pivoting.
std::vector<double> normal_solution(Storage& st, const std::vector<bool>& use) {
  const int m = st.m;
  std::vector<long double> a(static_cast<std::size_t>(m * (m + 1)), 0.0L);  // row-major, augmented
  auto A = [&](int r, int c) -> long double& { return a[static_cast<std::size_t>(r * (m + 1) + c)]; };
  MatrixView H = st.Hv();
  for (int j = 0; j < st.n; ++j) {
    if (!use[j]) continue;
    const long double wj = st.w[j];
    const long double rj = static_cast<long double>(st.u[j]) - static_cast<long double>(st.v[j]) / st.x[j];
    for (int r = 0; r < m; ++r) {
      for (int c = 0; c < m; ++c) A(r, c) += H(j + 1, r + 1) * wj * H(j + 1, c + 1);
      A(r, m) += H(j + 1, r + 1) * wj * rj;
    }
  }
  for (int r = 0; r < m; ++r) A(r, m) += st.t[r];
  for (int col = 0; col < m; ++col) {
    int piv = col;
    for (int r = col + 1; r < m; ++r) {
      if (std::fabs(A(r, col)) > std::fabs(A(piv, col))) piv = r;
    }
    for (int c = 0; c <= m; ++c) std::swap(A(col, c), A(piv, c));
    for (int r = col + 1; r < m; ++r) {
      const long double f = A(r, col) / A(col, col);
      for (int c = col; c <= m; ++c) A(r, c) -= f * A(col, c);
    }
  }
  std::vector<double> dy(m);
  for (int r = m - 1; r >= 0; --r) {
    long double sum = A(r, m);
    for (int c = r + 1; c < m; ++c) sum -= A(r, c) * dy[c];
    dy[r] = static_cast<double>(sum / A(r, r));
  }
  return dy;
}

double max_abs_diff(const std::vector<double>& a, const std::vector<double>& b) {
  double worst = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

double max_abs(const std::vector<double>& a) {
  double worst = 0.0;
  for (double v : a) worst = std::max(worst, std::fabs(v));
  return worst;
}

// Random problems: H with entries in [-1, 1] plus 2 on its leading diagonal
// (full column rank, well conditioned), weights, x in [0.5, 2], data in [-1, 1].
// The sizes include the largest QP (42 variables, 36 constraints).
TEST(Givsol, SolvesTheWeightedNormalEquations) {
  struct Size {
    int n, m;
  };
  const Size sizes[] = {{1, 1}, {3, 2}, {6, 6}, {12, 8}, {30, 26}, {42, 36}};
  std::mt19937 gen(20240611);
  std::uniform_real_distribution<double> unit(-1.0, 1.0), pos(0.5, 2.0);
  CapturedUnit report;
  for (const Size& sz : sizes) {
    SCOPED_TRACE("n = " + std::to_string(sz.n) + ", m = " + std::to_string(sz.m));
    Storage st(sz.n, sz.m);
    MatrixView H = st.Hv();
    for (int j = 1; j <= sz.m; ++j) {
      for (int i = 1; i <= sz.n; ++i) H(i, j) = unit(gen) + (i == j ? 2.0 : 0.0);
    }
    for (int j = 1; j <= sz.m + sz.n; ++j) H(sz.n + 1, j) = 99.0;  // below the used rows: never read
    for (int j = sz.m + 1; j <= sz.m + sz.n; ++j) {
      for (int i = 1; i <= sz.n; ++i) H(i, j) = 77.0;  // past the states: the identity is not stored there
    }
    for (auto& e : st.w) e = pos(gen);
    for (auto& e : st.x) e = pos(gen);
    for (auto& e : st.t) e = unit(gen);
    for (auto& e : st.u) e = unit(gen);
    for (auto& e : st.v) e = unit(gen);
    const std::vector<double> H0 = st.H;

    st.solve(1e-12, 0, report.unit());

    const std::vector<double> ref = normal_solution(st, std::vector<bool>(sz.n, true));
    EXPECT_LE(max_abs_diff(st.dy, ref), 1e-10 * max_abs(ref));

    // H is read, never written: the values handed over as they were, the
    // caller's H with its columns past the states untouched (the appended
    // identity is not stored).
    EXPECT_TRUE(st.values_kept);
    EXPECT_EQ(st.H, H0);
    // The factor: U unit upper triangular with Uᵀ·D·U = Hᵀ·W·H, and Uᵀ·D·T1 = Hᵀ·W.
    for (int r = 1; r <= sz.m; ++r) {
      EXPECT_EQ(st.U(r, r), 1.0);
      for (int c = 1; c < r; ++c) EXPECT_EQ(st.U(r, c), 0.0);
      for (int c = 1; c <= sz.m; ++c) {
        double udu = 0.0, hwh = 0.0;
        for (int k = 1; k <= sz.m; ++k) udu += st.U(k, r) * st.d[k - 1] * st.U(k, c);
        for (int j = 1; j <= sz.n; ++j) hwh += H(j, r) * st.w[j - 1] * H(j, c);
        EXPECT_NEAR(udu, hwh, 1e-12 * (1.0 + std::fabs(hwh)));
      }
      for (int j = 1; j <= sz.n; ++j) {
        double udt = 0.0;
        for (int k = 1; k <= sz.m; ++k) udt += st.U(k, r) * st.d[k - 1] * st.T1(k, j);
        EXPECT_NEAR(udt, H(j, r) * st.w[j - 1], 1e-12);
      }
    }
  }
}

// Small cases with closed-form answers. Each row gives H by rows, the data,
// the tolerance and the expected dy with its derivation.
struct SmallCase {
  const char* name;
  int n, m;
  std::vector<double> H;  // row by row: H(j, 1..m) for j = 1..n
  std::vector<double> w, t, u, v, x;
  double epslgiv;
  std::vector<double> dy;  // expected
  std::vector<double> d;   // expected d(1..m)
};

const SmallCase kSmallCases[] = {
    // H = I, w = 1, x = 1: U = I, d = 1, T1 = I, dy = t + u − v.
    {"identity", 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 1}, {1, 2, 3}, {0.5, -1, 4}, {0.25, 2, -2},
     {1, 1, 1}, 1e-12, {1.25, -1, 9}, {1, 1, 1}},
    // n = m = 1: dy = (t + h·w·(u − v/x)) / (h²·w) = (1 + 2·0.5·(3 − 0.25)) / 2 = 1.875; d = h²·w = 2.
    {"one by one", 1, 1, {2}, {0.5}, {1}, {3}, {1}, {4}, 1e-12, {1.875}, {2}},
    // Tolerance 1: row 2 of [H | I] is (1, 0, 1), every entry at the tolerance,
    // so nothing of it is rotated; only row 1 counts:
    // dy = (t + h1·w1·(u1 − v1/x1)) / (h1²·w1) = (4 + 2·2·(1 − 1)) / 8 = 0.5; d = 8.
    {"row at the tolerance", 2, 1, {2, 1}, {2, 2}, {4}, {1, 5}, {1, 3}, {1, 1}, 1.0, {0.5}, {8}},
    // Weight exactly at the tolerance 0.5 is rotated: both rows count,
    // dy = (t + Σ h·w·(u − v/x)) / Σ h²·w = (1 + 1·1·2 + 1·0.5·4) / 1.5 = 10/3; d = 1.5.
    {"weight at the tolerance", 2, 1, {1, 1}, {1, 0.5}, {1}, {2, 4}, {0, 0}, {1, 1}, 0.5, {10.0 / 3.0},
     {1.5}},
    // Weight just below the tolerance is skipped: dy = (1 + 1·1·2) / 1 = 3; d = 1.
    {"weight below the tolerance", 2, 1, {1, 1}, {1, std::nextafter(0.5, 0.0)}, {1}, {2, 4}, {0, 0},
     {1, 1}, 0.5, {3}, {1}},
    // Equal columns: state 2 is never reached, d(2) = 0, U keeps its identity
    // row, T1 row 2 stays 0, so dy(2) = 0 and dy(1) is the solution on column 1:
    // (t1 + Σ h·w·(u − v/x)) / Σ h²·w = (1 + 1·1·1 + 2·1·2) / 5 = 1.2.
    {"rank deficient", 2, 2, {1, 1, 2, 2}, {1, 1}, {1, 7}, {1, 2}, {0, 0}, {1, 1}, 1e-12, {1.2, 0}, {5, 0}},
};

TEST(Givsol, SmallCasesWithKnownSolutions) {
  CapturedUnit report;
  for (const SmallCase& c : kSmallCases) {
    SCOPED_TRACE(c.name);
    Storage st(c.n, c.m);
    for (int j = 1; j <= c.n; ++j) {
      for (int i = 1; i <= c.m; ++i) st.Hv()(j, i) = c.H[(j - 1) * c.m + (i - 1)];
    }
    st.w = c.w, st.t = c.t, st.u = c.u, st.v = c.v, st.x = c.x;
    st.solve(c.epslgiv, 0, report.unit());
    for (int i = 0; i < c.m; ++i) {
      EXPECT_NEAR(st.dy[i], c.dy[i], 1e-14 * (1.0 + std::fabs(c.dy[i]))) << "dy(" << i + 1 << ")";
      EXPECT_NEAR(st.d[i], c.d[i], 1e-14 * (1.0 + std::fabs(c.d[i]))) << "d(" << i + 1 << ")";
      EXPECT_EQ(st.U(i + 1, i + 1), 1.0);
    }
  }
}

// At level 3 a measurement that rotates nothing still writes its rotation
// block, with the factor unchanged (the identity) and wssr 0; a skipped
// weight writes nothing. Expected lines from the report's layouts:
// (1X,'Rotation of row ',I3,/,1X,20('='),/,/), (1X,'Matriz U after rotations',/),
// one (11D12.4) statement per factor row, and the cumulative sum under D11.4.
TEST(Givsol, RotationBlockOfARowThatRotatesNothing) {
  Storage st(2, 1);
  st.Hv()(1, 1) = 1.0;
  st.Hv()(2, 1) = 1.0;
  st.w = {0.25, 2.0};  // measurement 1 below the tolerance: skipped
  CapturedUnit report;
  st.solve(1.0, 4, report.unit());  // level 4: header and rotations only
  // Row 2 of [H | I] is (1, 0, 1): all entries at the tolerance 1.
  const std::string identity_row_1 = "  0.1000D+01  0.0000D+00  0.0000D+00\r\n";
  const std::string identity_row_2 = "  0.0000D+00  0.1000D+01  0.0000D+00\r\n";
  const std::string identity_row_3 = "  0.0000D+00  0.0000D+00  0.1000D+01\r\n";
  const std::string expected =
      "\r\n\r\n Number of measurements  =   2\r\n Number of states =  1\r\n"
      " Row parameter for dimensioning H =  40\r\n Dimensioning parameter for U = 30\r\n\r\n\r\n"
      " Rotation of row   2\r\n ====================\r\n\r\n\r\n"
      " Matriz U after rotations\r\n\r\n" +
      identity_row_1 + identity_row_2 + identity_row_3 +
      "\r\n\r\n Cumulative Sum of Squared Residuals =  0.0000D+00\r\n\r\n";
  EXPECT_EQ(report.bytes(), expected);
  EXPECT_EQ(st.d[0], 0.0);
}

// --- Counts of a thousand and more in the trace --------------------------------

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct HeaderCase {
  int n;
  const char* line;
};

class GivsolHeader : public ::testing::TestWithParam<HeaderCase> {};

// (/,/,' Number of measurements  = ',I3,...): from 1000 measurements (167
// intervals give 1002) the count takes the blank before its field.
TEST_P(GivsolHeader, MeasurementsWidenAtOneThousand) {
  Storage st(GetParam().n, 1);
  for (int j = 1; j <= st.n; ++j) {
    st.Hv()(j, 1) = 1.0;
    st.w[static_cast<std::size_t>(j - 1)] = j == st.n ? 1.0 : 1e-20;  // one rotation is enough here
  }
  CapturedUnit report;
  st.solve(1e-12, 2, report.unit());
  EXPECT_EQ(report.bytes(), std::string("\r\n\r\n") + GetParam().line +
                                "\r\n Number of states =  1\r\n Row parameter for dimensioning H =  40\r\n"
                                " Dimensioning parameter for U = 30\r\n\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, GivsolHeader,
                         ::testing::Values(HeaderCase{999, " Number of measurements  = 999"},
                                           HeaderCase{1000, " Number of measurements  =1000"}));

// (1X,'Rotation of row ',I3,...): row 1000 takes the blank before its field.
// Only measurements 999 and 1000 carry a weight above epslgiv, so only they
// are rotated and traced (each with the whole 1001 x 1001 factor).
TEST(GivsolTrace, RotationOfRowOneThousand) {
  Storage st(1000, 1);
  for (int j = 1; j <= st.n; ++j) {
    st.Hv()(j, 1) = 1.0;
    st.w[static_cast<std::size_t>(j - 1)] = j >= 999 ? 1.0 : 1e-20;
  }
  CapturedUnit report;
  st.solve(1e-12, 3, report.unit());
  const std::string bytes = report.bytes();
  EXPECT_EQ(occurrences(bytes, "Rotation of row"), 2u);
  const std::string rule = " " + std::string(20, '=') + "\r\n\r\n\r\n Matriz U after rotations\r\n\r\n";
  EXPECT_NE(bytes.find("\r\n Rotation of row 999\r\n" + rule), std::string::npos);
  EXPECT_NE(bytes.find("\r\n Rotation of row1000\r\n" + rule), std::string::npos);
  EXPECT_EQ(bytes.find("*"), bytes.find("*****  Unit Upper Triangular Matrix"));  // no field of asterisks before
}

}  // namespace
}  // namespace talvore::givens
