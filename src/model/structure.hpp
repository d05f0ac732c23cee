#pragma once
// Where the model's matrices may be nonzero, from its layout: the constraint
// matrix (the entries build_model sets, the power-balance entries the outer
// loop rewrites among them) and the loss matrices Zeta and Gamma. The
// solver and the outer loop sum over these entries only.

#include "givens/sparse_matrix.hpp"
#include "input/model_layout.hpp"
#include "qp/constraint_pattern.hpp"

namespace talvore::model {

/// The variables of every constraint:
///   balance k: pt(k), ph(k)          thermal upper k: pt(k), s1(k)   thermal lower k: pt(k), s2(k)
///   hydro upper k: ph(k), s3(k)      hydro lower k: ph(k), s4(k)     water: ph(1..n)
qp::ConstraintPattern constraint_pattern(const input::ModelLayout& layout);

/// Row k (interval), columns the generation variables: pt(k) and ph(k), the
/// entries of Zeta and Gamma that build_model sets.
givens::MatrixPattern loss_pattern(const input::ModelLayout& layout);

}  // namespace talvore::model
