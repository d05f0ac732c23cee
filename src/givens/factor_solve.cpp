/*
 * Computes the four products of the semi-normal solve over the structure's sparse entries, then
 * tests each sum: when the factor is not plain, an input is non-finite, or skipped_terms' rule
 * says the skipped zeros could matter, the sum is taken again over every index in the dense loop's
 * order, with EntryWalk giving listed values or backgrounds.
 */
#include "givens/factor_solve.hpp"

#include <span>

#include "givens/skipped_terms.hpp"

namespace talvore::givens {
namespace {

// Walks a sorted list of entries alongside a running index: the entry's value
// where the list holds the index, the row's background elsewhere.
class EntryWalk {
 public:
  // The list must be sorted by index and at() called once per index in increasing order, so each
  // listed entry is matched when its index comes up.
  EntryWalk(const GivensFactor& f, std::span<const FactorEntry> entries) : f_(f), entries_(entries) {}
  // The value at `index` of the list's line; `row` owns the background. Indices come in increasing order.
  double at(int index, int row) {
    if (next_ < entries_.size() && entries_[next_].index == index) return f_.value[entries_[next_++].at];
    return f_.background[row - 1];
  }

 private:
  const GivensFactor& f_;
  std::span<const FactorEntry> entries_;
  std::size_t next_ = 0;
};

// s(i) over every k < i: U(k,i) is row k's entry or background.
double forward_entry_in_full(const GivensFactor& f, const double* t, const double* s, int i) {
  EntryWalk column(f, f.structure->u_column(i));
  double si = t[i - 1];
  // The background belongs to row k, the row holding U(k,i), so it is passed as the owner rather
  // than column i.
  for (int k = 1; k <= i - 1; ++k) si = si - column.at(k, k) * s[k - 1];
  return si;
}

double tws_in_full(const GivensFactor& f, const double* s, const double* w, int j) {
  EntryWalk column(f, f.structure->t1_column(j));
  double sum = 0.0;
  // Each term is divided by w(j) before it is added, as in the sparse loop, so both round alike.
  for (int i = 1; i <= f.structure->states(); ++i) sum += column.at(i, i) * s[i - 1] / w[j - 1];
  return sum;
}

double ry_in_full(const GivensFactor& f, const double* rhsd, int i) {
  const FactorStructure& st = *f.structure;
  // Skipping the row's first states_in_row entries leaves its T1 entries, whose columns m+1..m+n
  // map to rhsd by m + j.
  const std::span<const FactorEntry> row = st.row_by_column(i).subspan(static_cast<std::size_t>(st.states_in_row(i)));
  EntryWalk walk(f, row);
  const int m = st.states();
  double sum = 0.0;
  for (int j = 1; j <= st.measurements(); ++j) sum += walk.at(m + j, i) * rhsd[j - 1];
  return sum;
}

double back_entry_in_full(const GivensFactor& f, const double* ry, const double* dy, int i) {
  const FactorStructure& st = *f.structure;
  EntryWalk row(f, st.row_by_column(i).first(static_cast<std::size_t>(st.states_in_row(i))));
  double dyi = ry[i - 1];
  for (int k = i + 1; k <= st.states(); ++k) dyi = dyi - row.at(k, i) * dy[k - 1];
  return dyi;
}

}  // namespace

void forward_substitution(const GivensFactor& f, const double* t, double* s) {
  const FactorStructure& st = *f.structure;
  const double* value = f.value.data();
  s[0] = t[0];
  // An infinite or NaN s(k) times a skipped zero entry gives NaN, not zero, so the sparse sum
  // stands only while every earlier s is finite.
  bool finite_before = std::isfinite(s[0]);  // s(1..i-1) all finite: every skipped term a zero
  for (int i = 2; i <= st.states(); ++i) {
    double si = t[i - 1];
    for (const FactorEntry& e : st.u_column(i)) si = si - value[e.at] * s[e.index - 1];
    // Falling back costs a full pass over k < i, only for this i.
    if (!f.plain || !finite_before || !sparse_sum_settled(si)) si = forward_entry_in_full(f, t, s, i);
    s[i - 1] = si;
    finite_before = finite_before && std::isfinite(si);
  }
}

void weighted_t1ts(const GivensFactor& f, const double* s, const double* w, double* tws) {
  const FactorStructure& st = *f.structure;
  const double* value = f.value.data();
  const bool s_finite = all_finite({s, static_cast<std::size_t>(st.states())});
  for (int j = 1; j <= st.measurements(); ++j) {
    double sum = 0.0;
    for (const FactorEntry& e : st.t1_column(j)) sum += value[e.at] * s[e.index - 1] / w[j - 1];
    // Each skipped term is a zero divided by w(j), so w(j) must also leave that quotient a zero.
    if (!f.plain || !s_finite || !divides_zero_to_zero(w[j - 1]) || !sparse_sum_settled(sum)) {
      sum = tws_in_full(f, s, w, j);
    }
    tws[j - 1] = sum;
  }
}

void t1_times(const GivensFactor& f, const double* rhsd, double* ry) {
  const FactorStructure& st = *f.structure;
  const double* value = f.value.data();
  const int m = st.states();
  const bool rhsd_finite = all_finite({rhsd, static_cast<std::size_t>(st.measurements())});
  for (int i = 1; i <= m; ++i) {
    double sum = 0.0;
    for (const FactorEntry& e : st.row_by_column(i).subspan(static_cast<std::size_t>(st.states_in_row(i)))) {
      // A T1 entry's column is m + j, so subtracting m + 1 gives measurement j's place in rhsd.
      sum += value[e.at] * rhsd[e.index - m - 1];
    }
    if (!f.plain || !rhsd_finite || !sparse_sum_settled(sum)) sum = ry_in_full(f, rhsd, i);
    ry[i - 1] = sum;
  }
}

void back_substitution(const GivensFactor& f, const double* ry, double* dy) {
  const FactorStructure& st = *f.structure;
  const double* value = f.value.data();
  const int m = st.states();
  // U's diagonal is 1, so the last dy needs no division and no subtraction.
  dy[m - 1] = ry[m - 1];
  bool finite_after = std::isfinite(dy[m - 1]);  // dy(i+1..m) all finite
  for (int i = m - 1; i >= 1; --i) {
    double dyi = ry[i - 1];
    for (const FactorEntry& e : st.row_by_column(i).first(static_cast<std::size_t>(st.states_in_row(i)))) {
      dyi = dyi - value[e.at] * dy[e.index - 1];
    }
    if (!f.plain || !finite_after || !sparse_sum_settled(dyi)) dyi = back_entry_in_full(f, ry, dy, i);
    dy[i - 1] = dyi;
    finite_after = finite_after && std::isfinite(dyi);
  }
}

}  // namespace talvore::givens
