/*
 * Builds the constraint pattern by storing the lists of each constraint's variables as the columns
 * of the base matrix pattern.
 */
#include "qp/constraint_pattern.hpp"

#include <utility>

namespace talvore::qp {

ConstraintPattern ConstraintPattern::from_constraints(givens::SparsityPattern by_constraint) {
  ConstraintPattern p;
  static_cast<givens::MatrixPattern&>(p) = givens::MatrixPattern::from_columns(std::move(by_constraint));
  return p;
}

ConstraintPattern ConstraintPattern::dense(int nvar, int ncons) {
  return from_constraints(givens::SparsityPattern::dense(ncons, nvar));
}

}  // namespace talvore::qp
