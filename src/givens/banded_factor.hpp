#pragma once
// The Newton step of PQPIPD for a system study: the weighted normal equations
//
//   (Hᵀ·W·H)·dy = t + Hᵀ·W·(u − X⁻¹·v),   W = diag(w), X = diag(x),
//
// solved by the semi-normal equations. The weighted rows of H are rotated
// into Hᵀ·W·H = Uᵀ·D·U by the square-root-free Givens rotations of givsol
// (the same scalars, the same tolerances), with U held by its banded
// structure (banded_structure.hpp) and no identity block: no T1, whose n × m
// entries would grow with the square of the horizon once reservoirs link
// consecutive intervals. Then, with r = t + Hᵀ·(W·(u − v/x)) formed with H,
//
//   Uᵀ·s = r,   s ← D⁺·s,   U·dy = s,
//
// and one step of iterative refinement: the residual e = r − Hᵀ·W·H·dy,
// formed with H itself, is solved for the same way and added to dy. The
// semi-normal equations are as accurate as the condition of Hᵀ·W·H allows;
// the refinement step recovers what the factor's rounding lost. A
// measurement whose weight is below the rotation tolerance is left out of
// r and of the residual as it is out of the factor: the equations solved
// are givsol's.
//
// A state that no weighted measurement reaches (every weight of its rows
// skipped, or every entry at or below the tolerance) keeps an empty factor
// row: d(k) = 0 and U's row k the unit row. D⁺ takes 1/d(k) as 0 there, so
// that component of dy is 0, as givsol gives it (its T1 row is then zero):
// the step leaves that dual where it is, instead of dividing by zero.
//
// Work and memory per Newton step are those of the structure: linear in the
// number of intervals for a study laid out interval by interval.

#include <vector>

#include "givens/banded_structure.hpp"
#include "givens/sparse_matrix.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::givens {

/// What the last solve saw, for its trace.
struct BandedSolveSummary {
  int rotated = 0;               ///< measurements rotated into the factor
  int skipped = 0;               ///< measurements skipped (weight below the tolerance)
  long rotations = 0;            ///< rotations at a factor row, over all measurements: the work
  int empty_rows = 0;            ///< factor rows of weight 0
  double smallest_weight = 0.0;  ///< smallest positive d(k); 0 when there is none
  double largest_weight = 0.0;   ///< largest d(k)
  double residual_before = 0.0;  ///< largest |e| of the normal equations before the refinement
  double residual_after = 0.0;   ///< the same after it (computed for the trace only, else 0)
};

/// The factor, its row weights and the vectors of the solve, for one structure.
struct BandedFactor {
  explicit BandedFactor(const BandedStructure& s);
  const BandedStructure* structure;
  std::vector<double> u;     ///< U right of the diagonal, row after row in the structure's order
  std::vector<double> d;     ///< m: the row weights
  std::vector<double> hrow;  ///< m: the measurement row being rotated (+0 between measurements)
  std::vector<double> r;     ///< m: the right-hand side t + Hᵀ·W·(u − v/x)
  std::vector<double> e;     ///< m: the residual of the normal equations
  std::vector<double> step;  ///< m: the refinement's correction
  std::vector<double> g;     ///< n: W·(u − v/x), then W·H·dy
  std::vector<char> filled;  ///< m: whether a rotation has put entries right of row k's diagonal
  std::vector<double> inverse_d;  ///< m: 1/d(k), 0 where d(k) = 0
  BandedSolveSummary summary;
};

/// The normal equations' data, as givsol's problem: H (n × m) held by the
/// pattern the structure was built for.
struct BandedProblem {
  int n = 0;
  int m = 0;
  SparseMatrixView<const double> H;
  const double* t = nullptr;  ///< m
  const double* u = nullptr;  ///< n
  const double* v = nullptr;  ///< n
  const double* x = nullptr;  ///< n, all nonzero
  const double* w = nullptr;  ///< n
};

/// Rotates every measurement whose weight is not below `epslgiv` into the
/// factor (entries at or below it in magnitude are not rotated; a
/// measurement whose remaining weight falls below it ends), as givsol does.
void factorise(BandedFactor& f, const BandedProblem& p, double epslgiv);

/// Solves Uᵀ·D·U·z = z in place, with 1/d(k) taken as 0 where d(k) = 0
/// (the weights' inverses are kept by factorise).
void solve_factored(const BandedFactor& f, double* z);

/// How accurately solve_normal_equations solves.
enum class Refinement {
  none,        ///< the semi-normal equations alone (a predictor's step, which only guides the next)
  one_step,    ///< and one step of iterative refinement: the Newton step taken
  one_step_traced,  ///< the same, and the residual after it computed for the summary
};

/// dy (m entries) for the factor that factorise() left for `p`'s weights,
/// with `p`'s t, u and v: r = t + Hᵀ·W·(u − v/x), then Uᵀ·D·U·dy = r,
/// refined as asked. The summary's residuals are those of this solve.
void solve_normal_equations(BandedFactor& f, const BandedProblem& p, double epslgiv, Refinement refinement,
                            double* dy);

/// factorise() with its trace lines in `report`: the size header from level
/// 2 and the measurement weights at exactly 3.
void factorise_traced(BandedFactor& f, const BandedProblem& p, double epslgiv, int iprint,
                      recordio::OutputUnit& report);

/// The summary of the last solve from level 3, and the row weights at exactly 3.
void write_solve_summary(const BandedFactor& f, int iprint, recordio::OutputUnit& report);

}  // namespace talvore::givens
