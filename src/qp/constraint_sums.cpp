/*
 * Computes products of the constraint matrix with a vector, first over the pattern's listed
 * entries only. When an input is not finite, or sparse_sum_settled rejects the result, the sum is
 * taken again from its start value over every place of the row or column. Both transposed products
 * share one template, whose add or subtract is a compile-time choice.
 */
#include "qp/constraint_sums.hpp"

#include <cmath>
#include <span>

#include "givens/skipped_terms.hpp"

namespace talvore::qp {
namespace {

using givens::sparse_sum_settled;

// A null use array selects every variable. use is read from 1, through j − 1.
bool used(const int* use, int j) { return use == nullptr || use[j - 1] != 0; }

// Every value x(j) with use(j) ≠ 0 is finite.
bool used_finite(const double* x, const int* use, int n) {
  for (int j = 1; j <= n; ++j) {
    if (used(use, j) && !std::isfinite(x[j - 1])) return false;
  }
  return true;
}

}  // namespace

void subtract_product(const QpProblem& p, const double* x, const int* use, double* r) {
  const ConstraintMatrix& a = p.amat;
  // A non-finite input forces the second pass: a skipped zero coefficient times an infinity or NaN
  // gives NaN in the full sum.
  const bool finite = used_finite(x, use, p.nvar());
  for (int i = 1; i <= p.ncons(); ++i) {
    const double start = r[i - 1];
    double ri = start;
    const std::span<const int> variables = a.column_rows(i);
    const double* coefficients = a.column_values(i);
    for (std::size_t e = 0; e < variables.size(); ++e) {
      const int j = variables[e];
      if (used(use, j)) ri = ri - coefficients[e] * x[j - 1];
    }
    if (!finite || !sparse_sum_settled(ri)) {
      // Restarting from the caller's r(i), rather than the partial sum, makes the second pass
      // replace the first.
      ri = start;
      a.pattern->each_place_in_column(i, [&](int j, int place) {
        if (used(use, j)) ri = ri - a.value(place) * x[j - 1];
      });
    }
    r[i - 1] = ri;
  }
}

namespace {

// r(j) = r(j) ∓ Σ_i amat(j, i)·y(i), the sign chosen when compiled so that
// each term is the very subtraction or addition of the dense loop.
template <bool kSubtract>
void transposed_product(const QpProblem& p, const double* y, double* r) {
  const auto accumulate = [](double sum, double term) { return kSubtract ? sum - term : sum + term; };
  const ConstraintMatrix& a = p.amat;
  // Only y is checked here. Every variable takes part, with no use mask.
  const bool finite = givens::all_finite({y, static_cast<std::size_t>(p.ncons())});
  for (int j = 1; j <= p.nvar(); ++j) {
    const double start = r[j - 1];
    double rj = start;
    const std::span<const int> constraints = a.row_columns(j);
    const int* places = a.row_places(j);
    for (std::size_t e = 0; e < constraints.size(); ++e) rj = accumulate(rj, a.values[places[e]] * y[constraints[e] - 1]);
    if (!finite || !sparse_sum_settled(rj)) {
      rj = start;
      a.pattern->each_place_in_row(j, [&](int i, int place) { rj = accumulate(rj, a.value(place) * y[i - 1]); });
    }
    r[j - 1] = rj;
  }
}

}  // namespace

void subtract_transposed_product(const QpProblem& p, const double* y, double* r) { transposed_product<true>(p, y, r); }

void add_transposed_product(const QpProblem& p, const double* y, double* r) { transposed_product<false>(p, y, r); }

}  // namespace talvore::qp
