#pragma once
// The Newton step of PQPIPD for a system study: the weighted normal equations
//
//   (Hᵀ·W·H)·dy = t + Hᵀ·W·(u − X⁻¹·v),   W = diag(w), X = diag(x),
//
// solved by the corrected semi-normal equations over a factor
// Hᵀ·W·H = Uᵀ·D·U (U unit upper triangular) held by its banded structure
// (banded_structure.hpp): no T1, whose n × m entries would grow with the
// square of the horizon once reservoirs link consecutive intervals. The
// factor is found one of two ways, the same U and D in exact arithmetic:
//
// - by elimination (banded_elimination.cpp): Hᵀ·W·H formed from the
//   weighted measurements, then LDLᵀ, d(k) = a(k,k) − Σ_i d(i)·U(i,k)²;
// - by rotations (banded_rotations.cpp): the weighted rows of H rotated in
//   one by one by the square-root-free Givens rotations of givsol (the same
//   scalars, the same tolerances).
//
// Rotations never subtract in d(k), but each measurement that meets a full
// row of U is carried through it and every row after it that it fills:
// where many reservoirs share an interval's power balance their rows form
// a dense block of the band, and rotating the interval's measurements
// through it costs several times the elimination of the block. The Newton
// step takes the elimination, and the rotations when it cannot be trusted
// (solve_newton_step below).
//
// Then, with g = u − v/x per measurement and r = t + Hᵀ·(W·g) formed with H,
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
// tolerance is left out of r, of e and of the factor: the equations solved
// are givsol's.
//
// A state that no weighted measurement reaches (every weight of its rows
// skipped, or every entry at or below the tolerance) keeps an empty factor
// row: d(k) = 0 and U's row k the unit row. D⁺ takes 1/d(k) as 0 there, so
// that component of dy is 0, as givsol gives it (its T1 row is then zero):
// the step leaves that dual where it is, instead of dividing by zero. The
// elimination does the same with a pivot lost to rounding, d(k) at most
// kLostPivot of a(k,k): the step cannot be trusted then, since no
// correction sees the direction left out.
//
// Work and memory per Newton step are those of the structure: linear in the
// number of intervals for a study laid out interval by interval.

#include <vector>

#include "givens/banded_structure.hpp"
#include "givens/sparse_matrix.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::givens {

/// How the factor was found.
enum class Factorisation {
  elimination,  ///< LDLᵀ of the formed normal matrix
  rotations,    ///< Givens rotations of the weighted rows
};

/// What the last factorisation and solve saw, for their trace.
struct BandedSolveSummary {
  Factorisation factorisation = Factorisation::elimination;
  int measurements = 0;          ///< measurements in the factor
  int skipped = 0;               ///< measurements skipped (weight below the tolerance)
  long operations = 0;           ///< entries of U updated, over the factorisation: its work
  int lost_pivots = 0;           ///< pivots the elimination lost to rounding (taken as 0)
  int empty_rows = 0;            ///< factor rows of weight 0
  double smallest_weight = 0.0;  ///< smallest positive d(k); 0 when there is none
  double largest_weight = 0.0;   ///< largest d(k)
  double first_correction = 0.0;   ///< largest |δ| of the first correction over largest |dy| (0 when none)
  double second_correction = 0.0;  ///< the same for the second (0 when none)
  int corrections = 0;             ///< corrections taken, 0 to 2
  int corrections_kept = 0;        ///< of them, the ones in the solution kept (0: the semi-normal solution)

  /// The solve's dy can be trusted: no pivot was lost, and the last
  /// correction kept was small beside the step.
  bool trusted() const;
};

/// A pivot of the elimination at most this fraction of its diagonal entry
/// a(k,k) before the elimination is taken as lost: d(k) is then the
/// rounding of a sum of positive terms of that size, to a few units of its
/// last place.
constexpr double kLostPivot = 64 * 2.220446049250313e-16;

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
  std::vector<double> hrow;  ///< m: the rotations' measurement row (+0 between measurements); the elimination's row being formed
  std::vector<double> diagonal;   ///< m: the elimination's a(k,k) before elimination
  std::vector<int> next;     ///< m: the elimination's place in each row of U of its next column to update
  std::vector<int> first;    ///< m: the elimination's rows of U whose next column is k, linked through `later`
  std::vector<int> later;    ///< m: the next row in the same list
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

/// The factor of the measurements whose weight is not below `epslgiv`.
/// By elimination: Hᵀ·W·H over them, then LDLᵀ (a pivot lost to rounding
/// is taken as 0). By rotations: each rotated in, entries at or below
/// `epslgiv` in magnitude not rotated and a measurement whose remaining
/// weight falls below it ended, as givsol does.
void factorise(BandedFactor& f, const BandedProblem& p, double epslgiv, Factorisation how);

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
void factorise_traced(BandedFactor& f, const BandedProblem& p, double epslgiv, Factorisation how, int iprint,
                      recordio::OutputUnit& report);

/// The summary of the last factorisation and solve from level 3, and the
/// row weights at exactly 3.
void write_solve_summary(const BandedFactor& f, int iprint, recordio::OutputUnit& report);

/// The Newton step's dy (m entries) for `p`, whose weights the factor was
/// found for by elimination: solved and corrected; when that cannot be
/// trusted, the factor again by rotations and dy solved and corrected again.
/// Each solve's summary goes to `report` (write_solve_summary).
void solve_newton_step(BandedFactor& f, const BandedProblem& p, double epslgiv, int iprint, double* dy,
                       recordio::OutputUnit& report);

}  // namespace talvore::givens
