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
// The QP solver calls it once per Newton step with H = amat (one constraint per
// column). Every array comes from the caller; nothing is allocated.

#include "givens/column_major.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::givens {

/// The least-squares problem: observation matrix, data vectors and weights.
struct GivensProblem {
  int n = 0;                    ///< number of measurements (rows of H)
  int m = 0;                    ///< number of states (columns 1..m of H)
  int ld = 0;                   ///< row parameter for dimensioning H, as the trace header shows it
  int ldU = 0;                  ///< dimensioning parameter for U, as the trace header shows it
  MatrixView H;                 ///< n × (m+n): columns 1..m the observation matrix; columns m+1..m+n are overwritten with the identity
  const double* t = nullptr;    ///< m entries: first right-hand-side term
  const double* u = nullptr;    ///< n entries: second data vector
  const double* v = nullptr;    ///< n entries: third data vector
  const double* x = nullptr;    ///< n entries: divisor of v, all nonzero
  const double* w = nullptr;    ///< n entries: measurement weights, all nonzero
};

/// Scratch and intermediate results; their contents after a call are those described per field.
struct GivensWorkspace {
  double* hrow = nullptr;       ///< m+n entries: the measurement row being rotated
  MatrixView T1;                ///< at least n rows, n columns: rows 1..n of ut1's columns m+1..m+n; rows 1..m are D⁻¹·U⁻ᵀ·Hᵀ·W
  double* tws = nullptr;        ///< n entries: T1ᵀ·s divided element by element by w
  double* s = nullptr;          ///< m entries: U⁻ᵀ·t
  double* rhsd = nullptr;       ///< n entries: u + tws − v/x
  double* ry = nullptr;         ///< m entries: T1·rhsd
  MatrixView U;                 ///< at least m rows, m columns: unit upper triangular factor
  MatrixView ut1;               ///< at least m+n rows and columns: the rotated factor of [H | I], unit diagonal
  double* d = nullptr;          ///< m+n entries: weight of each factor row; d(1..m) weight the rows of U
};

/// Solves for dy (m entries). `epslgiv` is the rotation tolerance: a
/// measurement whose weight is below it in magnitude is skipped, a row entry
/// at or below it in magnitude is not rotated. Writes its trace to `report`
/// by `iprint` (size header from 2, rotations from 3, matrices at exactly 3).
void givsol(const GivensProblem& problem, int iprint, double epslgiv, const GivensWorkspace& work,
            double* dy, recordio::OutputUnit& report);

}  // namespace talvore::givens
