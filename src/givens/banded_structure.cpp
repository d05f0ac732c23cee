/*
 * Builds the symbolic factor of H: an order for the measurements, the columns of each row of U
 * right of its diagonal, the band, runs of consecutive columns, and each measurement's pair places
 * in U. Rows are built for increasing k, and a row's first column is its parent. Each child
 * therefore lies before its parent and is finished before the parent gathers it.
 */
#include "givens/banded_structure.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace talvore::givens {

BandedStructure::BandedStructure(const SparsityPattern& H, int dense_states) : n_(H.rows), m_(H.cols) {
  order_.resize(static_cast<std::size_t>(n_));
  std::iota(order_.begin(), order_.end(), 1);
  auto first = [&](int j) { return H.row(j).empty() ? m_ + 1 : H.row(j).front(); };
  // Measurements sort by first state, then fewer entries first. An empty row sorts last (m+1), and
  // stable_sort keeps index order among ties.
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    if (first(a) != first(b)) return first(a) < first(b);
    return H.row(a).size() < H.row(b).size();
  });

  // Row k: the states right of k of the measurements that start at k, and
  // the columns right of k of its children's rows.
  std::vector<std::vector<int>> starting(static_cast<std::size_t>(m_) + 1);
  for (int j = 1; j <= n_; ++j)
    if (!H.row(j).empty()) starting[static_cast<std::size_t>(H.row(j).front())].push_back(j);
  std::vector<std::vector<int>> children(static_cast<std::size_t>(m_) + 1);
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(m_) + 1);
  std::vector<int> gathered;
  for (int k = 1; k <= m_; ++k) {
    gathered.clear();
    for (int j : starting[static_cast<std::size_t>(k)]) {
      const std::span<const int> states = H.row(j);
      gathered.insert(gathered.end(), states.begin() + 1, states.end());
    }
    for (int c : children[static_cast<std::size_t>(k)]) {
      const std::vector<int>& child = rows[static_cast<std::size_t>(c)];
      gathered.insert(gathered.end(), child.begin() + 1, child.end());
    }
    std::sort(gathered.begin(), gathered.end());
    gathered.erase(std::unique(gathered.begin(), gathered.end()), gathered.end());
    rows[static_cast<std::size_t>(k)] = gathered;
    // The first column is the parent: its row later gathers the rest of this row, so fill-in is
    // carried up the parents.
    if (!gathered.empty()) children[static_cast<std::size_t>(gathered.front())].push_back(k);
  }

  row_start_.assign(static_cast<std::size_t>(m_) + 1, 0);
  for (int k = 1; k <= m_; ++k) {
    const std::vector<int>& row = rows[static_cast<std::size_t>(k)];
    columns_.insert(columns_.end(), row.begin(), row.end());
    row_start_[k] = static_cast<int>(columns_.size());
    for (auto l = row.rbegin(); l != row.rend(); ++l) {
      // Columns among the last dense_states states are passed over. The band is the farthest other
      // column: with m=10, dense_states=2 and row 3 = {5, 9}, 9 is skipped and the band is at
      // least 2.
      if (*l > m_ - dense_states) continue;
      band_ = std::max(band_, *l - k);
      break;
    }
  }

  runs_.assign(columns_.size(), 1);
  for (int k = 1; k <= m_; ++k)
    for (int at = row_start_[k] - 2; at >= row_start_[k - 1]; --at)
      if (columns_[at + 1] == columns_[at] + 1) runs_[at] = runs_[at + 1] + 1;

  pair_start_.assign(static_cast<std::size_t>(n_) + 1, 0);
  for (int j = 1; j <= n_; ++j) {
    const std::span<const int> states = H.row(j);
    for (std::size_t a = 0; a < states.size(); ++a) {
      const int* begin = columns_.data() + row_start_[states[a] - 1];
      const int* end = columns_.data() + row_start_[states[a]];
      for (std::size_t b = a + 1; b < states.size(); ++b)
        pair_places_.push_back(static_cast<int>(std::lower_bound(begin, end, states[b]) - columns_.data()));
    }
    pair_start_[j] = static_cast<int>(pair_places_.size());
  }
}

}  // namespace talvore::givens
