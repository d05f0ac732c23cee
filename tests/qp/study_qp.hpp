#pragma once
// Quadratic programmes for the solver's tests. A study's first QP is built
// by the program itself: the data file read by input::read_data, the model
// built by model::build_model, and the QP by the outer loop's own steps
// (slack bounds, costs, losses, linearised power balances, residual
// right-hand side, with the duals still zero so that q = qq). Nothing of the
// model is written out again here.

#include <optional>
#include <string>
#include <vector>

#include "givens/column_major.hpp"
#include "qp/givens_newton.hpp"

namespace talvore::testing {

/// A QP with its own storage. amat is dense, with the leading dimension nvar
/// and room for nvar columns past the constraints (the dense reference solver
/// works there); problem() hands the solver its entries at the pattern, every
/// other entry of the constraint columns being +0. The dimension parameters
/// shown in the trace are the data file's.
struct OwnedQp {
  /// nvar variables, ncons constraints, every entry of amat in the pattern, all data zero.
  OwnedQp(int nvar, int ncons);
  /// The same with the given pattern.
  explicit OwnedQp(qp::ConstraintPattern pattern);

  int nvar, ncons;
  int ncdim = 40, nrdim = 30;
  std::vector<double> c, q, amat, b, x, y, z, xlowbd;
  std::vector<int> xstatus;
  double mu = 0;
  qp::QpSettings settings;
  qp::ConstraintPattern pattern;

  MatrixView amat_view() { return {amat.data(), nvar}; }
  /// The problem, amat held by the pattern: its entries taken from the dense
  /// amat now (a logic_error when an entry outside the pattern is not +0).
  qp::QpProblem problem();
  qp::QpIterate iterate();  ///< x, y, z point into this storage; mu from `mu`
  /// The solver's Newton solver, built for the pattern, the dimension
  /// parameters and the current settings (built again when they changed
  /// since the last call).
  qp::GivensNewton& newton();

 private:
  std::optional<qp::GivensNewton> newton_;
  int shown_ncdim_ = 0, shown_nrdim_ = 0;  // the dimension parameters newton_ was built with
  std::vector<double> amat_by_pattern_;  // the values problem() handed out last
};

/// Path of a file of the project, from its root.
std::string project_file(const std::string& relative);

/// The first QP of the study in the data file (path from the project's
/// root), with the data file's solver settings and dimension parameters.
OwnedQp study_qp(const std::string& data_file);
/// The same from the text of a data file.
OwnedQp study_qp_from_text(const std::string& text);

/// Data files of the studies the solver's tests use.
inline constexpr const char* kGivens1 = "tests/cases/givens1/giv1.dad";    ///< 1 interval, iprint 3
inline constexpr const char* kCaso5 = "tests/cases/caso5/caso5.dad";      ///< 5 intervals of 2 to 8 h, iprint 2
inline constexpr const char* kSemana7 = "tests/cases/semana7/semana.dad"; ///< 7 daily intervals, iprint 0

}  // namespace talvore::testing
