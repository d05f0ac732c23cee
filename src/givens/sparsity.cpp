/*
 * Builds compressed row patterns, where start holds rows+1 offsets into columns and each row's
 * columns are sorted and distinct. dense lists every column in every row, from_rows sorts and
 * deduplicates the given lists, and transposed regroups the entries by column and rebuilds the
 * pattern through from_rows.
 */
#include "givens/sparsity.hpp"

#include <algorithm>

namespace talvore::givens {

SparsityPattern SparsityPattern::dense(int rows, int cols) {
  SparsityPattern p;
  p.rows = rows;
  p.cols = cols;
  p.start.assign(static_cast<std::size_t>(rows) + 1, 0);
  p.columns.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= cols; ++j) p.columns.push_back(j);
    p.start[i] = static_cast<int>(p.columns.size());
  }
  return p;
}

SparsityPattern SparsityPattern::from_rows(int cols, const std::vector<std::vector<int>>& lists) {
  SparsityPattern p;
  p.rows = static_cast<int>(lists.size());
  p.cols = cols;
  p.start.assign(lists.size() + 1, 0);
  for (std::size_t i = 0; i < lists.size(); ++i) {
    std::vector<int> row = lists[i];
    std::sort(row.begin(), row.end());
    // Sorting and dropping repeats turns {3,1,3} into {1,3}; contains' binary search depends on
    // this order.
    row.erase(std::unique(row.begin(), row.end()), row.end());
    p.columns.insert(p.columns.end(), row.begin(), row.end());
    p.start[i + 1] = static_cast<int>(p.columns.size());
  }
  return p;
}

SparsityPattern SparsityPattern::transposed() const {
  std::vector<std::vector<int>> lists(static_cast<std::size_t>(cols));
  for (int i = 1; i <= rows; ++i) {
    // Rows are visited in increasing order, so each column's list is already sorted when from_rows
    // sorts it.
    for (int j : row(i)) lists[static_cast<std::size_t>(j - 1)].push_back(i);
  }
  return from_rows(rows, lists);
}

bool SparsityPattern::contains(int i, int j) const {
  const std::span<const int> r = row(i);
  return std::binary_search(r.begin(), r.end(), j);
}

}  // namespace talvore::givens
