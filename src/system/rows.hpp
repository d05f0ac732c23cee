#pragma once
// Every row of a system study's programme at a point x (per unit, one value
// per variable): its entries, the coefficients of the row linearised at x,
// and its residual, the right-hand side minus the row's value at x. The
// rows come in increasing order and each row's entries by increasing
// variable: the order of the constraint matrix's values (its pattern).

#include <span>

#include "system/model.hpp"

namespace talvore::system {

struct RowEntry {
  int variable = 0;    ///< from 1
  double value = 0.0;  ///< the coefficient of the linearised row
};

class RowSink {
 public:
  virtual ~RowSink() = default;
  /// Row `row` (from 1): its entries, sorted by variable, and its residual.
  virtual void row(int row, std::span<const RowEntry> entries, double residual) = 0;
};

/// Walks every row of `model` at x.
void walk_rows(const SystemModel& model, const double* x, RowSink& sink);

/// The losses of interval t at x, per unit: from the outputs, or from the
/// loss modes when the model has them.
double losses_at(const SystemModel& model, const double* x, int t);

}  // namespace talvore::system
