#pragma once
// Where the constraint matrix may be nonzero, seen both ways: by variable
// (a row of amat, a measurement row of givsol) and by constraint (a column of
// amat). The caller builds it once from its model; every entry of amat
// outside it is an exact +0 whenever PQPIPD is called.

#include "givens/sparsity.hpp"

namespace talvore::qp {

struct ConstraintPattern {
  givens::SparsityPattern by_variable;    ///< row j: the constraints in which variable j may have a nonzero coefficient
  givens::SparsityPattern by_constraint;  ///< row i: the variables that may have a nonzero coefficient in constraint i

  /// From the variables of each constraint (rows = constraints, columns = variables).
  static ConstraintPattern from_constraints(givens::SparsityPattern by_constraint);
  /// Every variable in every constraint: the dense matrix.
  static ConstraintPattern dense(int nvar, int ncons);

  int nvar() const { return by_variable.rows; }
  int ncons() const { return by_constraint.rows; }
};

}  // namespace talvore::qp
