#include "qp/constraint_pattern.hpp"

#include <utility>

namespace talvore::qp {

ConstraintPattern ConstraintPattern::from_constraints(givens::SparsityPattern by_constraint) {
  ConstraintPattern p;
  p.by_variable = by_constraint.transposed();
  p.by_constraint = std::move(by_constraint);
  return p;
}

ConstraintPattern ConstraintPattern::dense(int nvar, int ncons) {
  return from_constraints(givens::SparsityPattern::dense(ncons, nvar));
}

}  // namespace talvore::qp
