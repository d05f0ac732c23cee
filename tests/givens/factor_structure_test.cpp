// The shape of the Givens factor of the scheduling model, from the model's
// own pattern: linear in the number of intervals, as counted here by hand
// from the rotations, and a superset of whatever a solve fills.
#include "givens/factor_structure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "input/model_layout.hpp"
#include "model/structure.hpp"

namespace talvore::givens {
namespace {

// The measurement rows come in the layout's order: pt(1..n), ph(1..n), then
// the slacks. Followed without early stops, for interval k:
//   pt(k) fills row k with N+k, 2N+k, m+k and goes on through rows N+k .. 4N+k;
//   ph(k) adds 3N+k, 4N+k, m, m+N+k to row k (7 entries) and the rows after it;
//   each slack adds its own identity column to the rows it passes.
// Rows k, N+k, 2N+k, 3N+k and 4N+k end with 7 entries each; the water row m
// with the 6N identity columns m+1..m+6N. In all 35N + 6N = 41N entries.
TEST(FactorStructure, ModelFactorIsLinearInTheIntervals) {
  for (int N : {1, 2, 7, 8, 24, 168}) {
    SCOPED_TRACE("N = " + std::to_string(N));
    const input::ModelLayout layout(N);
    const FactorStructure s(model::constraint_pattern(layout).by_variable(), false, false);
    const int m = layout.constraints();
    ASSERT_EQ(s.rows(), m);
    EXPECT_EQ(s.entries(), 41 * N);
    EXPECT_EQ(s.row_size(layout.water()), 6 * N);
    for (int k = 1; k < m; ++k) EXPECT_EQ(s.row_size(k), 7) << "row " << k;
    const std::span<const FactorEntry> water = s.row_by_column(layout.water());
    for (int i = 0; i < 6 * N; ++i) EXPECT_EQ(water[static_cast<std::size_t>(i)].index, m + 1 + i);
  }
}

// Every measurement meets rows in increasing order, each visit's live
// entries are a prefix that only grows, and its hits lie in that prefix.
TEST(FactorStructure, VisitsAreOrderedPrefixes) {
  for (bool beyond : {false, true}) {
    const input::ModelLayout layout(8);
    const FactorStructure s(model::constraint_pattern(layout).by_variable(), beyond, false);
    std::vector<int> live(static_cast<std::size_t>(s.rows()), 0);
    for (int j = 1; j <= s.measurements(); ++j) {
      int last = 0;
      for (const Visit& v : s.visits(j)) {
        EXPECT_GT(v.row, last);
        last = v.row;
        EXPECT_GE(v.live, live[v.row - 1]);
        EXPECT_LE(v.live, s.row_size(v.row));
        live[v.row - 1] = v.live;
        for (int h = v.hits_begin; h < v.hits_end; ++h) EXPECT_LT(s.hits()[h], v.live);
        if (v.hits_begin >= 0) {
          EXPECT_GE(v.live - (v.hits_end - v.hits_begin), kScaledOnly);
        }
        EXPECT_EQ(v.updates_hrow, beyond || v.row < s.states());
      }
    }
  }
}

// A dense pattern gives the dense factor: every row full right of its
// diagonal (5 measurements, 4 states: rows 1..9 of 9 columns).
TEST(FactorStructure, DensePatternFillsEveryRow) {
  for (bool every_column : {false, true}) {
    const FactorStructure s(SparsityPattern::dense(5, 4), true, every_column);
    ASSERT_EQ(s.rows(), 9);
    for (int k = 1; k <= s.rows(); ++k) EXPECT_EQ(s.row_size(k), 9 - k) << "row " << k;
  }
}

}  // namespace
}  // namespace talvore::givens
