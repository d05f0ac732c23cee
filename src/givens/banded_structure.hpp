#pragma once
// The shape of the factor U of Hᵀ·W·H = Uᵀ·D·U for one pattern of H, found
// once, before any solve, with no identity block and no T1: the factor of
// the semi-normal equations (banded_factor.hpp).
//
// Row k of U may hold an entry at column l > k when a measurement's first
// state is k and it has state l, or when a row whose first entry right of
// its diagonal is k (a child of k) has one at l: the symbolic factor of
// Hᵀ·W·H, every entry of the pattern taken as nonzero. The first entry of
// row k is its parent. A measurement rotated into row k is left with
// entries only in row k's columns, the smallest of which is the parent:
// its rotations walk from its first state up the parents, and stop where a
// row still empty takes it whole. Taken along the same walk, a measurement
// whose entry at a row is tiny (cancelled, or a zero of the pattern) passes
// that row and goes on to the parent with what it has left; the shape holds
// it there too (a row's columns beyond its parent are all in the parent's).
//
// The measurements are rotated in the order of their first state (ties: the
// shorter first, then the lower number): a measurement that meets an empty
// factor row fills it and goes no further, so a room variable, met before
// the output whose limit row it shares, costs one entry. U does not depend on
// the order (it is the unique unit triangular factor of Hᵀ·W·H when that is
// positive definite); the work does. The elimination forms row k of U from
// the rows with an entry at k; the shape holds every entry it updates too.
//
// When the states are numbered interval by interval and a state meets only
// the states of its own interval and of a few intervals before it, U is
// banded: row k's columns lie within that many intervals after k, so the
// entries and the work of a factorisation grow linearly with the number of
// intervals. A few dense states numbered last (the total-water rows) add one
// column each to every row that reaches them: linear too.
//
// Within an interval every plant's output meets the power balance, and its
// release and volume meet its reservoir rows of this interval and the next:
// once the balance is eliminated, the reservoir rows of an interval and of
// the next form a dense block of the band, about 2R wide for R reservoirs.
// Its entries grow with R² per interval and a factorisation's work with R³
// (the elimination's about R³, the rotations' several times more, each
// measurement carried through the block's rows); no order of the states
// within an interval avoids the block, since the reservoirs' volumes carry
// the interval's coupling to the next.

#include <span>
#include <vector>

#include "givens/sparsity.hpp"

namespace talvore::givens {

class BandedStructure {
 public:
  /// The factor for the measurements of `H` (row j: the states of measurement
  /// j; n rows, m columns), of which the last `dense_states` (the total-water
  /// rows) may meet every interval: they are left out of the band.
  explicit BandedStructure(const SparsityPattern& H, int dense_states = 0);

  int measurements() const { return n_; }
  int states() const { return m_; }
  /// Entries of U right of the diagonal, over all rows.
  int entries() const { return row_start_.back(); }
  /// The largest distance from a row's diagonal to its last entry before
  /// the dense states (0 for a diagonal U).
  int band() const { return band_; }

  /// The measurements in the order they are rotated.
  const std::vector<int>& order() const { return order_; }
  /// Row k's columns right of the diagonal, increasing; its values sit at
  /// [row_start(k), row_start(k) + size) of the factor's values.
  std::span<const int> row(int k) const {
    return {columns_.data() + row_start_[k - 1], static_cast<std::size_t>(row_start_[k] - row_start_[k - 1])};
  }
  int row_start(int k) const { return row_start_[k - 1]; }  ///< k from 1 to m + 1 (the end of row m)
  /// The first column of row k right of its diagonal; 0 for a row with none.
  int parent(int k) const { return row_start_[k] > row_start_[k - 1] ? columns_[row_start_[k - 1]] : 0; }
  /// All rows' columns, row after row (row k's from row_start(k)).
  const int* columns() const { return columns_.data(); }
  /// Every row's start, m + 1 of them: row k's columns are at
  /// [row_starts()[k − 1], row_starts()[k]).
  const int* row_starts() const { return row_start_.data(); }
  /// For every entry of U, in the order of columns(): how many of its row's
  /// columns from it on are consecutive numbers (at least 1). Rows of a
  /// dense block of the band are a few such runs, which a kernel can take
  /// as plain arrays.
  const int* runs() const { return runs_.data(); }
  /// The places in U of measurement j's pairs of states (a, b), a < b, in
  /// the order of its states: (1st, 2nd), (1st, 3rd), ..., (2nd, 3rd), ...
  /// Row a of U holds every later state of a measurement that starts at or
  /// passes a (the elimination forms Hᵀ·W·H there).
  std::span<const int> pair_places(int j) const {
    return {pair_places_.data() + pair_start_[j - 1], static_cast<std::size_t>(pair_start_[j] - pair_start_[j - 1])};
  }

 private:
  int n_;
  int m_;
  int band_ = 0;
  std::vector<int> order_;
  std::vector<int> row_start_;
  std::vector<int> columns_;
  std::vector<int> runs_;
  std::vector<int> pair_start_;
  std::vector<int> pair_places_;
};

}  // namespace talvore::givens
