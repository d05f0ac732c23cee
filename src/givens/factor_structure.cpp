#include "givens/factor_structure.hpp"

#include <algorithm>
#include <functional>
#include <queue>

namespace talvore::givens {

FactorStructure::FactorStructure(const SparsityPattern& H, bool rows_beyond_states, bool every_column)
    : n_(H.rows),
      m_(H.cols),
      rows_(rows_beyond_states ? H.cols + H.rows : H.cols),
      every_column_(every_column),
      H_(every_column ? SparsityPattern::dense(H.rows, H.cols) : H) {
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(rows_));
  if (every_column_) {
    fill_every_column(rows);
  } else {
    follow_rotations(rows);
  }
  index(rows);
}

// Every row full from the first measurement on; every measurement meets every
// kept row with all its entries.
void FactorStructure::fill_every_column(std::vector<std::vector<int>>& rows) {
  const int mn = m_ + n_;
  for (int k = 1; k <= rows_; ++k) {
    for (int l = k + 1; l <= mn; ++l) rows[k - 1].push_back(l);
    const int live = static_cast<int>(rows[k - 1].size());
    visits_.push_back({k, live, -1, -1, rows_ > m_ || k < m_});
  }
}

// The rotations of every measurement, with every entry taken as nonzero: the
// measurement row meets, in increasing order, each kept row at a column where
// it holds an entry; there the factor row takes the measurement row's entries
// right of that column, and the measurement row takes the factor row's.
void FactorStructure::follow_rotations(std::vector<std::vector<int>>& rows) {
  const int mn = m_ + n_;
  std::vector<int> in_hrow(static_cast<std::size_t>(mn) + 1, 0);  // = j when the column is in measurement j's row
  std::vector<int> in_row(static_cast<std::size_t>(mn) + 1, 0);   // = visit number when the column is in the row met
  std::vector<int> place(static_cast<std::size_t>(mn) + 1, 0);    // the column's place in the row met
  std::vector<int> hrow;                                          // measurement j's columns
  std::priority_queue<int, std::vector<int>, std::greater<int>> ahead;  // its kept rows still to meet
  int visit_number = 0;
  visit_start_.push_back(0);
  for (int j = 1; j <= n_; ++j) {
    hrow.clear();
    auto take = [&](int col) {
      if (in_hrow[col] == j) return;
      in_hrow[col] = j;
      hrow.push_back(col);
      if (col <= rows_) ahead.push(col);
    };
    for (int col : H_.row(j)) take(col);
    take(m_ + j);
    while (!ahead.empty()) {
      const int k = ahead.top();
      ahead.pop();
      std::vector<int>& row = rows[k - 1];
      ++visit_number;
      for (std::size_t p = 0; p < row.size(); ++p) {
        in_row[row[p]] = visit_number;
        place[row[p]] = static_cast<int>(p);
      }
      const int hits_begin = static_cast<int>(hits_.size());
      for (int col : hrow) {
        if (col <= k) continue;
        if (in_row[col] != visit_number) {
          in_row[col] = visit_number;
          place[col] = static_cast<int>(row.size());
          row.push_back(col);
        }
        hits_.push_back(place[col]);
      }
      const int live = static_cast<int>(row.size());
      const int hits = static_cast<int>(hits_.size()) - hits_begin;
      if (live - hits < kScaledOnly) {
        hits_.resize(static_cast<std::size_t>(hits_begin));
        visits_.push_back({k, live, -1, -1, rows_ > m_ || k < m_});
      } else {
        visits_.push_back({k, live, hits_begin, hits_begin + hits, rows_ > m_ || k < m_});
      }
      if (k < rows_) {
        for (int col : row) take(col);
      }
    }
    visit_start_.push_back(static_cast<int>(visits_.size()));
  }
}

// Flat storage and the views by column that the substitutions walk.
void FactorStructure::index(const std::vector<std::vector<int>>& rows) {
  row_start_.assign(1, 0);
  for (const std::vector<int>& row : rows) {
    columns_.insert(columns_.end(), row.begin(), row.end());
    row_start_.push_back(static_cast<int>(columns_.size()));
  }
  by_column_.resize(columns_.size());
  states_in_row_.assign(static_cast<std::size_t>(rows_), 0);
  std::vector<std::vector<FactorEntry>> u_columns(static_cast<std::size_t>(m_));
  std::vector<std::vector<FactorEntry>> t1_columns(static_cast<std::size_t>(n_));
  for (int k = 1; k <= rows_; ++k) {
    FactorEntry* sorted = by_column_.data() + row_start_[k - 1];
    for (int p = 0; p < row_size(k); ++p) sorted[p] = {row_columns(k)[p], row_start_[k - 1] + p};
    std::sort(sorted, sorted + row_size(k), [](const FactorEntry& a, const FactorEntry& b) { return a.index < b.index; });
    for (int p = 0; p < row_size(k); ++p) {
      if (sorted[p].index <= m_) ++states_in_row_[k - 1];
      if (k > m_) continue;
      if (sorted[p].index <= m_) {
        u_columns[static_cast<std::size_t>(sorted[p].index - 1)].push_back({k, sorted[p].at});
      } else {
        t1_columns[static_cast<std::size_t>(sorted[p].index - m_ - 1)].push_back({k, sorted[p].at});
      }
    }
  }
  auto flatten = [](const std::vector<std::vector<FactorEntry>>& lists, std::vector<int>& start,
                    std::vector<FactorEntry>& flat) {
    start.assign(1, 0);
    for (const auto& list : lists) {
      flat.insert(flat.end(), list.begin(), list.end());
      start.push_back(static_cast<int>(flat.size()));
    }
  };
  flatten(u_columns, u_column_start_, u_column_);
  flatten(t1_columns, t1_column_start_, t1_column_);
}

}  // namespace talvore::givens
