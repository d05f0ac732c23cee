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

#include "givens/column_major.hpp"
#include "givens/sparsity.hpp"
#include "input/model_data.hpp"
#include "qp/constraint_pattern.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::model {

struct Model {
  int nint = 0;   ///< number of intervals n
  int nvar = 0;   ///< number of primal variables, 6n; leading dimension of amat
  int ncons = 0;  ///< number of constraints, 5n+1

  /// amat(i, j): coefficient of variable i in constraint j; nvar rows,
  /// ncons columns (the outer loop rewrites the power-balance entries).
  /// Every entry outside `pattern` is +0.
  std::vector<double> amat;
  /// The constraint matrix as first built, never changed: its entries at the
  /// places `pattern.by_constraint` lists, constraint after constraint; every
  /// other entry is +0 (as in amat as built), so it is not stored.
  std::vector<double> amat0;
  std::vector<double> rhs;    ///< right-hand sides of the constraints as built (ncons)
  std::vector<double> cc;     ///< linear cost coefficients: c1 pbase dur(k) on pt(k), zero elsewhere (nvar)
  std::vector<double> qq;     ///< diagonal quadratic cost coefficients: dur(k) pbase^2 qqq on pt(k), zero elsewhere (nvar)
  double c00 = 0.0;           ///< constant cost, durtot c0, $
  std::vector<double> Zeta;   ///< linear loss coefficients, n x 2n, leading dimension n
  std::vector<double> Gamma;  ///< quadratic loss coefficients (per unit), n x 2n, leading dimension n

  qp::ConstraintPattern pattern;                 ///< where the constraint matrix may be nonzero
  givens::SparsityPattern losses_by_interval;    ///< where Zeta and Gamma may be nonzero: row k, the generation variables
  givens::SparsityPattern losses_by_variable;    ///< the same by generation variable: row i, the intervals

  MatrixView amat_view() { return {amat.data(), nvar}; }
  ConstMatrixView amat_view() const { return {amat.data(), nvar}; }
  /// The coefficient of variable i in constraint j as first built.
  double amat0_entry(int i, int j) const;
  MatrixView zeta_view() { return {Zeta.data(), nint}; }
  ConstMatrixView zeta_view() const { return {Zeta.data(), nint}; }
  MatrixView gamma_view() { return {Gamma.data(), nint}; }
  ConstMatrixView gamma_view() const { return {Gamma.data(), nint}; }
};

/// Sizes and builds the model from the data (per unit, after read_data) and
/// writes it to the report: constraint matrix, right-hand side, cost
/// function, loss matrices and the outer loop's starting point as iteration 0.
void build_model(const input::ModelData& md, Model& model, recordio::OutputUnit& report);

}  // namespace talvore::model
