// The banded factor by rotations: each weighted measurement rotated into U
// and D by the square-root-free Givens rotations of givsol.
#include <algorithm>
#include <cmath>
#include <span>

#include "givens/banded_factorisations.hpp"

namespace talvore::givens {

void rotate(BandedFactor& f, const BandedProblem& p, double epslgiv) {
  const BandedStructure& s = *f.structure;
  std::fill(f.u.begin(), f.u.end(), 0.0);
  std::fill(f.d.begin(), f.d.end(), 0.0);
  std::fill(f.filled.begin(), f.filled.end(), 0);
  double* hrow = f.hrow.data();
  double* values = f.u.data();
  double* d = f.d.data();
  char* filled = f.filled.data();
  const int* columns = s.columns();
  const int* starts = s.row_starts();  // row k's columns at [starts[k − 1], starts[k])
  BandedSolveSummary& sum = f.summary;
  int rotated = 0, skipped = 0;
  long operations = 0;

  for (int j : s.order()) {
    double omega = p.w[j - 1];
    if (std::abs(omega) < epslgiv) {
      ++skipped;
      continue;
    }
    const std::span<const int> states = p.H.row_columns(j);
    if (states.empty()) continue;
    ++rotated;
    const int* places = p.H.row_places(j);
    for (std::size_t e = 0; e < states.size(); ++e) hrow[states[e] - 1] = p.H.values[places[e]];

    // Up the parents from the first state. A measurement has entries only
    // at the row it meets and in the columns of the last row it met; an
    // entry at a row met is not read again once the walk leaves the row
    // (every column of a row lies beyond it), so each is set back to +0 there.
    int k = states.front();
    bool alone = states.size() == 1;  // the measurement's only entry is the one at k
    int left_in = 0;  // a row whose columns may still hold entries of the measurement when the walk ends
    while (k != 0) {
      const double h = hrow[k - 1];
      hrow[k - 1] = 0.0;
      const int begin = starts[k - 1], end = starts[k];
      if (std::abs(h) <= epslgiv) {
        // Passed over: go on while an entry is left to rotate.
        bool left = false;
        for (int at = begin; at < end && !left; ++at) left = std::abs(hrow[columns[at] - 1]) > epslgiv;
        if (!left) {
          left_in = k;
          break;
        }
        alone = end - begin == 1;
        k = columns[begin];
        continue;
      }
      operations += end - begin + 1;
      // A measurement whose only entry is h meets a row with no entry right
      // of its diagonal yet: the rotation leaves U(k,l) = c̄·0 and sends
      // nothing on, so only the weight changes: d(k) += ω·h². (The rooms
      // and the thermal units' outputs reach their rows so: no division,
      // no walk up the parents.)
      if (alone && !filled[k - 1]) {
        d[k - 1] += omega * (h * h);
        break;
      }
      filled[k - 1] = 1;
      // δ' = δ + ω·h², c̄ = δ/δ', s̄ = ω·h/δ'; hrow(l) ← r − h·f, U(k,l) ← c̄·f + s̄·r.
      // (One division: most rotations meet rows of three or four entries, and
      // the divisions were a sixth of the factorisation's time.)
      const double delta = d[k - 1];
      const double deltap = delta + omega * (h * h);
      const double inverse = 1.0 / deltap;
      const double cbar = delta * inverse;
      const double sbar = omega * h * inverse;
      d[k - 1] = deltap;
      if (delta == 0.0) {
        // An empty row (every f = 0) takes the measurement whole: U(k,l) = s̄·r,
        // and the measurement is left with nothing (c̄ = 0 ends it).
        for (int at = begin; at < end; ++at) {
          const int l = columns[at];
          values[at] = sbar * hrow[l - 1];
          hrow[l - 1] = 0.0;
        }
        break;
      }
      for (int at = begin; at < end; ++at) {
        const int l = columns[at];
        const double r = hrow[l - 1];
        const double fkl = values[at];
        hrow[l - 1] = r - h * fkl;
        values[at] = cbar * fkl + sbar * r;
      }
      if (std::abs(omega * cbar) < epslgiv) {  // little weight left: the measurement ends
        left_in = k;
        break;
      }
      omega = omega * cbar;
      alone = end - begin == 1;
      k = begin < end ? columns[begin] : 0;  // the parent
    }
    // Back to +0: what a passed-over entry or an ended measurement left.
    if (left_in != 0)
      for (int at = starts[left_in - 1]; at < starts[left_in]; ++at) hrow[columns[at] - 1] = 0.0;
  }
  sum.measurements = rotated;
  sum.skipped = skipped;
  sum.operations = operations;
  sum.lost_pivots = 0;
}

}  // namespace talvore::givens
