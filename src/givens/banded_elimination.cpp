// The banded factor by elimination: Hᵀ·W·H = Uᵀ·D·U formed and factored
// row by row of U, each row from the rows of U above it that reach it
// (left-looking LDLᵀ).
//
// With a(k,l) the normal matrix formed from the weighted measurements,
//
//   row(l) = a(k,l) − Σ_i d(i)·U(i,k)·U(i,l)   for l = k and every column l of row k,
//   d(k) = row(k),   U(k,l) = row(l)/d(k),
//
// the sum over the rows i < k of U with an entry in column k. Row k of U
// holds every column beyond k of such a row i (the structure is the
// symbolic factor), so each update lands on a place of row k, gathered in
// hrow by column. Each row i of U waits in the list of its next column:
// when row k is formed, the rows in k's list are those with an entry at k,
// and each moves on to the list of its next column after k.
//
// d(k) is a(k,k) less positive terms: where they nearly cancel it, d(k)
// keeps only the rounding of a(k,k). A pivot at most kLostPivot of a(k,k)
// is taken as lost: the row is left out, as an empty row of the rotations,
// and counted (the Newton step then takes the rotations).
#include <algorithm>
#include <cmath>
#include <span>

#include "givens/banded_factorisations.hpp"

namespace talvore::givens {
namespace {

// An entry of H at or below the tolerance in magnitude counts as 0, as the
// rotations pass it over.
double entry(const BandedProblem& p, int place, double epslgiv) {
  const double h = p.H.values[place];
  return std::abs(h) <= epslgiv ? 0.0 : h;
}

// a = Hᵀ·W·H over the measurements not skipped: its diagonal in f.d, its
// entries right of the diagonal at their places in f.u.
void form_normal_matrix(BandedFactor& f, const BandedProblem& p, double epslgiv) {
  const BandedStructure& s = *f.structure;
  std::fill(f.u.begin(), f.u.end(), 0.0);
  std::fill(f.d.begin(), f.d.end(), 0.0);
  int measurements = 0, skipped = 0;
  for (int j = 1; j <= p.n; ++j) {
    const double w = p.w[j - 1];
    if (std::abs(w) < epslgiv) {
      ++skipped;
      continue;
    }
    const std::span<const int> states = p.H.row_columns(j);
    if (states.empty()) continue;
    ++measurements;
    const int* places = p.H.row_places(j);
    const int* pair = s.pair_places(j).data();
    for (std::size_t x = 0; x < states.size(); ++x) {
      const double wh = w * entry(p, places[x], epslgiv);
      f.d[static_cast<std::size_t>(states[x] - 1)] += wh * entry(p, places[x], epslgiv);
      for (std::size_t y = x + 1; y < states.size(); ++y)
        f.u[static_cast<std::size_t>(*pair++)] += wh * entry(p, places[y], epslgiv);
    }
  }
  f.summary.measurements = measurements;
  f.summary.skipped = skipped;
}

// target(q) −= scale·source(q) for q < length; the two never overlap (a
// row being formed, and a row of U).
void subtract_multiple(double* __restrict target, const double* __restrict source, double scale, int length) {
  for (int q = 0; q < length; ++q) target[q] -= scale * source[q];
}

}  // namespace

void eliminate(BandedFactor& f, const BandedProblem& p, double epslgiv) {
  form_normal_matrix(f, p, epslgiv);
  const BandedStructure& s = *f.structure;
  const int m = s.states();
  const int* columns = s.columns();
  const int* starts = s.row_starts();  // row k's columns at [starts[k − 1], starts[k])
  const int* runs = s.runs();
  double* u = f.u.data();
  double* d = f.d.data();
  double* row = f.hrow.data();  // row k being formed, by column
  int* next = f.next.data();
  int* first = f.first.data();
  int* later = f.later.data();
  std::fill(f.first.begin(), f.first.end(), 0);
  std::copy(f.d.begin(), f.d.end(), f.diagonal.begin());
  long operations = 0;
  int lost = 0;

  // Row i of U into the list of its column at place `at` (none past its end).
  auto wait = [&](int i, int at) {
    if (at >= starts[i]) return;
    next[i - 1] = at;
    const int column = columns[at];
    later[i - 1] = first[column - 1];
    first[column - 1] = i;
  };

  for (int k = 1; k <= m; ++k) {
    const int begin = starts[k - 1], end = starts[k];
    for (int at = begin; at < end; ++at) row[columns[at] - 1] = u[at];
    double pivot = d[k - 1];
    for (int i = first[k - 1]; i != 0;) {
      const int following = later[i - 1];
      const int at = next[i - 1];  // U(i,k)
      const double uik = u[at];
      const double scaled = d[i - 1] * uik;
      pivot -= scaled * uik;
      const int stop = starts[i];
      for (int b = at + 1; b < stop;) {  // run by run of consecutive columns
        const int length = runs[b];
        subtract_multiple(row + (columns[b] - 1), u + b, scaled, length);
        b += length;
      }
      operations += stop - at;
      wait(i, at + 1);
      i = following;
    }
    const double diagonal = f.diagonal[static_cast<std::size_t>(k - 1)];
    if (!(pivot > kLostPivot * diagonal)) {
      // Lost to rounding, or not a number (or no measurement reached the
      // state): the row is left out, as an empty row of the rotations.
      if (diagonal != 0.0) ++lost;
      d[k - 1] = 0.0;
      for (int at = begin; at < end; ++at) {
        u[at] = 0.0;
        row[columns[at] - 1] = 0.0;
      }
      continue;
    }
    d[k - 1] = pivot;
    const double inverse = 1.0 / pivot;
    for (int at = begin; at < end; ++at) {
      u[at] = row[columns[at] - 1] * inverse;
      row[columns[at] - 1] = 0.0;
    }
    wait(k, begin);
  }
  f.summary.operations = operations;
  f.summary.lost_pivots = lost;
}

}  // namespace talvore::givens
