#pragma once
// The scheduling model that every quadratic programme of the outer loop is
// cut from, built once from the Model data record (all values per unit).
//
// With n intervals: 6n primal variables (pt, ph, then the slacks s1..s4 of
// the thermal upper and lower and the hydro upper and lower limits) and 5n+1
// equality constraints (n power balances, four blocks of n limits, the
// water-volume target). Objective: c00 + sum over i of (cc(i) v(i) +
// (1/2) qq(i) v(i)^2). Losses of interval k: zeta_0 + sum over i = 1..2n of
// (Zeta(k, i) v(i) + (1/2) Gamma(k, i) v(i)^2).

#include <vector>

#include "givens/sparse_matrix.hpp"
#include "input/model_data.hpp"
#include "qp/constraint_pattern.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::model {

struct Model {
  int nint = 0;   ///< number of intervals n
  int nvar = 0;   ///< number of primal variables, 6n
  int ncons = 0;  ///< number of constraints, 5n+1

  /// amat(i, j): coefficient of variable i in constraint j; nvar rows, ncons
  /// columns, held by `pattern`: the values of its entries, constraint after
  /// constraint (the outer loop rewrites the power-balance entries). Every
  /// other entry is +0, so it is not stored.
  std::vector<double> amat;
  /// The constraint matrix as first built, never changed, held the same way.
  std::vector<double> amat0;
  std::vector<double> rhs;    ///< right-hand sides of the constraints as built (ncons)
  std::vector<double> cc;     ///< linear cost coefficients: c1 pbase dur(k) on pt(k), zero elsewhere (nvar)
  std::vector<double> qq;     ///< diagonal quadratic cost coefficients: dur(k) pbase^2 qqq on pt(k), zero elsewhere (nvar)
  double c00 = 0.0;           ///< constant cost, durtot c0, $
  /// Linear loss coefficients, n x 2n (row k: interval k; column i: generation
  /// variable i), held by `losses`: the values of its entries, generation
  /// variable after generation variable. Every other entry is +0.
  std::vector<double> Zeta;
  std::vector<double> Gamma;  ///< quadratic loss coefficients (per unit), n x 2n, held like Zeta

  qp::ConstraintPattern pattern;   ///< where the constraint matrix may be nonzero
  givens::MatrixPattern losses;    ///< where Zeta and Gamma may be nonzero: row k, the generation variables

  qp::ConstraintMatrix amat_view() const { return {&pattern, amat.data()}; }
  givens::SparseMatrixView<double> amat_view() { return {&pattern, amat.data()}; }
  qp::ConstraintMatrix amat0_view() const { return {&pattern, amat0.data()}; }
  /// The coefficient of variable i in constraint j as first built.
  double amat0_entry(int i, int j) const { return amat0_view()(i, j); }
  givens::SparseMatrixView<const double> zeta_view() const { return {&losses, Zeta.data()}; }
  givens::SparseMatrixView<double> zeta_view() { return {&losses, Zeta.data()}; }
  givens::SparseMatrixView<const double> gamma_view() const { return {&losses, Gamma.data()}; }
  givens::SparseMatrixView<double> gamma_view() { return {&losses, Gamma.data()}; }
};

/// Sizes and builds the model from the data (per unit, after read_data) and
/// writes it to the report: constraint matrix, right-hand side, cost
/// function, loss matrices and the outer loop's starting point as iteration 0.
void build_model(const input::ModelData& md, Model& model, recordio::OutputUnit& report);

}  // namespace talvore::model
