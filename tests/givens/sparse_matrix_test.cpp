// A matrix held by its pattern read every way the program reads it (by
// column, by row, entry by entry, and in full with +0 off the pattern),
// against a dense copy the test keeps itself, over a table of patterns.
#include "givens/sparse_matrix.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "input/model_layout.hpp"
#include "model/structure.hpp"

namespace talvore::givens {
namespace {

using Entry = std::pair<int, int>;  // (row, column), from 1

struct PatternCase {
  const char* name;
  int rows, cols;
  std::function<MatrixPattern()> build;
  std::set<Entry> entries;  // what the pattern must list, written out by hand
};

// The model's constraint matrix for 2 intervals (12 variables, 11
// constraints): balance k holds pt(k), ph(k); the limits pt or ph with their
// slack; the water row ph(1), ph(2).
std::set<Entry> two_interval_constraints() {
  std::set<Entry> e;
  for (int k = 1; k <= 2; ++k) {
    e.insert({{k, k}, {2 + k, k}});                  // balance: pt(k), ph(k)
    e.insert({{k, 2 + k}, {4 + k, 2 + k}});          // thermal upper: pt(k), s1(k)
    e.insert({{k, 4 + k}, {6 + k, 4 + k}});          // thermal lower: pt(k), s2(k)
    e.insert({{2 + k, 6 + k}, {8 + k, 6 + k}});      // hydro upper: ph(k), s3(k)
    e.insert({{2 + k, 8 + k}, {10 + k, 8 + k}});     // hydro lower: ph(k), s4(k)
    e.insert({2 + k, 11});                           // water: ph(k)
  }
  return e;
}

std::set<Entry> every_entry(int rows, int cols) {
  std::set<Entry> e;
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) e.insert({i, j});
  }
  return e;
}

const std::vector<PatternCase>& cases() {
  static const std::vector<PatternCase> all = {
      {"OneEntry", 1, 1, [] { return MatrixPattern::from_columns(SparsityPattern::from_rows(1, {{1}})); }, {{1, 1}}},
      // Rows of each column given out of order and repeated; row 3 and column 4 empty.
      {"IrregularByColumns", 4, 5,
       [] { return MatrixPattern::from_columns(SparsityPattern::from_rows(4, {{4, 1}, {2}, {1, 2, 4, 2}, {}, {4}})); },
       {{1, 1}, {4, 1}, {2, 2}, {1, 3}, {2, 3}, {4, 3}, {4, 5}}},
      {"IrregularByRows", 4, 5,
       [] { return MatrixPattern::from_rows(SparsityPattern::from_rows(5, {{3, 1}, {2, 3}, {}, {5, 1, 3}})); },
       {{1, 1}, {4, 1}, {2, 2}, {1, 3}, {2, 3}, {4, 3}, {4, 5}}},
      {"Dense", 3, 4, [] { return MatrixPattern::dense(3, 4); }, every_entry(3, 4)},
      {"ModelConstraints", 12, 11, [] { return model::constraint_pattern(input::ModelLayout(2)); },
       two_interval_constraints()},
  };
  return all;
}

// Test names and failure messages show the pattern by its name.
void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.name; }

bool plus_zero(double v) { return v == 0.0 && !std::signbit(v); }

class HeldByPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(HeldByPattern, ReadsTheDenseMatrixEveryWay) {
  const PatternCase& c = GetParam();
  const MatrixPattern pattern = c.build();
  ASSERT_EQ(pattern.rows(), c.rows);
  ASSERT_EQ(pattern.cols(), c.cols);
  ASSERT_EQ(pattern.entries(), static_cast<int>(c.entries.size()));

  // The dense matrix: a distinct nonzero value at every listed entry, +0
  // elsewhere; its values as held, column after column by increasing row.
  auto dense = [&](int i, int j) { return c.entries.count({i, j}) ? (j % 2 ? -1.0 : 1.0) * (100 * i + j) : 0.0; };
  std::vector<double> values;
  for (int j = 1; j <= c.cols; ++j) {
    for (int i = 1; i <= c.rows; ++i) {
      if (c.entries.count({i, j})) values.push_back(dense(i, j));
    }
  }
  const SparseMatrixView<const double> a{&pattern, values.data()};

  for (int j = 1; j <= c.cols; ++j) {
    std::vector<int> rows;
    for (int i = 1; i <= c.rows; ++i) {
      if (c.entries.count({i, j})) rows.push_back(i);
      EXPECT_EQ(a(i, j), dense(i, j)) << i << "," << j;
      if (!c.entries.count({i, j})) {
        EXPECT_TRUE(plus_zero(a(i, j))) << i << "," << j;
      }
    }
    const std::span<const int> listed = a.column_rows(j);
    EXPECT_EQ(std::vector<int>(listed.begin(), listed.end()), rows) << "column " << j;
    for (std::size_t e = 0; e < listed.size(); ++e) EXPECT_EQ(a.column_values(j)[e], dense(listed[e], j));

    int next = 1;
    pattern.each_place_in_column(j, [&](int i, int place) {
      EXPECT_EQ(i, next++) << "column " << j;
      EXPECT_EQ(place >= 0, c.entries.count({i, j}) == 1) << i << "," << j;
      EXPECT_EQ(place, pattern.place(i, j));
      EXPECT_EQ(std::signbit(a.value(place)), std::signbit(dense(i, j)));
      EXPECT_EQ(a.value(place), dense(i, j));
    });
    EXPECT_EQ(next, c.rows + 1);
  }

  for (int i = 1; i <= c.rows; ++i) {
    std::vector<int> cols;
    for (int j = 1; j <= c.cols; ++j) {
      if (c.entries.count({i, j})) cols.push_back(j);
    }
    const std::span<const int> listed = a.row_columns(i);
    EXPECT_EQ(std::vector<int>(listed.begin(), listed.end()), cols) << "row " << i;
    for (std::size_t e = 0; e < listed.size(); ++e) EXPECT_EQ(a.values[a.row_places(i)[e]], dense(i, listed[e]));

    int next = 1;
    pattern.each_place_in_row(i, [&](int j, int place) {
      EXPECT_EQ(j, next++) << "row " << i;
      EXPECT_EQ(place, pattern.place(i, j));
      EXPECT_EQ(a.value(place), dense(i, j));
    });
    EXPECT_EQ(next, c.cols + 1);
  }
}

// at() reaches the stored value, which the column and the row both read.
TEST_P(HeldByPattern, AnEntryWrittenIsReadByColumnAndByRow) {
  const PatternCase& c = GetParam();
  const MatrixPattern pattern = c.build();
  std::vector<double> values(static_cast<std::size_t>(pattern.entries()), 0.0);
  const SparseMatrixView<double> a{&pattern, values.data()};
  const auto [i, j] = *c.entries.rbegin();
  a.at(i, j) = -7.5;
  EXPECT_EQ(a(i, j), -7.5);
  EXPECT_EQ(a.column_values(j)[a.column_rows(j).size() - 1], -7.5);  // the last row listed in column j
  const std::span<const int> row = a.row_columns(i);
  for (std::size_t e = 0; e < row.size(); ++e) {
    EXPECT_EQ(a.values[a.row_places(i)[e]], row[e] == j ? -7.5 : 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HeldByPattern, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// Writing an entry the pattern does not hold would write outside the values
// or into another entry: the program stops instead.
TEST(HeldByPatternDeathTest, WritingOffThePatternStops) {
  const MatrixPattern pattern = MatrixPattern::from_columns(SparsityPattern::from_rows(3, {{1, 3}, {2}}));
  std::vector<double> values(3, 0.0);
  const SparseMatrixView<double> a{&pattern, values.data()};
  EXPECT_DEATH(a.at(2, 1) = 1.0, "matrix entry \\(2, 1\\) is not in its pattern");
  EXPECT_DEATH(a.at(1, 3) = 1.0, "matrix entry \\(1, 3\\) is not in its pattern");  // no column 3
}

}  // namespace
}  // namespace talvore::givens
