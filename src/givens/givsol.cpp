#include "givens/givsol.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "givens/factor_solve.hpp"
#include "givens/givsol_trace.hpp"
#include "givens/rotation.hpp"
#include "givens/skipped_terms.hpp"
#include "givens/trace_level.hpp"

namespace talvore::givens {
namespace {

// The caller sized the workspace for these settings: a mismatch is a fault of
// the program, never of the data.
void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "givsol: %s\n", what);
  std::abort();
}

// An empty factor: ut1 = I (every entry at its background +0), d = 0, and
// hrow = 0 before the first measurement.
void reset_factor(GivensFactor& f, double* d, double* hrow, int mn) {
  std::fill(f.background.begin(), f.background.end(), 0.0);
  std::fill(f.slots.begin(), f.slots.end(), 0);
  std::fill(f.slot_of.begin(), f.slot_of.end(), -1);
  std::fill(d, d + mn, 0.0);
  std::fill(hrow, hrow + mn, 0.0);
}

// hrow(l) = H(j, l) for l = 1..m+n, the identity in columns m+1..m+n; only
// the entries H's pattern lists are written, hrow being +0 elsewhere (H is
// +0 there too). H's pattern is the structure's measurement pattern, by
// which clear_measurement puts them back to +0.
void load_measurement(const GivensProblem& p, int j, double* hrow) {
  const std::span<const int> states = p.H.row_columns(j);
  const int* places = p.H.row_places(j);
  for (std::size_t e = 0; e < states.size(); ++e) hrow[states[e] - 1] = p.H.values[places[e]];
  hrow[p.m + j - 1] = 1.0;
}

// Every entry's value in the structure's order: its slot's, or its row's
// background; the factor is plain when all backgrounds are +0.
void settle_factor(GivensFactor& f) {
  const FactorStructure& s = *f.structure;
  f.plain = true;
  for (int k = 1; k <= s.rows(); ++k) {
    const int start = s.row_start(k);
    const double bg = f.background[k - 1];
    for (int p = 0; p < s.row_size(k); ++p) {
      const int slot = f.slot_of[start + p];
      f.value[start + p] = slot < 0 ? bg : f.slot_value[start + slot];
    }
    if (!is_plus_zero(bg)) f.plain = false;
  }
}

// rhsd(j) = (u(j) + tws(j)) − v(j)/x(j).
void reduced_rhs(const double* u, const double* tws, const double* v, const double* x, int n, double* rhsd) {
  for (int j = 1; j <= n; ++j) rhsd[j - 1] = (u[j - 1] + tws[j - 1]) - v[j - 1] / x[j - 1];
}

}  // namespace

bool structure_suits(const FactorStructure& s, int iprint, double epslgiv) {
  if (iprint >= trace::kFull && !s.rows_beyond_states()) return false;
  if (!(epslgiv >= 0.0) && !s.every_column()) return false;
  return true;
}

void givsol(const GivensProblem& p, int iprint, double epslgiv, const GivensWorkspace& ws, double* dy,
            recordio::OutputUnit& report) {
  const int n = p.n;
  const int m = p.m;
  const int mn = m + n;
  GivensFactor& f = *ws.factor;
  const FactorStructure& s = *f.structure;
  require(s.measurements() == n && s.states() == m, "factor structure of another size");
  require(p.H.rows() == n && p.H.cols() == m, "observation matrix of another size");
  require(s.every_column() || s.measurement_pattern().entries() == p.H.pattern->entries(),
          "factor structure built for another pattern");
  require(structure_suits(s, iprint, epslgiv), "factor structure does not suit the trace level or tolerance");
  double wssr = 0.0;  // d(m+1) after the last rotated measurement; 0 when none is rotated

  trace_lines::entry(report, iprint, p, epslgiv);
  reset_factor(f, ws.d, ws.hrow, mn);

  for (int j = 1; j <= n; ++j) {
    const double weight = p.w[j - 1];
    if (std::abs(weight) < epslgiv) continue;
    load_measurement(p, j, ws.hrow);
    const int visited = rotate_measurement(f, j, weight, epslgiv, ws.hrow, ws.d, ws.scratch);
    wssr = ws.d[m];
    trace_lines::rotation(report, iprint, j, f, mn, wssr, ws.scratch);
    clear_measurement(f, j, visited, ws.hrow);
  }

  settle_factor(f);
  trace_lines::factor(report, iprint, f, ws.d, wssr, ws.scratch);

  forward_substitution(f, p.t, ws.s);
  weighted_t1ts(f, ws.s, p.w, ws.tws);
  reduced_rhs(p.u, ws.tws, p.v, p.x, n, ws.rhsd);
  t1_times(f, ws.rhsd, ws.ry);
  back_substitution(f, ws.ry, dy);
}

}  // namespace talvore::givens
