#pragma once
// Which entries of a matrix may be nonzero, row by row. Every entry outside
// the pattern is an exact +0 in the matrix it describes; an entry inside it
// may hold any value, zero included. Built once from the model, never by
// scanning the matrix.

#include <span>
#include <vector>

namespace talvore::givens {

struct SparsityPattern {
  int rows = 0;                 ///< number of rows
  int cols = 0;                 ///< number of columns
  std::vector<int> start{0};    ///< rows + 1 offsets into `columns`: row i holds columns[start[i-1] .. start[i])
  std::vector<int> columns;     ///< column numbers from 1, increasing within each row

  /// Row i's column numbers (i from 1), in increasing order.
  std::span<const int> row(int i) const {
    return {columns.data() + start[i - 1], static_cast<std::size_t>(start[i] - start[i - 1])};
  }
  /// Number of entries of the pattern.
  int entries() const { return start.back(); }

  /// Every entry of a rows × cols matrix.
  static SparsityPattern dense(int rows, int cols);
  /// From one list of column numbers per row, in any order; repeats count once.
  static SparsityPattern from_rows(int cols, const std::vector<std::vector<int>>& lists);
  /// The pattern of the transposed matrix.
  SparsityPattern transposed() const;
  /// True when (i, j) is in the pattern.
  bool contains(int i, int j) const;
};

}  // namespace talvore::givens
