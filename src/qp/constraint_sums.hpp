#pragma once
// The sums of PQPIPD that run over the constraint matrix, each taken over
// the entries of the problem's pattern in the order of the dense loops, and
// taken again over every entry where skipped zeros could matter (the rule of
// givens/skipped_terms.hpp).

#include "qp/qp_types.hpp"

namespace talvore::qp {

/// For i = 1..m: r(i) ← r(i) − Σ_j A(i,j)·x(j), the terms subtracted one at a
/// time in increasing j, over the variables j with use(j) ≠ 0 (every variable
/// when use is null).
void subtract_product(const QpProblem& p, const double* x, const int* use, double* r);

/// For j = 1..n: r(j) ← r(j) − Σ_i A(i,j)·y(i), subtracted in increasing i.
void subtract_transposed_product(const QpProblem& p, const double* y, double* r);

/// For j = 1..n: r(j) ← r(j) + Σ_i A(i,j)·y(i), added in increasing i.
void add_transposed_product(const QpProblem& p, const double* y, double* r);

}  // namespace talvore::qp
