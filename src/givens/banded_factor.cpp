#include "givens/banded_factor.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "givens/banded_factorisations.hpp"

namespace talvore::givens {
namespace {

// out(i) = in(i) + Σ_j H(j,i)·g(j) for every state i, over column i's entries.
void add_transposed(const SparseMatrixView<const double>& H, const double* g, const double* in, double* out, int m) {
  for (int i = 1; i <= m; ++i) {
    const std::span<const int> measurements = H.column_rows(i);
    const double* values = H.column_values(i);
    double sum = in[i - 1];
    for (std::size_t e = 0; e < measurements.size(); ++e) sum += values[e] * g[measurements[e] - 1];
    out[i - 1] = sum;
  }
}

// The weight of measurement j in the equations solved: 0 for one the
// factorisation skips, as givsol leaves it out.
double weight(const BandedProblem& p, int j, double epslgiv) {
  const double w = p.w[j - 1];
  return std::abs(w) < epslgiv ? 0.0 : w;
}

// e = t + Hᵀ·(W·(g − H·dy)) into f.e, each measurement's residual
// g_j − (H·dy)_j formed before it is weighted and summed.
void normal_residual(BandedFactor& f, const BandedProblem& p, const double* dy, double epslgiv) {
  for (int j = 1; j <= p.n; ++j) {
    const std::span<const int> states = p.H.row_columns(j);
    const int* places = p.H.row_places(j);
    double sum = 0.0;
    for (std::size_t e = 0; e < states.size(); ++e) sum += p.H.values[places[e]] * dy[states[e] - 1];
    const auto at = static_cast<std::size_t>(j - 1);
    f.g[at] = weight(p, j, epslgiv) * (f.data[at] - sum);
  }
  add_transposed(p.H, f.g.data(), p.t, f.e.data(), p.m);
}

// δ with Uᵀ·D·U·δ = e for the residual at dy, into f.step; returns the
// largest |δ(i)| over the largest |dy(i) + δ(i)| (NaN as soon as either is).
double correction(BandedFactor& f, const BandedProblem& p, const double* dy, double epslgiv) {
  normal_residual(f, p, dy, epslgiv);
  f.step = f.e;
  solve_factored(f, f.step.data());
  double step = 0.0, corrected = 0.0;
  for (int i = 0; i < p.m; ++i) {
    const double delta = f.step[static_cast<std::size_t>(i)];
    const double a = std::fabs(delta), b = std::fabs(dy[i] + delta);
    if (std::isnan(a) || std::isnan(b)) return a + b;
    step = std::max(step, a);
    corrected = std::max(corrected, b);
  }
  return corrected > 0.0 ? step / corrected : step;
}

// 1/d(k), 0 where d(k) = 0 (a row no weighted measurement reached: its
// component of the solution stays 0); and the summary of the weights.
void summarise_weights(BandedFactor& f) {
  for (std::size_t k = 0; k < f.d.size(); ++k) f.inverse_d[k] = f.d[k] != 0.0 ? 1.0 / f.d[k] : 0.0;
  BandedSolveSummary& s = f.summary;
  s.empty_rows = 0;
  s.smallest_weight = 0.0;
  s.largest_weight = 0.0;
  for (double d : f.d) {
    if (d == 0.0) {
      ++s.empty_rows;
      continue;
    }
    if (s.smallest_weight == 0.0 || d < s.smallest_weight) s.smallest_weight = d;
    if (d > s.largest_weight) s.largest_weight = d;
  }
}

}  // namespace

BandedFactor::BandedFactor(const BandedStructure& s)
    : structure(&s),
      u(static_cast<std::size_t>(s.entries()), 0.0),
      d(static_cast<std::size_t>(s.states()), 0.0),
      hrow(static_cast<std::size_t>(s.states()), 0.0),
      diagonal(static_cast<std::size_t>(s.states()), 0.0),
      next(static_cast<std::size_t>(s.states()), 0),
      first(static_cast<std::size_t>(s.states()), 0),
      later(static_cast<std::size_t>(s.states()), 0),
      e(static_cast<std::size_t>(s.states()), 0.0),
      step(static_cast<std::size_t>(s.states()), 0.0),
      kept(static_cast<std::size_t>(s.states()), 0.0),
      data(static_cast<std::size_t>(s.measurements()), 0.0),
      g(static_cast<std::size_t>(s.measurements()), 0.0),
      filled(static_cast<std::size_t>(s.states()), 0),
      inverse_d(static_cast<std::size_t>(s.states()), 0.0) {}

void factorise(BandedFactor& f, const BandedProblem& p, double epslgiv, Factorisation how) {
  f.summary.factorisation = how;
  if (how == Factorisation::elimination) {
    eliminate(f, p, epslgiv);
  } else {
    rotate(f, p, epslgiv);
  }
  summarise_weights(f);
}

void solve_factored(const BandedFactor& f, double* z) {
  const BandedStructure& s = *f.structure;
  const int m = s.states();
  const int* columns = s.columns();
  const double* values = f.u.data();
  // Uᵀ·z' = z: row k of U subtracts z'(k)·U(k,l) from the later z(l).
  for (int k = 1; k <= m; ++k) {
    const double zk = z[k - 1];
    if (zk == 0.0) continue;
    const int begin = s.row_start(k), end = begin + static_cast<int>(s.row(k).size());
    for (int at = begin; at < end; ++at) z[columns[at] - 1] -= values[at] * zk;
  }
  for (int k = 1; k <= m; ++k) z[k - 1] *= f.inverse_d[static_cast<std::size_t>(k - 1)];
  // U·z' = z, from the last row up.
  for (int k = m; k >= 1; --k) {
    double sum = z[k - 1];
    const int begin = s.row_start(k), end = begin + static_cast<int>(s.row(k).size());
    for (int at = begin; at < end; ++at) sum -= values[at] * z[columns[at] - 1];
    z[k - 1] = sum;
  }
}

void solve_normal_equations(BandedFactor& f, const BandedProblem& p, double epslgiv, Accuracy accuracy,
                            double* dy) {
  // r = t + Hᵀ·W·g, g = u − v/x.
  for (int j = 1; j <= p.n; ++j) {
    const auto at = static_cast<std::size_t>(j - 1);
    f.data[at] = p.u[j - 1] - p.v[j - 1] / p.x[j - 1];
    f.g[at] = weight(p, j, epslgiv) * f.data[at];
  }
  add_transposed(p.H, f.g.data(), p.t, dy, p.m);
  solve_factored(f, dy);
  f.summary.first_correction = f.summary.second_correction = 0.0;
  f.summary.corrections = f.summary.corrections_kept = 0;
  if (accuracy == Accuracy::semi_normal) return;

  // The first correction; trusted when small beside the step, else judged
  // by the second, which it must leave at most half its size.
  BandedSolveSummary& s = f.summary;
  s.first_correction = correction(f, p, dy, epslgiv);
  s.corrections = 1;
  if (s.first_correction <= kTrustedCorrection) {
    for (int i = 0; i < p.m; ++i) dy[i] += f.step[static_cast<std::size_t>(i)];
    s.corrections_kept = 1;
    return;
  }
  std::copy(dy, dy + p.m, f.kept.begin());
  for (int i = 0; i < p.m; ++i) dy[i] += f.step[static_cast<std::size_t>(i)];
  s.second_correction = correction(f, p, dy, epslgiv);
  s.corrections = 2;
  if (s.second_correction <= kContraction * s.first_correction) {
    for (int i = 0; i < p.m; ++i) dy[i] += f.step[static_cast<std::size_t>(i)];
    s.corrections_kept = 2;
    return;
  }
  std::copy(f.kept.begin(), f.kept.end(), dy);
}

bool BandedSolveSummary::trusted() const {
  if (lost_pivots > 0 || corrections_kept == 0) return false;
  const double last = corrections_kept == 1 ? first_correction : second_correction;
  return last <= kTrustedCorrection;
}

void solve_newton_step(BandedFactor& f, const BandedProblem& p, double epslgiv, int iprint, double* dy,
                       recordio::OutputUnit& report) {
  solve_normal_equations(f, p, epslgiv, Accuracy::corrected, dy);
  write_solve_summary(f, iprint, report);
  if (f.summary.trusted()) return;
  factorise_traced(f, p, epslgiv, Factorisation::rotations, iprint, report);
  solve_normal_equations(f, p, epslgiv, Accuracy::corrected, dy);
  write_solve_summary(f, iprint, report);
}

}  // namespace talvore::givens
