#pragma once
// Where the constraint matrix may be nonzero, and where its values are kept.
// amat(i, j), the coefficient of variable i in constraint j, is held by this
// pattern (givens/sparse_matrix.hpp): a row of amat is a variable (a
// measurement row of givsol), a column a constraint, whose values are one
// contiguous run. The caller builds it once from its model; every entry of
// amat outside it is an exact +0.

#include "givens/sparse_matrix.hpp"

namespace talvore::qp {

/// The constraint matrix as PQPIPD reads it.
using ConstraintMatrix = givens::SparseMatrixView<const double>;

struct ConstraintPattern : givens::MatrixPattern {
  /// Row j: the constraints in which variable j may have a nonzero coefficient.
  const givens::SparsityPattern& by_variable() const { return by_row; }
  /// Row i: the variables that may have a nonzero coefficient in constraint i.
  const givens::SparsityPattern& by_constraint() const { return by_column; }

  /// From the variables of each constraint (rows = constraints, columns = variables).
  static ConstraintPattern from_constraints(givens::SparsityPattern by_constraint);
  /// Every variable in every constraint: the dense matrix.
  static ConstraintPattern dense(int nvar, int ncons);

  int nvar() const { return rows(); }
  int ncons() const { return cols(); }
};

}  // namespace talvore::qp
