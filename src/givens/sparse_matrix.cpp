#include "givens/sparse_matrix.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace talvore::givens {
namespace {

// For each entry of by_row, in its order, its place in by_column's order.
// Row i's columns are increasing, and the walk below meets the columns in
// increasing order, so each row's entries are met in by_row's order.
std::vector<int> places_of_rows(const SparsityPattern& by_column, const SparsityPattern& by_row) {
  std::vector<int> places(static_cast<std::size_t>(by_row.entries()), -1);
  std::vector<int> next(by_row.start.begin(), by_row.start.end() - 1);  // per row: its next entry
  int place = 0;
  for (int j = 1; j <= by_column.rows; ++j) {
    for (int i : by_column.row(j)) places[static_cast<std::size_t>(next[static_cast<std::size_t>(i - 1)]++)] = place++;
  }
  return places;
}

}  // namespace

MatrixPattern MatrixPattern::from_columns(SparsityPattern by_column) {
  MatrixPattern p;
  p.by_row = by_column.transposed();
  p.by_column = std::move(by_column);
  p.row_places = places_of_rows(p.by_column, p.by_row);
  return p;
}

MatrixPattern MatrixPattern::from_rows(SparsityPattern by_row) {
  return from_columns(by_row.transposed());
}

MatrixPattern MatrixPattern::dense(int rows, int cols) {
  return from_columns(SparsityPattern::dense(cols, rows));
}

int MatrixPattern::place(int i, int j) const {
  if (j < 1 || j > cols()) return -1;
  const std::span<const int> listed = by_column.row(j);
  const auto it = std::lower_bound(listed.begin(), listed.end(), i);
  if (it == listed.end() || *it != i) return -1;
  return by_column.start[j - 1] + static_cast<int>(it - listed.begin());
}

void entry_not_in_pattern(int i, int j) {
  std::fprintf(stderr, "matrix entry (%d, %d) is not in its pattern\n", i, j);
  std::abort();
}

}  // namespace talvore::givens
