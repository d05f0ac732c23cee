#include "givens/factor.hpp"

#include <algorithm>

namespace talvore::givens {

double factor_entry(const GivensFactor& f, int k, int l) {
  if (l < k) return 0.0;
  if (l == k) return 1.0;
  const FactorStructure& s = *f.structure;
  const std::span<const FactorEntry> row = s.row_by_column(k);
  const auto it = std::lower_bound(row.begin(), row.end(), l,
                                   [](const FactorEntry& e, int column) { return e.index < column; });
  if (it != row.end() && it->index == l && it->at - s.row_start(k) < f.filled[k - 1]) return f.value[it->at];
  return f.background[k - 1];
}

void expand_row(const GivensFactor& f, int k, double* out) {
  const FactorStructure& s = *f.structure;
  const int mn = s.states() + s.measurements();
  std::fill(out, out + (k - 1), 0.0);
  out[k - 1] = 1.0;
  std::fill(out + k, out + mn, f.background[k - 1]);
  const int* columns = s.row_columns(k);
  const double* values = f.value.data() + s.row_start(k);
  for (int p = 0; p < f.filled[k - 1]; ++p) out[columns[p] - 1] = values[p];
}

}  // namespace talvore::givens
