#pragma once
// The data file's Newton solver: each step's dy from givsol with H = amat
// (givens/givsol.hpp), over givsol's factor structured once for the
// constraint pattern; then dx and dz (newton_direction.hpp). Its work
// arrays are givsol's, and the second evaluation of the residuals that
// PQPIPD's convergence test measures for a data file (tc, uc, vc).
//
// The factor keeps the rows below the states only when the trace prints
// them (iprint ≥ 3), and is dense when a negative or NaN epslngiv makes
// givsol rotate zeros: the solver is built for one trace level and
// tolerance (suits()).

#include <memory>
#include <vector>

#include "givens/factor.hpp"
#include "givens/givsol.hpp"
#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::qp {

/// The data file's dimension parameters, which givsol's trace header shows.
struct DimensionParameters {
  int ncdim = 0;  ///< the column dimension parameter: shown as H's row parameter
  int nrdim = 0;  ///< the row dimension parameter: shown as U's parameter
};

class GivensNewton {
 public:
  GivensNewton(const ConstraintPattern& pattern, DimensionParameters shown, int iprint, double epslngiv);
  GivensNewton(const GivensNewton& other);
  GivensNewton(GivensNewton&&) = default;
  GivensNewton& operator=(const GivensNewton& other);
  GivensNewton& operator=(GivensNewton&&) = default;

  /// True when the solver was built for this trace level and tolerance.
  bool suits(int iprint, double epslngiv) const;

  /// dx, dy, dz of vectors for the step from `it` (vectors.t, u, v and w of this iterate).
  void direction(const QpProblem& p, const QpIterate& it, const QpSettings& s, recordio::OutputUnit& report);

  QpVectors vectors;              ///< the iteration's residuals, weights, bounds and direction
  std::vector<double> tc;         ///< m entries: second evaluation of t, for tnorm
  std::vector<double> uc;         ///< n entries: second evaluation of u, for unorm
  std::vector<double> vc;         ///< n entries: second evaluation of v, for vnorm

  /// givsol's arrays as it takes them; their contents are those of the last step.
  givens::GivensWorkspace givsol_arrays();
  const givens::GivensFactor& factor() const { return *factor_; }

 private:
  DimensionParameters shown_;
  std::unique_ptr<givens::FactorStructure> structure_;
  std::unique_ptr<givens::GivensFactor> factor_;
  std::vector<double> hrow_;     // m+n: the row being rotated
  std::vector<double> tws_;      // n: T1ᵀ·s divided by the weights
  std::vector<double> s_;        // m: the solution of Uᵀ·s = t
  std::vector<double> rhsd_;     // n: u + tws − v/x
  std::vector<double> ry_;       // m: T1·rhsd
  std::vector<double> d_;        // m+n: the factor's row weights
  std::vector<double> scratch_;  // 2(m+n)
};

}  // namespace talvore::qp
