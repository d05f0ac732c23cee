/*
 * Runs a series of checks over a study that read_study() has already accepted, appending one text
 * per finding to a shared list rather than stopping at the first. check_study() runs check_finite
 * first and returns at once if it found anything, since every later comparison would be
 * meaningless on a NaN or an infinity. The remaining checks all run. check_unit_limits returns the
 * intervals whose unit limits cross, and check_loads skips those intervals. check_volume_limits
 * returns the plants whose water can be judged, and check::check_water receives that list. Faults
 * of one key over several intervals are gathered in a Recurring for that key and handed to its
 * report.
 */
#include "study/check_study.hpp"

#include "study/check_common.hpp"
#include "study/message_text.hpp"

namespace talvore::study {
namespace {

using check::Range;
using check::Recurring;
using check::slack;

// --- Values that are not finite ----------------------------------------------

class FiniteCheck {
 public:
  // Holds a reference to the caller's findings list, so each method appends to it directly; the
  // FiniteCheck must not outlive that list.
  explicit FiniteCheck(std::vector<std::string>& findings) : findings_(findings) {}

  // Notes every non-finite entry by its interval index, so several bad intervals of one key go
  // into one report for that key.
  void per_interval(const std::vector<double>& v, const std::string& key) {
    Recurring bad;
    for (std::size_t t = 0; t < v.size(); ++t)
      if (!std::isfinite(v[t])) bad.note(static_cast<int>(t), [&] { return what(v[t]); });
    bad.report(key, findings_);
  }
  // For coefficient lists and other vectors that are not per interval, only the first non-finite
  // value is reported, with no position, and the scan stops there; e.g. cost [1, NaN, inf] yields
  // one finding, for the NaN.
  void values(const std::vector<double>& v, const std::string& key) {
    for (double x : v)
      if (!std::isfinite(x)) return add(x, key);
  }
  void value(double x, const std::string& key) {
    if (!std::isfinite(x)) add(x, key);
  }

 private:
  static std::string what(double x) { return "value " + number_text(x) + " is not finite"; }
  // Builds "<what>, <key>", the same shape as the study's other findings.
  void add(double x, const std::string& key) { findings_.push_back(what(x) + ", " + key); }
  std::vector<std::string>& findings_;
};

// Scans every number of the study, optional ones only when present. It returns true when it added
// nothing; the count taken first makes this work even if the list already held entries.
bool check_finite(const SystemStudy& s, std::vector<std::string>& findings) {
  const std::size_t before = findings.size();
  FiniteCheck f(findings);
  f.per_interval(s.durations, "horizon.durations");
  f.per_interval(s.load, "horizon.load");
  for (std::size_t i = 0; i < s.thermal.size(); ++i) {
    const ThermalUnit& u = s.thermal[i];
    const std::string key = check::thermal_key(i);
    // The three curve coefficients are checked together under one key, so a unit's cost gives at
    // most one finding here.
    f.values({u.c0, u.c1, u.c2}, key + ".cost");
    f.per_interval(u.min, key + ".min");
    f.per_interval(u.max, key + ".max");
  }
  for (std::size_t j = 0; j < s.hydro.size(); ++j) {
    const HydroPlant& h = s.hydro[j];
    const std::string key = check::hydro_key(j);
    f.values({h.q0, h.q1, h.q2}, key + ".discharge");
    f.per_interval(h.min, key + ".min");
    f.per_interval(h.max, key + ".max");
    if (h.water) f.value(*h.water, key + ".water");
    // A plant with a water target has no reservoir values to check.
    if (!h.reservoir) continue;
    const Reservoir& r = *h.reservoir;
    f.value(r.initial, key + ".reservoir.initial");
    if (r.final) f.value(*r.final, key + ".reservoir.final");
    f.per_interval(r.min, key + ".reservoir.min");
    f.per_interval(r.max, key + ".reservoir.max");
    f.per_interval(r.inflow, key + ".reservoir.inflow");
    f.values(r.past_release, key + ".reservoir.past_release");
  }
  if (s.losses) {
    f.values(s.losses->B, "losses.B");
    f.values(s.losses->B0, "losses.B0");
    f.value(s.losses->B00, "losses.B00");
  }
  return findings.size() == before;
}

// --- Limits ------------------------------------------------------------------

void check_durations(const SystemStudy& s, std::vector<std::string>& findings) {
  // The test is written as !(d > 0), so zero and negative durations both count; e.g. durations [1,
  // 0, -2] note the second and third intervals under horizon.durations.
  Recurring bad;
  for (std::size_t t = 0; t < s.durations.size(); ++t)
    if (!(s.durations[t] > 0.0))
      bad.note(static_cast<int>(t), [&] { return "duration " + number_text(s.durations[t]) + " h is not positive"; });
  bad.report("horizon.durations", findings);
}

// Unit limits crossed in interval t of any unit: the load of that interval
// cannot be judged.
std::vector<bool> check_unit_limits(const SystemStudy& s, std::vector<std::string>& findings) {
  // Sized by the horizon; each unit's min and max are taken to have one entry per interval, as
  // read_study() leaves them.
  std::vector<bool> crossed(s.durations.size(), false);
  const auto unit = [&](const std::vector<double>& min, const std::vector<double>& max, const std::string& key) {
    Recurring bad;
    for (std::size_t t = 0; t < min.size(); ++t) {
      // Every crossing unit and interval is noted and flagged, not only the first.
      if (!check::crosses(min, max, t)) continue;
      crossed[t] = true;
      bad.note(static_cast<int>(t), [&] {
        return "limits cross: min " + number_text(min[t]) + " MW is above max " + number_text(max[t]) + " MW";
      });
    }
    bad.report(key, findings);
  };
  for (std::size_t i = 0; i < s.thermal.size(); ++i) unit(s.thermal[i].min, s.thermal[i].max, check::thermal_key(i));
  // Hydro plants go through the same test as thermal units, under their own keys.
  for (std::size_t j = 0; j < s.hydro.size(); ++j) unit(s.hydro[j].min, s.hydro[j].max, check::hydro_key(j));
  return crossed;
}

// Plants whose reservoir and water can be judged: no unit or volume limits
// that cross, and a final volume within the last interval's limits.
std::vector<bool> check_volume_limits(const SystemStudy& s, std::vector<std::string>& findings) {
  // Every plant starts as judged and loses its flag for any reason below; a plant without a
  // reservoir keeps true unless its unit limits cross.
  std::vector<bool> judged(s.hydro.size(), true);
  for (std::size_t j = 0; j < s.hydro.size(); ++j) {
    const HydroPlant& h = s.hydro[j];
    // Crossed unit limits were already reported by check_unit_limits, so here they only clear the
    // flag and add no second finding.
    for (std::size_t t = 0; t < h.min.size(); ++t)
      if (check::crosses(h.min, h.max, t)) judged[j] = false;
    if (!h.reservoir) continue;
    const Reservoir& r = *h.reservoir;
    const std::string key = check::hydro_key(j) + ".reservoir";
    Recurring bad;
    for (std::size_t t = 0; t < r.min.size(); ++t) {
      if (!check::crosses(r.min, r.max, t)) continue;
      judged[j] = false;
      bad.note(static_cast<int>(t), [&] {
        return "volume limits cross: min " + number_text(r.min[t]) + " is above max " + number_text(r.max[t]);
      });
    }
    bad.report(key, findings);
    // The final volume is compared only when no volume limits crossed, since a crossed last
    // interval has no sensible range to compare with.
    if (r.final && !r.min.empty() && !bad.any()) {
      const double lo = r.min.back(), hi = r.max.back();
      // The band is widened by a slack scaled on the magnitudes of the limits, so a final volume
      // equal to a limit up to rounding passes.
      const double tolerance = slack(std::fabs(lo) + std::fabs(hi));
      if (*r.final < lo - tolerance || *r.final > hi + tolerance) {
        judged[j] = false;
        findings.push_back("final volume " + number_text(*r.final) + " is outside the limits " + number_text(lo) +
                           " to " + number_text(hi) + " of the last interval, " + key + ".final");
      }
    }
  }
  return judged;
}

void check_negative_inflows(const SystemStudy& s, std::vector<std::string>& findings) {
  for (std::size_t j = 0; j < s.hydro.size(); ++j) {
    if (!s.hydro[j].reservoir) continue;
    const Reservoir& r = *s.hydro[j].reservoir;
    const std::string key = check::hydro_key(j) + ".reservoir";
    Recurring bad;
    for (std::size_t t = 0; t < r.inflow.size(); ++t)
      if (r.inflow[t] < 0.0)
        bad.note(static_cast<int>(t), [&] { return "inflow " + number_text(r.inflow[t]) + " is negative"; });
    bad.report(key + ".inflow", findings);
    // Only the first negative past release is reported, with a 1-based index; e.g. [5, -1, -3]
    // gives one finding, for past_release[2].
    for (std::size_t k = 0; k < r.past_release.size(); ++k) {
      if (r.past_release[k] >= 0.0) continue;
      findings.push_back("past release " + number_text(r.past_release[k]) + " is negative, " + key + ".past_release[" +
                         std::to_string(k + 1) + "]");
      break;
    }
  }
}

// --- Curves ------------------------------------------------------------------

// The widest range of a unit over the horizon, from the intervals whose
// limits do not cross; false when there is none.
bool unit_range(const std::vector<double>& min, const std::vector<double>& max, Range& range) {
  // Example: limits [10, 50] and [20, 80] in two intervals, plus a third interval that crosses,
  // give the range 10 to 80. The first usable interval seeds the range and later ones widen it.
  bool any = false;
  for (std::size_t t = 0; t < min.size(); ++t) {
    if (check::crosses(min, max, t)) continue;
    range = any ? Range{std::min(range.lo, min[t]), std::max(range.hi, max[t])} : Range{min[t], max[t]};
    any = true;
  }
  return any;
}

// F(P) = a0 + a1·P + a2·P²: convex when a2 ≥ 0, increasing over the unit's
// range when its slope a1 + 2·a2·P, linear in P, is not negative at either end.
void check_curve(const char* curve, const char* c2_name, const char* slope_text, const char* slope_unit,
                 double a1, double a2, const std::vector<double>& min, const std::vector<double>& max,
                 const std::string& key, std::vector<std::string>& findings) {
  // A concave curve is reported, but the slope test still runs, so one unit can yield two
  // findings.
  if (a2 < 0.0)
    findings.push_back(std::string(curve) + " curve is not convex: " + c2_name + " " + number_text(a2) +
                       " is negative, " + key);
  Range range{};
  // When the limits cross in every interval there is no range, and the slope test is skipped;
  // those crossings are reported elsewhere.
  if (!unit_range(min, max, range)) return;
  // The slope is linear in P, so its least value over the range lies at an end and two evaluations
  // suffice. Example: a1 = 10 and a2 = -0.1 over 0 to 100 MW give a slope of 10 at 0 and -10 at
  // 100, so one finding at P = 100.
  for (double p : {range.lo, range.hi}) {
    const double slope = a1 + 2.0 * a2 * p;
    // The allowance scales with the size of the terms being summed, so a slope that is zero up to
    // rounding is not reported.
    if (slope < -slack(std::fabs(a1) + std::fabs(2.0 * a2 * p))) {
      findings.push_back(std::string(curve) + " falls as output rises: " + slope_text + " is " + number_text(slope) +
                         slope_unit + " at P = " + number_text(p) + " MW, " + key);
      // One falling-slope finding per curve is enough; the other end is not examined.
      return;
    }
  }
}

void check_curves(const SystemStudy& s, std::vector<std::string>& findings) {
  for (std::size_t i = 0; i < s.thermal.size(); ++i) {
    const ThermalUnit& u = s.thermal[i];
    // Thermal units are judged on cost in $/MWh and hydro plants on discharge per MW, by the same
    // test.
    check_curve("cost", "c2", "c1 + 2*c2*P", " $/MWh", u.c1, u.c2, u.min, u.max, check::thermal_key(i) + ".cost",
                findings);
  }
  for (std::size_t j = 0; j < s.hydro.size(); ++j) {
    const HydroPlant& h = s.hydro[j];
    check_curve("discharge", "q2", "q1 + 2*q2*P", " per MW", h.q1, h.q2, h.min, h.max,
                check::hydro_key(j) + ".discharge", findings);
  }
}

// The smallest eigenvalue of the symmetric K × K matrix `a` (row-major), by
// cyclic Jacobi rotations; also the largest in magnitude, into `largest`.
double smallest_eigenvalue(std::vector<double> a, std::size_t K, double& largest) {
  // `a` is taken by value, so the rotations work on a copy and the study's B is left as it is.
  // There are at most 100 sweeps, and each sweep visits every pair above the diagonal once.
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0, diagonal = 0.0;
    for (std::size_t p = 0; p < K; ++p) {
      diagonal += a[p * K + p] * a[p * K + p];
      for (std::size_t q = p + 1; q < K; ++q) off += a[p * K + q] * a[p * K + q];
    }
    // Converged once the squared off-diagonal mass is negligible against the squared diagonal.
    if (off <= 1e-30 * diagonal || off == 0.0) break;
    for (std::size_t p = 0; p < K; ++p) {
      for (std::size_t q = p + 1; q < K; ++q) {
        const double apq = a[p * K + q];
        if (apq == 0.0) continue;
        // The rotation that zeroes a(p, q): tan θ = t, the smaller root of
        // t² + 2·θ'·t − 1 = 0 with θ' = (a(q, q) − a(p, p)) / (2·a(p, q)).
        const double theta = (a[q * K + q] - a[p * K + p]) / (2.0 * apq);
        // Taking the smaller root keeps the rotation angle within 45 degrees, which keeps the
        // update stable; theta = 0 gives t = 1, a 45-degree turn.
        const double t = std::copysign(1.0, theta) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
        // Rotating the columns and then the rows forms Jᵀ·A·J. This keeps the matrix symmetric and
        // its eigenvalues unchanged while zeroing a(p, q).
        for (std::size_t k = 0; k < K; ++k) {  // columns p and q
          const double akp = a[k * K + p], akq = a[k * K + q];
          a[k * K + p] = c * akp - sn * akq;
          a[k * K + q] = sn * akp + c * akq;
        }
        for (std::size_t k = 0; k < K; ++k) {  // rows p and q
          const double apk = a[p * K + k], aqk = a[q * K + k];
          a[p * K + k] = c * apk - sn * aqk;
          a[q * K + k] = sn * apk + c * aqk;
        }
      }
    }
  }
  // After the sweeps the diagonal holds the eigenvalues, and K must be at least 1 for a[0].
  // largest is their greatest magnitude, which check_loss_matrix uses as the scale for its test.
  double smallest = a[0];
  largest = 0.0;
  for (std::size_t k = 0; k < K; ++k) {
    smallest = std::min(smallest, a[k * K + k]);
    largest = std::max(largest, std::fabs(a[k * K + k]));
  }
  return smallest;
}

void check_loss_matrix(const SystemStudy& s, std::vector<std::string>& findings) {
  // K is the number of units, matching the K × K row-major layout that read_losses builds.
  if (!s.losses || s.losses->B.empty()) return;
  const auto K = static_cast<std::size_t>(s.units());
  double largest = 0.0;
  const double smallest = smallest_eigenvalue(s.losses->B, K, largest);
  // The tolerance is relative to that magnitude: with largest 0.002, a smallest of -1e-14 lies
  // within -2e-13 and passes, while -1e-6 is reported.
  if (smallest < -1e-10 * largest)
    findings.push_back("loss matrix B is not positive semidefinite: its smallest eigenvalue is " +
                       number_text(smallest) + " 1/MW, losses.B");
}

// --- Loads -------------------------------------------------------------------

// P_L = P'·B·P + B0'·P + B00 at the outputs p of all units, MW.
double losses_at(const SystemStudy& s, const std::vector<double>& p) {
  // Without a loss formula, nothing is lost.
  if (!s.losses) return 0.0;
  const Losses& l = *s.losses;
  // p lists the thermal units first, then the hydro plants, the order of B's rows and of B0.
  const std::size_t K = p.size();
  double quadratic = 0.0, linear = 0.0;
  for (std::size_t k = 0; k < K; ++k) {
    double row = 0.0;
    // B is row-major, so this sum is (B·p)_k, and the quadratic term adds p_k times it.
    for (std::size_t m = 0; m < K; ++m) row += l.B[k * K + m] * p[m];
    quadratic += p[k] * row;
    linear += l.B0[k] * p[k];
  }
  return quadratic + linear + l.B00;
}

// Every unit at its minimum, and every unit at its maximum: the balance
// Σ P = load + P_L(P) holds at neither end when the load lies outside what
// the units deliver there net of the losses there. (With incremental losses
// below 1, as in any working system, these are the least and the most the
// units can deliver.)
void check_loads(const SystemStudy& s, const std::vector<bool>& crossed, std::vector<std::string>& findings) {
  // Two collectors under the same key, so shortages and surpluses are reported as separate
  // findings.
  Recurring above, below;
  std::vector<double> low, high;
  for (std::size_t t = 0; t < s.durations.size(); ++t) {
    // Intervals whose unit limits cross were already reported and are skipped, since no
    // all-minimum or all-maximum output exists there.
    if (crossed[t]) continue;
    // Clearing rather than rebuilding reuses the vectors across intervals. Each interval's lists
    // follow the thermal-then-hydro order that losses_at expects.
    low.clear();
    high.clear();
    for (const ThermalUnit& u : s.thermal) {
      low.push_back(u.min[t]);
      high.push_back(u.max[t]);
    }
    for (const HydroPlant& h : s.hydro) {
      low.push_back(h.min[t]);
      high.push_back(h.max[t]);
    }
    double sum_low = 0.0, sum_high = 0.0;
    for (double p : low) sum_low += p;
    for (double p : high) sum_high += p;
    // Losses are evaluated at each end separately because they depend on the outputs.
    const double lost_low = losses_at(s, low), lost_high = losses_at(s, high);
    const double net_low = sum_low - lost_low, net_high = sum_high - lost_high;
    const double load = s.load[t];
    const auto delivered = [&](double net, double lost) {
      std::string text = number_text(net) + " MW";
      // The losses part appears only when the study has a loss formula, so a lossless study's text
      // shows just the delivered total.
      if (s.losses) text += " net of the " + number_text(lost) + " MW lost there";
      return text;
    };
    // Example: units at their maxima sum to 1800 MW with 86.5 MW lost, so 1713.5 MW is delivered,
    // and a load of 1800 MW exceeds that by more than the slack and is noted. Because of the else,
    // one interval yields at most one of the two findings.
    if (load > net_high + slack(std::fabs(sum_high) + std::fabs(lost_high))) {
      above.note(static_cast<int>(t), [&] {
        return "load " + number_text(load) + " MW cannot be met: the units at their maxima deliver " +
               delivered(net_high, lost_high);
      });
    } else if (load < net_low - slack(std::fabs(sum_low) + std::fabs(lost_low))) {
      below.note(static_cast<int>(t), [&] {
        return "load " + number_text(load) + " MW is below what the units deliver at their minima, " +
               delivered(net_low, lost_low);
      });
    }
  }
  above.report("horizon.load", findings);
  below.report("horizon.load", findings);
}

}  // namespace

// The findings come in the order of the checks below; an empty list means none of them found
// anything.
std::vector<std::string> check_study(const SystemStudy& s) {
  std::vector<std::string> findings;
  // Nothing else can be judged by values that are not numbers.
  if (!check_finite(s, findings)) return findings;
  check_durations(s, findings);
  const std::vector<bool> crossed = check_unit_limits(s, findings);
  const std::vector<bool> judged = check_volume_limits(s, findings);
  check_negative_inflows(s, findings);
  check_curves(s, findings);
  check_loss_matrix(s, findings);
  check_loads(s, crossed, findings);
  check::check_water(s, judged, findings);
  return findings;
}

}  // namespace talvore::study
