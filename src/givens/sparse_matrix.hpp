#pragma once
// A matrix held by its pattern: the values of the entries the pattern lists,
// column after column, each column by increasing row; every other entry is
// an exact +0 and is not stored. A column is read straight from the values,
// a row through the place of each of its entries; both by increasing index,
// the order of the dense loops they stand for.
//
// The constraint matrix is held so, transposed as everywhere: amat(i, j) is
// the coefficient of variable i in constraint j, so each constraint is one
// contiguous run of values. With every entry in the pattern (dense) the
// values are the dense matrix, column-major with leading dimension rows().

#include <cstddef>
#include <span>
#include <vector>

#include "givens/sparsity.hpp"

namespace talvore::givens {

/// Where a matrix may be nonzero, by column and by row, and where the value
/// of each entry is kept.
struct MatrixPattern {
  SparsityPattern by_column;     ///< row j: the rows of column j's entries (its `cols` is the matrix's row count)
  SparsityPattern by_row;        ///< row i: the columns of row i's entries (its `cols` is the matrix's column count)
  std::vector<int> row_places;   ///< per entry of by_row, in its order: the entry's place among the values

  /// From the rows of each column.
  static MatrixPattern from_columns(SparsityPattern by_column);
  /// From the columns of each row.
  static MatrixPattern from_rows(SparsityPattern by_row);
  /// Every entry of a rows × cols matrix.
  static MatrixPattern dense(int rows, int cols);

  int rows() const { return by_row.rows; }
  int cols() const { return by_column.rows; }
  /// Number of entries, the length of the values.
  int entries() const { return by_column.entries(); }
  /// Place of entry (i, j) among the values; −1 when the pattern does not list it.
  int place(int i, int j) const;

  /// f(i, place) for every row i = 1..rows() of column j, in increasing
  /// order; place is −1 where the pattern lists no entry.
  template <class F>
  void each_place_in_column(int j, F f) const {
    const std::span<const int> listed = by_column.row(j);
    int at = by_column.start[j - 1];
    std::size_t e = 0;
    for (int i = 1; i <= rows(); ++i) {
      if (e < listed.size() && listed[e] == i) {
        f(i, at++);
        ++e;
      } else {
        f(i, -1);
      }
    }
  }

  /// f(j, place) for every column j = 1..cols() of row i, in increasing
  /// order; place is −1 where the pattern lists no entry.
  template <class F>
  void each_place_in_row(int i, F f) const {
    const std::span<const int> listed = by_row.row(i);
    const int* places = row_places.data() + by_row.start[i - 1];
    std::size_t e = 0;
    for (int j = 1; j <= cols(); ++j) {
      if (e < listed.size() && listed[e] == j) {
        f(j, places[e]);
        ++e;
      } else {
        f(j, -1);
      }
    }
  }
};

/// A matrix held by `pattern`, its values in the caller's storage (pattern->entries() of them).
template <class T>
struct SparseMatrixView {
  const MatrixPattern* pattern = nullptr;
  T* values = nullptr;

  int rows() const { return pattern->rows(); }
  int cols() const { return pattern->cols(); }

  /// Column j's rows, increasing; column_values(j) holds their values in the same order.
  std::span<const int> column_rows(int j) const { return pattern->by_column.row(j); }
  T* column_values(int j) const { return values + pattern->by_column.start[j - 1]; }

  /// Row i's columns, increasing; row_places(i) holds the places of their values in the same order.
  std::span<const int> row_columns(int i) const { return pattern->by_row.row(i); }
  const int* row_places(int i) const { return pattern->row_places.data() + pattern->by_row.start[i - 1]; }

  /// The value at a place of the pattern's walks: +0 at −1, off the pattern.
  double value(int place) const { return place < 0 ? 0.0 : values[place]; }
  /// Entry (i, j): its value, +0 where the pattern lists no entry (a search).
  double operator()(int i, int j) const { return value(pattern->place(i, j)); }
  /// The stored entry (i, j); the pattern must list it.
  T& at(int i, int j) const;

  operator SparseMatrixView<const T>() const { return {pattern, values}; }
};

/// Ends the program when a matrix is asked for an entry its pattern does not
/// hold: a fault of the program, never of the data.
[[noreturn]] void entry_not_in_pattern(int i, int j);

template <class T>
T& SparseMatrixView<T>::at(int i, int j) const {
  const int p = pattern->place(i, j);
  if (p < 0) entry_not_in_pattern(i, j);
  return values[p];
}

}  // namespace talvore::givens
