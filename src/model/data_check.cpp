#include "model/data_check.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>

#include "model/report_size.hpp"
#include "recordio/printable.hpp"

namespace talvore::model {
namespace {

// A value for a message: six significant digits, as short as they allow.
std::string number(double v) {
  if (v == 0.0) v = 0.0;  // a zero read as -0 shows as 0
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
  return std::string(buffer, result.ptr);
}

struct Range {
  double lo, hi;
};

// What one unit delivers net of its own share of the losses at an output of
// x MW: f(x) = c1·x − ½·c2·x², with c1 = 1 − zeta and c2 = gamma of the loss
// formula. The two shares and zeta_0 make up the losses, so the balance of
// an interval reads thermal(pt) + hydro(ph) = load + zeta_0.
struct NetOutput {
  double c1, c2;

  double at(double x) const { return c1 * x - 0.5 * c2 * x * x; }

  // The smallest and largest f over [lo, hi]: at an end, or at the vertex x = c1/c2.
  Range over(double lo, double hi) const {
    Range r{std::min(at(lo), at(hi)), std::max(at(lo), at(hi))};
    if (c2 != 0.0) {
      const double vertex = c1 / c2;
      if (vertex > lo && vertex < hi) {
        r.lo = std::min(r.lo, at(vertex));
        r.hi = std::max(r.hi, at(vertex));
      }
    }
    return r;
  }

  // Every x with f(x) = value, that is the roots of ½·c2·x² − c1·x + value = 0,
  // into x[]; returns how many (0 to 2). With q = c1 + sign(c1)·√(c1² − 2·c2·value)
  // the roots are q/c2 and 2·value/q, neither formed by cancellation.
  int solve(double value, double x[2]) const {
    if (c2 == 0.0) {
      if (c1 == 0.0) return 0;
      x[0] = value / c1;
      return 1;
    }
    const double discriminant = c1 * c1 - 2.0 * c2 * value;
    if (!(discriminant >= 0.0)) return 0;
    const double q = c1 + std::copysign(std::sqrt(discriminant), c1);
    if (q == 0.0) {  // c1 and value both zero: the double root 0
      x[0] = 0.0;
      return 1;
    }
    x[0] = q / c2;
    x[1] = 2.0 * value / q;
    return 2;
  }
};

// Room for rounding in a comparison of values of the size of `scale`.
double slack(double scale) { return 1e-9 * (scale + 1.0); }

// The study in the data file's units, read back from the per-unit record.
struct Study {
  int n;
  double ptmin, ptmax, phmin, phmax, zeta_0, a0, a1, vtot;
  NetOutput thermal, hydro;
  std::vector<double> dur;
  std::vector<double> load;
};

Study in_file_units(const input::ModelData& md) {
  const double pbase = md.pbase;
  Study s{md.nint,
          md.ptmin * pbase,
          md.ptmax * pbase,
          md.phmin * pbase,
          md.phmax * pbase,
          md.zeta_0 * pbase,
          md.a0,
          md.a1 / pbase,
          md.vtot,
          {1.0 - md.zeta_t, md.gamma_t / pbase},
          {1.0 - md.zeta_h, md.gamma_h / pbase},
          md.dur,
          {}};
  for (double load : md.load) s.load.push_back(load * pbase);
  return s;
}

// The hydro outputs of interval k that some thermal output within its limits
// balances: the ph in [phmin, phmax] with hydro(ph) between demand − the most
// and demand − the least the thermal unit delivers. The smallest and the
// largest of them are each an end of the limits or a root of hydro(ph) equal
// to one of those two bounds; false when there is none.
bool hydro_outputs(const Study& s, const Range& thermal, double load, Range& ph) {
  const double demand = load + s.zeta_0;
  const double least = demand - thermal.hi;
  const double most = demand - thermal.lo;
  const double tolerance = slack(std::fabs(demand) + std::fabs(thermal.lo) + std::fabs(thermal.hi));

  double candidates[6] = {s.phmin, s.phmax};
  int count = 2;
  count += s.hydro.solve(least, candidates + count);
  count += s.hydro.solve(most, candidates + count);

  bool found = false;
  for (int i = 0; i < count; ++i) {
    const double x = candidates[i];
    const double delivered = s.hydro.at(x);
    if (x < s.phmin || x > s.phmax || delivered < least - tolerance || delivered > most + tolerance) continue;
    ph = found ? Range{std::min(ph.lo, x), std::max(ph.hi, x)} : Range{x, x};
    found = true;
  }
  return found;
}

void check_durations(const Study& s, std::vector<std::string>& findings) {
  for (int k = 1; k <= s.n; ++k) {
    const double dur = s.dur[static_cast<std::size_t>(k - 1)];
    if (dur <= 0.0) {
      findings.push_back("duration " + number(dur) + " h is not positive, interval " + std::to_string(k) +
                         ", record 2");
    }
  }
}

void check_limits(const Study& s, std::vector<std::string>& findings) {
  if (s.ptmin > s.ptmax) {
    findings.push_back("thermal limits cross: ptmin " + number(s.ptmin) + " MW is above ptmax " + number(s.ptmax) +
                       " MW, record 7");
  }
  if (s.phmin > s.phmax) {
    findings.push_back("hydro limits cross: phmin " + number(s.phmin) + " MW is above phmax " + number(s.phmax) +
                       " MW, record 8");
  }
}

// Whether every load lies within what the two units deliver together net of
// all the losses; on the way, the hydro range of every interval into `ph`.
bool check_loads(const Study& s, std::vector<std::string>& findings, std::vector<Range>& ph) {
  const Range thermal = s.thermal.over(s.ptmin, s.ptmax);
  const Range hydro = s.hydro.over(s.phmin, s.phmax);
  const Range net{thermal.lo + hydro.lo - s.zeta_0, thermal.hi + hydro.hi - s.zeta_0};
  const double tolerance = slack(std::fabs(net.lo) + std::fabs(net.hi));
  ph.assign(static_cast<std::size_t>(s.n), Range{0.0, 0.0});
  bool all_met = true;
  for (int k = 1; k <= s.n; ++k) {
    const double load = s.load[static_cast<std::size_t>(k - 1)];
    if (load < net.lo - tolerance || load > net.hi + tolerance) {
      findings.push_back("load " + number(load) + " MW cannot be met: the two units deliver " + number(net.lo) +
                         " to " + number(net.hi) + " MW net of losses, interval " + std::to_string(k) + ", record 3");
      all_met = false;
    } else if (!hydro_outputs(s, thermal, load, ph[static_cast<std::size_t>(k - 1)])) {
      all_met = false;  // met only within the rounding of the net range: no water range to judge by
    }
  }
  return all_met;
}

// The water turbined, the sum of dur(k)·(a0 + a1·ph(k)), is linear in every
// ph(k): its extremes lie at the ends of their ranges.
void check_water(const Study& s, const std::vector<Range>& ph, std::vector<std::string>& findings) {
  Range volume{0.0, 0.0};
  for (int k = 1; k <= s.n; ++k) {
    const double dur = s.dur[static_cast<std::size_t>(k - 1)];
    const Range& r = ph[static_cast<std::size_t>(k - 1)];
    const double at_lo = dur * (s.a0 + s.a1 * r.lo);
    const double at_hi = dur * (s.a0 + s.a1 * r.hi);
    volume.lo += std::min(at_lo, at_hi);
    volume.hi += std::max(at_lo, at_hi);
  }
  const double tolerance = slack(std::fabs(volume.lo) + std::fabs(volume.hi));
  if (s.vtot < volume.lo - tolerance || s.vtot > volume.hi + tolerance) {
    findings.push_back("water target vtot " + number(s.vtot) + " Hm3 is outside the " + number(volume.lo) + " to " +
                       number(volume.hi) + " Hm3 that the loads, losses and limits allow, record 8");
  }
}

// ---- Values that are not finite numbers ----------------------------------------------

std::string shown(double v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "Infinity" : "-Infinity";
}

// INF, NaN and values whose conversions overflow (1.7E308 times pbase, c0
// times the total duration) make the model's numbers infinite or NaN; so do
// the values the solver works with when they are too large to be squared
// (beyond 1.3e154): its products and norms square them. Named by the field
// they come from, one finding per field.
class Finiteness {
 public:
  explicit Finiteness(std::vector<std::string>& findings) : findings_(findings) {}

  // `value` as the model uses it; `what` names it. `squared`: the solver
  // works with it, so its square must be finite too.
  bool value(double v, const std::string& what, int record, bool squared = true) {
    if (squared ? usable(v) : std::isfinite(v)) return true;
    findings_.push_back(what + fault(v) + ", record " + std::to_string(record));
    return false;
  }
  // One finding for the vector `name`, at its first entry that is not usable.
  bool vector(std::span<const double> values, const std::string& name, int record) {
    std::size_t bad = 0, first = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (usable(values[i])) continue;
      if (bad++ == 0) first = i;
    }
    if (bad == 0) return true;
    findings_.push_back(name + "(" + std::to_string(first + 1) + ")" + fault(values[first]) +
                        (bad > 1 ? ", and so are " + std::to_string(bad - 1) + " more of " + name : std::string()) +
                        ", record " + std::to_string(record));
    return false;
  }

 private:
  static bool usable(double v) { return std::isfinite(v * v); }  // false for INF and NaN too
  static std::string fault(double v) {
    if (!std::isfinite(v)) return " is not a finite number (" + shown(v) + ")";
    return " is too large (" + number(v) + "): its square is not a finite number";
  }

  std::vector<std::string>& findings_;
};

void check_finite(const input::ModelData& md, std::vector<std::string>& findings) {
  Finiteness f(findings);
  constexpr bool kOnlyFinite = false;  // a value only summed or compared, or checked in what it makes
  const int n = md.nint;
  bool durations = true;
  for (int k = 1; k <= n && durations; ++k)
    durations = f.value(md.dur[static_cast<std::size_t>(k - 1)], "duration of interval " + std::to_string(k), 2, kOnlyFinite);
  if (durations) durations = f.value(md.durtot, "the sum of the durations", 2, kOnlyFinite);
  for (int k = 1; k <= n; ++k) {
    if (!f.value(md.load[static_cast<std::size_t>(k - 1)], "load of interval " + std::to_string(k) + " in per unit (load / pbase)", 3))
      break;
  }
  f.value(md.epsext, "epsext", 5, kOnlyFinite);
  f.value(md.rhoext, "rhoext", 5, kOnlyFinite);
  const bool pbase = f.value(md.pbase, "pbase", 6, kOnlyFinite);
  // The thermal unit, and the costs the model makes of it: c00 = c0 durtot
  // (only summed into the cost), cc = c1 pbase dur, qq = qqq pbase^2 dur.
  if (f.value(md.c0, "c0", 7, kOnlyFinite) && durations)
    f.value(md.durtot * md.c0, "c0 times the total duration (c00)", 7, kOnlyFinite);
  if (f.value(md.c1, "c1", 7, kOnlyFinite) && durations && pbase) {
    for (int k = 1; k <= n; ++k)
      if (!f.value(md.c1 * md.pbase * md.dur[static_cast<std::size_t>(k - 1)],
                   "c1 pbase dur of interval " + std::to_string(k) + " (cc)", 7))
        break;
  }
  if (f.value(md.qqq, "qqq", 7, kOnlyFinite) && durations && pbase) {
    for (int k = 1; k <= n; ++k)
      if (!f.value(md.dur[static_cast<std::size_t>(k - 1)] * (md.pbase * md.pbase) * md.qqq,
                   "qqq pbase^2 dur of interval " + std::to_string(k) + " (qq)", 7))
        break;
  }
  f.value(md.ptmin, "ptmin in per unit (ptmin / pbase)", 7);
  f.value(md.ptmax, "ptmax in per unit (ptmax / pbase)", 7);
  // The hydro unit, and the water row's right-hand side the model makes of it.
  const bool a0 = f.value(md.a0, "a0", 8, kOnlyFinite);
  const bool a1 = f.value(md.a1, "a1 in per unit (a1 times pbase)", 8);
  f.value(md.phmin, "phmin in per unit (phmin / pbase)", 8);
  f.value(md.phmax, "phmax in per unit (phmax / pbase)", 8);
  const bool vtot = f.value(md.vtot, "vtot", 8, kOnlyFinite);
  if (a0 && a1 && vtot && durations)
    f.value((md.durtot * md.a0 - md.vtot) / (md.durmax * md.a1),
            "the water row's right-hand side (durtot a0 - vtot) / (durmax a1)", 8);
  f.value(md.zeta_0, "zeta_0 in per unit (zeta_0 / pbase)", 9);
  f.value(md.zeta_t, "zeta_t", 9);
  f.value(md.zeta_h, "zeta_h", 9);
  f.value(md.gamma_t, "gamma_t in per unit (gamma_t times pbase)", 9);
  f.value(md.gamma_h, "gamma_h in per unit (gamma_h times pbase)", 9);
  const auto nvar = static_cast<std::size_t>(md.nvar);
  f.vector(std::span<const double>(md.xext).first(nvar), "xext", 10);
  f.vector(std::span<const double>(md.xini).first(nvar), "xini", 11);
  f.vector(std::span<const double>(md.xlowbd).first(static_cast<std::size_t>(2 * n)), "xlowbd", 12);
  f.vector(std::span<const double>(md.yini).first(static_cast<std::size_t>(md.ncons)), "yini", 13);
  f.vector(std::span<const double>(md.zini).first(nvar), "zini", 14);
  f.value(md.rho, "rho", 15);
  f.value(md.epsln, "epsln", 15);
  f.value(md.bigm, "bigm", 15, kOnlyFinite);
  f.value(md.sigma, "sigma", 15);
  f.value(md.epslnp, "epslnp", 15);
  f.value(md.epslngiv, "epslngiv", 15);
  f.value(md.mu0, "mu0", 15);
}

// ---- Settings that let a run go on for ever ----------------------------------------------

// No study needs more: the bundled studies converge in 1 to 5 outer
// iterations of 8 to 23 inner steps with limits of at most 30 and 100; 1000
// leaves room for slow convergence (small steps allowed by xlowbd, sigma near
// 1) and is where the console's three-column counts ran out.
constexpr long long kMostOuterIterations = 1000;
constexpr long long kMostInnerSteps = 1000;
constexpr double kLargestReport = 1e9;  // bytes

// "4.96 GB": three significant digits in decimal units.
std::string bytes_text(double bytes) {
  static const char* const kUnits[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB"};
  std::size_t unit = 0;
  while (bytes >= 1000 && unit + 1 < std::size(kUnits)) {
    bytes /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.3g %s", bytes, kUnits[unit]);
  return text;
}

void check_runaway_settings(const input::ModelData& md, std::vector<std::string>& findings) {
  const std::string limit = "the outer iteration limit, maxext + 1 = " +
                            std::to_string(static_cast<long long>(md.maxext) + 1) + " outer iterations, record 5";
  if (md.epsext == 0) {
    // The cleanup makes a step exactly zero when all its components are at most epslnp.
    findings.push_back("epsext 0 is not positive: only a step cleaned to exactly zero converges, so the run may go on "
                       "to " + limit);
  } else if (!(md.epsext > 0)) {
    findings.push_back("epsext " + number(md.epsext) + " is not positive: no step is that small, so the run goes on to " +
                       limit);
  }
  if (md.maxext > kMostOuterIterations) {
    findings.push_back("maxext " + std::to_string(md.maxext) + " is more outer iterations than any study needs (at most " +
                       std::to_string(kMostOuterIterations) + "), record 5");
  }
  if (md.maxit > kMostInnerSteps) {
    findings.push_back("maxit " + std::to_string(md.maxit) + " is more inner steps than any quadratic programme needs (at most " +
                       std::to_string(kMostInnerSteps) + "), record 15");
  }
  const double bytes = predicted_report_bytes(md);
  if (bytes > kLargestReport) {
    const PredictedRun run = predicted_run(md);
    std::string finding = "iprint " + std::to_string(md.iprint) + " with " + std::to_string(md.nint) +
                          (md.nint == 1 ? " interval" : " intervals") + " predicts a report of about " + bytes_text(bytes);
    const double step = report_bytes_per_inner_step(md.nint, md.iprint);
    if (step > 0) finding += " (" + bytes_text(step) + " for each inner step)";
    char counts[96];
    std::snprintf(counts, sizeof counts, " for %.0f outer iterations of %.0f inner steps", run.outer, run.steps);
    findings.push_back(finding + counts + ", record 16");
  }
}

}  // namespace

std::vector<std::string> check_data(const input::ModelData& md) {
  const Study s = in_file_units(md);
  std::vector<std::string> findings;
  check_durations(s, findings);
  // Loads and water are judged within the limits: crossed limits leave
  // nothing to judge them by, and their own finding says why the run fails.
  const bool limits_cross = s.ptmin > s.ptmax || s.phmin > s.phmax;
  std::vector<Range> ph;
  const bool loads_met = !limits_cross && check_loads(s, findings, ph);
  check_limits(s, findings);
  if (loads_met) check_water(s, ph, findings);
  if (const std::size_t at = recordio::first_terminal_control(md.title); at != std::string::npos) {
    findings.push_back("the title holds a control character (" + recordio::printable(md.title.substr(at, 1)) +
                       "), which the report's two banners copy, record 1");
  }
  check_finite(md, findings);
  check_runaway_settings(md, findings);
  return findings;
}

}  // namespace talvore::model
