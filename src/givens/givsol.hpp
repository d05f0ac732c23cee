#pragma once
// givsol: the weighted normal equations
//
//   (Hᵀ·W·H)·dy = t + Hᵀ·W·(u − X⁻¹·v),   W = diag(w), X = diag(x),
//
// solved without forming Hᵀ·W·H. The weighted rows of H (n measurements,
// m states) are rotated one at a time into a unit upper triangular factor by
// square-root-free Givens rotations, carrying an appended n×n identity along,
// so that Hᵀ·W·H = Uᵀ·D·U and T1 = D⁻¹·U⁻ᵀ·Hᵀ·W. Then
//
//   s = U⁻ᵀ·t,  tws = (T1ᵀ·s)/w,  rhsd = u + tws − v/x,  ry = T1·rhsd,  dy = U⁻¹·ry.
//
// The factor is held by its structure (factor.hpp), found once for the
// pattern of H: the work is that of the entries the structure lists, every
// one of them computed with exactly the operations of the dense rotations,
// and the results are bit for bit those of the dense algorithm. H is held
// by its pattern (sparse_matrix.hpp); the identity appended to it is known,
// not stored. The QP solver calls it once per Newton
// step with H = amat (one constraint per column). Every array comes from the
// caller; nothing is allocated.

#include "givens/factor.hpp"
#include "givens/sparse_matrix.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::givens {

/// The least-squares problem: observation matrix, data vectors and weights.
struct GivensProblem {
  int n = 0;                    ///< number of measurements (rows of H)
  int m = 0;                    ///< number of states (columns of H)
  int ld = 0;                   ///< row parameter for dimensioning H, as the trace header shows it
  int ldU = 0;                  ///< dimensioning parameter for U, as the trace header shows it
  SparseMatrixView<const double> H;  ///< n × m observation matrix, held by the pattern its factor structure was built for
  const double* t = nullptr;    ///< m entries: first right-hand-side term
  const double* u = nullptr;    ///< n entries: second data vector
  const double* v = nullptr;    ///< n entries: third data vector
  const double* x = nullptr;    ///< n entries: divisor of v, all nonzero
  const double* w = nullptr;    ///< n entries: measurement weights, all nonzero
};

/// Scratch and intermediate results; their contents after a call are those described per field.
struct GivensWorkspace {
  double* hrow = nullptr;         ///< m+n entries: the measurement row being rotated
  double* tws = nullptr;          ///< n entries: T1ᵀ·s divided element by element by w
  double* s = nullptr;            ///< m entries: U⁻ᵀ·t
  double* rhsd = nullptr;         ///< n entries: u + tws − v/x
  double* ry = nullptr;           ///< m entries: T1·rhsd
  double* d = nullptr;            ///< m+n entries: weight of each factor row; d(1..m) weight the rows of U
  GivensFactor* factor = nullptr; ///< the factor ut1, holding U and T1; its structure is that of H's pattern
  double* scratch = nullptr;      ///< 2(m+n) entries of scratch
};

/// The factor structure givsol needs for these settings: the rows below the
/// states when the trace prints the rotations (iprint ≥ 3), every column when
/// the tolerance is negative or NaN (zeros are then rotated too).
bool structure_suits(const FactorStructure& s, int iprint, double epslgiv);

/// Solves for dy (m entries). `epslgiv` is the rotation tolerance: a
/// measurement whose weight is below it in magnitude is skipped, a row entry
/// at or below it in magnitude is not rotated. Writes its trace to `report`
/// by `iprint` (size header from 2, rotations from 3, matrices at exactly 3).
/// The workspace's factor structure must suit iprint and epslgiv.
void givsol(const GivensProblem& problem, int iprint, double epslgiv, const GivensWorkspace& work,
            double* dy, recordio::OutputUnit& report);

}  // namespace talvore::givens
