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
// positive definite); the work does.
//
// When the states are numbered interval by interval and a state meets only
// the states of its own interval and of a few intervals before it, U is
// banded: row k's columns lie within that many intervals after k, so the
// entries and the work of a factorisation grow linearly with the number of
// intervals. A few dense states numbered last (the total-water rows) add one
// column each to every row that reaches them: linear too.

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

 private:
  int n_;
  int m_;
  int band_ = 0;
  std::vector<int> order_;
  std::vector<int> row_start_;
  std::vector<int> columns_;
};

}  // namespace talvore::givens
