#pragma once
// givsol's factor ut1 held by its structure: for every kept row, the values
// of the entries the structure lists, and one background value that every
// other entry right of the diagonal holds. Left of the diagonal ut1 is 0, on
// it 1. The background is +0 except after rotations with non-finite values
// (NaN) or with c̄ and s̄ both negative (−0), so that the factor stands for
// exactly the dense matrix the rotations would give, signed zeros included.
//
// During a solve a row works on the entries that have left its background,
// in the order they did (slots): a rotation meets an entry that still holds
// the background only to give it the new background, which the background
// itself carries. After the solve every entry's value is in `value`, in the
// structure's order.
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
        slot_value(static_cast<std::size_t>(s.entries()), 0.0),
        slot_column(static_cast<std::size_t>(s.entries()), 0),
        slot_of(static_cast<std::size_t>(s.entries()), -1),
        slots(static_cast<std::size_t>(s.rows()), 0) {}

  const FactorStructure* structure;
  std::vector<double> value;       ///< after a solve: the rows' entries, each row in the structure's order
  std::vector<double> background;  ///< per row: the value right of the diagonal of every entry not in a slot
  std::vector<double> slot_value;  ///< during a solve: each row's entries that left the background, in that order
  std::vector<int> slot_column;    ///< the column of each slot
  std::vector<int> slot_of;        ///< per structure entry: its slot in its row, −1 while it holds the background
  std::vector<int> slots;          ///< per row: slots in use
  bool plain = true;               ///< after a solve: every background is +0, so the entries outside the structure are zeros
};

/// ut1(k, l) for a kept row k and a column l of [H | I], after a solve.
double factor_entry(const GivensFactor& f, int k, int l);
/// ut1(k, 1..m+n) into out[0..m+n), during or after a solve.
void expand_row(const GivensFactor& f, int k, double* out);

}  // namespace talvore::givens
