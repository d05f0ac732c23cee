#pragma once
// The Newton step of PQPIPD for a system study: the weighted normal equations
//
//   (Hᵀ·W·H)·dy = t + Hᵀ·W·(u − X⁻¹·v),   W = diag(w), X = diag(x),
//
// solved by the corrected semi-normal equations. The weighted rows of H are
// rotated into Hᵀ·W·H = Uᵀ·D·U by the square-root-free Givens rotations of
// givsol (the same scalars, the same tolerances), with U held by its banded
// structure (banded_structure.hpp) and no identity block: no T1, whose
// n × m entries would grow with the square of the horizon once reservoirs
// link consecutive intervals. Then, with g = u − v/x per measurement and
// r = t + Hᵀ·(W·g) formed with H,
//
//   Uᵀ·s = r,   s ← D⁺·s,   U·dy = s          (the semi-normal equations)
//
// and the correction of the corrected semi-normal equations (CSNE): each
// measurement's own residual g_j − (H·dy)_j, weighted, gives the residual
// of the normal equations
//
//   e = t + Hᵀ·(W·(g − H·dy)),
//
// which is solved for with the same factor, Uᵀ·D·U·δ = e, and dy ← dy + δ.
// Iterative refinement with e = r − Hᵀ·W·H·dy, from the computed r, would
// converge to the solution for r as rounded: the terms w_j·g_j of a state's
// measurements, large where the weights are, cancel in r's sum, and that
// rounding no refinement removes. Formed from each measurement's own g_j,
// the cancellation happens in each g_j − (H·dy)_j before the sum over the
// measurements. One correction then brings dy to about the accuracy of an
// orthogonal solve (givsol's) where the factor's rounding is what limits it.
//
// The normal equations' residual at the semi-normal solution is already
// at the rounding of its own terms: the error the factor's rounding leaves
// lies where Hᵀ·W·H is small, and shows in the correction, not in the
// residual. So each correction is judged by its size. With the corrections
// contracting by a factor ρ (of the order of the unit roundoff times the
// square of the condition of W^½·H), the semi-normal error is about the
// first correction δ₁ and the error left after it about ρ·|δ₁|, with
// ρ ≈ |δ₁|/|dy|. A first correction small beside the step
// (kTrustedCorrection) is kept alone; otherwise a second shows whether they
// converge: both are kept when it is at most half the first
// (kContraction), and when it is not, the corrections do not converge and
// the semi-normal solution is kept. The trace shows the corrections and
// what was kept. A measurement whose weight is below the rotation
// tolerance is left out of r and of e as it is out of the factor: the
// equations solved are givsol's.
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
  double first_correction = 0.0;   ///< largest |δ| of the first correction over largest |dy| (0 when none)
  double second_correction = 0.0;  ///< the same for the second (0 when none)
  int corrections = 0;             ///< corrections taken, 0 to 2
  int corrections_kept = 0;        ///< of them, the ones in the solution kept (0: the semi-normal solution)
};

/// A first correction at most this size beside the corrected step is kept
/// without a second: the error it leaves is of the order of its size
/// squared over the step's, below 1e-12 of the step.
constexpr double kTrustedCorrection = 1e-6;

/// A second correction must be at most this fraction of the first for the
/// two to be kept: the corrections then contract, and the error left is of
/// the order of the second. Otherwise they do not converge (the factor's
/// rounding is beyond what correction recovers) and the semi-normal
/// solution is kept.
constexpr double kContraction = 0.5;

/// The factor, its row weights and the vectors of the solve, for one structure.
struct BandedFactor {
  explicit BandedFactor(const BandedStructure& s);
  const BandedStructure* structure;
  std::vector<double> u;     ///< U right of the diagonal, row after row in the structure's order
  std::vector<double> d;     ///< m: the row weights
  std::vector<double> hrow;  ///< m: the measurement row being rotated (+0 between measurements)
  std::vector<double> e;     ///< m: the residual of the normal equations at the last dy corrected
  std::vector<double> step;  ///< m: the last correction δ
  std::vector<double> kept;  ///< m: the semi-normal solution, while corrections are tried
  std::vector<double> data;  ///< n: g = u − v/x, what each measurement asks of H·dy
  std::vector<double> g;     ///< n: W·g, then each measurement's weighted residual W·(g − H·dy)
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
enum class Accuracy {
  semi_normal,  ///< the semi-normal equations alone (a predictor's step, which only guides the next)
  corrected,    ///< and corrected, each correction checked: the Newton step taken
};

/// dy (m entries) for the factor that factorise() left for `p`'s weights,
/// with `p`'s t, u and v: r = t + Hᵀ·W·(u − v/x), then Uᵀ·D·U·dy = r,
/// corrected as asked. The summary's corrections are those of this solve.
void solve_normal_equations(BandedFactor& f, const BandedProblem& p, double epslgiv, Accuracy accuracy,
                            double* dy);

/// factorise() with its trace lines in `report`: the size header from level
/// 2 and the measurement weights at exactly 3.
void factorise_traced(BandedFactor& f, const BandedProblem& p, double epslgiv, int iprint,
                      recordio::OutputUnit& report);

/// The summary of the last solve from level 3, and the row weights at exactly 3.
void write_solve_summary(const BandedFactor& f, int iprint, recordio::OutputUnit& report);

}  // namespace talvore::givens
