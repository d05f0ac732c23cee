#pragma once
// givsol's factor ut1 held by its structure: for every kept row, the values
// of the entries the structure lists, and one background value that every
// other entry right of the diagonal holds. Left of the diagonal ut1 is 0, on
// it 1. The background is +0 except after rotations with non-finite values
// (NaN) or with c̄ and s̄ both negative (−0), so that the factor stands for
// exactly the dense matrix the rotations would give, signed zeros included.
//
// U is rows and columns 1..m of ut1, T1 rows 1..m of its columns m+1..m+n.

#include <vector>

#include "givens/factor_structure.hpp"

namespace talvore::givens {

struct GivensFactor {
  explicit GivensFactor(const FactorStructure& s)
      : structure(&s),
        value(static_cast<std::size_t>(s.entries()), 0.0),
        background(static_cast<std::size_t>(s.rows()), 0.0),
        filled(static_cast<std::size_t>(s.rows()), 0) {}

  const FactorStructure* structure;
  std::vector<double> value;       ///< the rows' entries, each row in fill order
  std::vector<double> background;  ///< per row: the value right of the diagonal outside the row's filled entries
  std::vector<int> filled;         ///< per row: entries given a value in this solve (a prefix); the rest hold the background
  bool plain = true;               ///< after a solve: every background is +0, so the entries outside the structure are zeros
};

/// ut1(k, l) for a kept row k and a column l of [H | I].
double factor_entry(const GivensFactor& f, int k, int l);
/// ut1(k, 1..m+n) into out[0..m+n).
void expand_row(const GivensFactor& f, int k, double* out);

}  // namespace talvore::givens
