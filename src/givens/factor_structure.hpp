#pragma once
// The shape of givsol's factor for one pattern of the observation matrix,
// found once, before any solve, by following the rotations symbolically.
//
// givsol rotates the measurement rows of [H | I] one by one into the factor
// ut1, column by column. A rotation at column k touches factor row k and the
// measurement row at the columns right of k where either holds an entry, and
// leaves both with the union of their entries. Followed with every entry of
// the pattern taken as nonzero, no entry skipped and no row stopped early,
// this gives, for every factor row, the columns where it may ever hold
// anything but its starting zero, and for every measurement, the rows it may
// meet, in order. A real solve skips entries and stops rows early, so it
// touches a part of that shape and never anything outside it.
//
// A row's entries are kept in the order they first fill. When measurement j
// meets row k, the entries filled so far form a prefix (`live`), and the
// columns where the measurement row may hold anything are a known subset of
// that prefix (the hits): everywhere else the measurement row is +0. A solve
// follows which entries have really left their starting value (factor.hpp)
// and rotates those, the hits among them with the measurement row's values
// and all the others, which it only scales, in one tight loop.
//
// Factor rows m+1..m+n (the part below the states) influence nothing but the
// rotation trace and the sum of squared residuals it prints: without them a
// measurement stops at column m, and the rotation at row m need not update
// the measurement row.

#include <span>
#include <vector>

#include "givens/sparsity.hpp"

namespace talvore::givens {

/// Below this many live entries that are not hits, a visit keeps no list of
/// hits: the rotation reads the measurement row at every live entry.
inline constexpr int kScaledOnly = 16;

/// One rotation givsol may perform: a measurement meets factor row `row`.
struct Visit {
  int row = 0;               ///< the factor row, which is the column of the measurement row it rotates out
  int live = 0;              ///< the row's entries filled by then: a prefix of its entries
  int hits_begin = 0;        ///< hits()[hits_begin .. hits_end): entries where the measurement row may hold
  int hits_end = 0;          ///< anything; taken as every live entry when hits_begin < 0 (see kScaledOnly)
  bool updates_hrow = true;  ///< false at row m when the rows below the states are not kept
};

/// An entry of the factor as seen from a row or a column: the column (or row) number
/// and the entry's place among the values.
struct FactorEntry {
  int index = 0;
  int at = 0;
};

class FactorStructure {
 public:
  /// The factor of the measurements whose state columns follow `H` (n rows,
  /// m columns). `rows_beyond_states` keeps factor rows m+1..m+n, which the
  /// rotation trace prints. `every_column` takes every column of [H | I] as
  /// nonzero: the dense factor, needed when a tolerance that is negative or
  /// NaN makes givsol rotate zeros.
  FactorStructure(const SparsityPattern& H, bool rows_beyond_states, bool every_column);

  int measurements() const { return n_; }
  int states() const { return m_; }
  /// Factor rows kept: m, or m + n with the rows below the states.
  int rows() const { return rows_; }
  bool rows_beyond_states() const { return rows_ > m_; }
  bool every_column() const { return every_column_; }
  /// The state columns of each measurement row that may be nonzero.
  const SparsityPattern& measurement_pattern() const { return H_; }

  /// Number of entries of all kept rows together.
  int entries() const { return row_start_.back(); }
  /// Row k's entries are values [row_start(k), row_start(k) + row_size(k)).
  int row_start(int k) const { return row_start_[k - 1]; }
  int row_size(int k) const { return row_start_[k] - row_start_[k - 1]; }
  /// Row k's columns, in fill order.
  const int* row_columns(int k) const { return columns_.data() + row_start_[k - 1]; }

  /// The rows measurement j may meet, in increasing order.
  std::span<const Visit> visits(int j) const {
    if (every_column_) return visits_;
    return {visits_.data() + visit_start_[j - 1], static_cast<std::size_t>(visit_start_[j] - visit_start_[j - 1])};
  }
  /// Entries (places within their row) where a measurement row may hold anything, see Visit.
  const int* hits() const { return hits_.data(); }

  /// Row k's entries by increasing column (index = column).
  std::span<const FactorEntry> row_by_column(int k) const {
    return {by_column_.data() + row_start_[k - 1], static_cast<std::size_t>(row_size(k))};
  }
  /// The first states_in_row(k) entries of row_by_column(k) are in U (columns up to m); the rest in T1.
  int states_in_row(int k) const { return states_in_row_[k - 1]; }
  /// Column i of U above the diagonal (i ≤ m): index = row, increasing.
  std::span<const FactorEntry> u_column(int i) const { return slice(u_column_start_, u_column_, i); }
  /// Column j of T1, rows 1..m (j ≤ n): index = row, increasing.
  std::span<const FactorEntry> t1_column(int j) const { return slice(t1_column_start_, t1_column_, j); }

 private:
  static std::span<const FactorEntry> slice(const std::vector<int>& start, const std::vector<FactorEntry>& e, int i) {
    return {e.data() + start[i - 1], static_cast<std::size_t>(start[i] - start[i - 1])};
  }
  void follow_rotations(std::vector<std::vector<int>>& rows);
  void fill_every_column(std::vector<std::vector<int>>& rows);
  void index(const std::vector<std::vector<int>>& rows);

  int n_;
  int m_;
  int rows_;
  bool every_column_;
  SparsityPattern H_;
  std::vector<int> row_start_;
  std::vector<int> columns_;
  std::vector<int> visit_start_;  // measurement j: visits_[visit_start_[j-1] .. visit_start_[j])
  std::vector<Visit> visits_;     // with every_column, one list shared by all measurements
  std::vector<int> hits_;
  std::vector<FactorEntry> by_column_;
  std::vector<int> states_in_row_;
  std::vector<int> u_column_start_;
  std::vector<FactorEntry> u_column_;
  std::vector<int> t1_column_start_;
  std::vector<FactorEntry> t1_column_;
};

}  // namespace talvore::givens
