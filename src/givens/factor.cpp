/*
 * Reads ut1 back as dense values: one entry by binary search in a row's column-sorted entries, or
 * a whole row, where every unlisted entry right of the diagonal holds the row's background.
 */
#include "givens/factor.hpp"

#include <algorithm>

namespace talvore::givens {

double factor_entry(const GivensFactor& f, int k, int l) {
  if (l < k) return 0.0;
  if (l == k) return 1.0;
  const std::span<const FactorEntry> row = f.structure->row_by_column(k);
  const auto it = std::lower_bound(row.begin(), row.end(), l,
                                   [](const FactorEntry& e, int column) { return e.index < column; });
  if (it != row.end() && it->index == l) return f.value[it->at];
  // A column outside the structure never left the background.
  return f.background[k - 1];
}

void expand_row(const GivensFactor& f, int k, double* out) {
  const FactorStructure& s = *f.structure;
  const int mn = s.states() + s.measurements();
  std::fill(out, out + (k - 1), 0.0);
  out[k - 1] = 1.0;
  std::fill(out + k, out + mn, f.background[k - 1]);
  const int start = s.row_start(k);
  for (int q = 0; q < f.slots[k - 1]; ++q) out[f.slot_column[start + q] - 1] = f.slot_value[start + q];
}

}  // namespace talvore::givens
