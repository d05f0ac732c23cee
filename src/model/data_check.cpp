#include "model/data_check.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>

#include "model/report_size.hpp"
#include "recordio/printable.hpp"

namespace talvore::model {
namespace {

// A value as read, exactly: the shortest decimal that reads back to it.
std::string exact(double v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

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

// A finding of `kind` about `field` with its value, unit and record.
Finding finding(FindingKind kind, std::string field, double value, std::string unit, int record) {
  Finding f;
  f.kind = kind;
  f.field = std::move(field);
  f.value = value;
  f.unit = std::move(unit);
  f.record = record;
  return f;
}

void check_durations(const Study& s, std::vector<Finding>& findings) {
  for (int k = 1; k <= s.n; ++k) {
    const double dur = s.dur[static_cast<std::size_t>(k - 1)];
    if (dur <= 0.0) {
      Finding f = finding(FindingKind::duration_not_positive, "dur(" + std::to_string(k) + ")", dur, "h", 2);
      f.lowest = 0.0;
      f.interval = k;
      findings.push_back(f);
    }
  }
}

void check_limits(const Study& s, std::vector<Finding>& findings) {
  auto crossed = [&](const char* lower, double lo, const char* upper, double hi, int record) {
    Finding f = finding(FindingKind::limits_cross, lower, lo, "MW", record);
    f.highest = hi;
    f.bound_field = upper;
    findings.push_back(f);
  };
  if (s.ptmin > s.ptmax) crossed("ptmin", s.ptmin, "ptmax", s.ptmax, 7);
  if (s.phmin > s.phmax) crossed("phmin", s.phmin, "phmax", s.phmax, 8);
}

// Whether every load lies within what the two units deliver together net of
// all the losses; on the way, the hydro range of every interval into `ph`.
bool check_loads(const Study& s, std::vector<Finding>& findings, std::vector<Range>& ph) {
  const Range thermal = s.thermal.over(s.ptmin, s.ptmax);
  const Range hydro = s.hydro.over(s.phmin, s.phmax);
  const Range net{thermal.lo + hydro.lo - s.zeta_0, thermal.hi + hydro.hi - s.zeta_0};
  const double tolerance = slack(std::fabs(net.lo) + std::fabs(net.hi));
  ph.assign(static_cast<std::size_t>(s.n), Range{0.0, 0.0});
  bool all_met = true;
  for (int k = 1; k <= s.n; ++k) {
    const double load = s.load[static_cast<std::size_t>(k - 1)];
    if (load < net.lo - tolerance || load > net.hi + tolerance) {
      Finding f = finding(FindingKind::load_cannot_be_met, "load(" + std::to_string(k) + ")", load, "MW", 3);
      f.lowest = net.lo;
      f.highest = net.hi;
      f.interval = k;
      findings.push_back(f);
      all_met = false;
    } else if (!hydro_outputs(s, thermal, load, ph[static_cast<std::size_t>(k - 1)])) {
      all_met = false;  // met only within the rounding of the net range: no water range to judge by
    }
  }
  return all_met;
}

// The water turbined, the sum of dur(k)·(a0 + a1·ph(k)), is linear in every
// ph(k): its extremes lie at the ends of their ranges.
void check_water(const Study& s, const std::vector<Range>& ph, std::vector<Finding>& findings) {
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
    Finding f = finding(FindingKind::water_target_out_of_reach, "vtot", s.vtot, "Hm3", 8);
    f.lowest = volume.lo;
    f.highest = volume.hi;
    findings.push_back(f);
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
  explicit Finiteness(std::vector<Finding>& findings) : findings_(findings) {}

  // `value` as the model uses it; `field` names it, and `what` in the
  // warning's words when they differ. `squared`: the solver works with it,
  // so its square must be finite too.
  bool value(double v, const std::string& field, const std::string& what, int record, bool squared = true) {
    if (squared ? usable(v) : std::isfinite(v)) return true;
    Finding f = finding(std::isfinite(v) ? FindingKind::too_large : FindingKind::not_finite, field, v, "", record);
    if (what != field) f.subject = what;
    findings_.push_back(f);
    return false;
  }
  bool value(double v, const std::string& field, int record, bool squared = true) {
    return value(v, field, field, record, squared);
  }
  // One finding for the vector `name`, at its first entry that is not usable.
  bool vector(std::span<const double> values, const std::string& name, int record) {
    std::size_t bad = 0, first = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (usable(values[i])) continue;
      if (bad++ == 0) first = i;
    }
    if (bad == 0) return true;
    const double v = values[first];
    Finding f = finding(std::isfinite(v) ? FindingKind::too_large : FindingKind::not_finite,
                        name + "(" + std::to_string(first + 1) + ")", v, "", record);
    f.count = static_cast<long long>(bad - 1);
    findings_.push_back(f);
    return false;
  }

 private:
  static bool usable(double v) { return std::isfinite(v * v); }  // false for INF and NaN too

  std::vector<Finding>& findings_;
};

void check_finite(const input::ModelData& md, std::vector<Finding>& findings) {
  Finiteness f(findings);
  constexpr bool kOnlyFinite = false;  // a value only summed or compared, or checked in what it makes
  const int n = md.nint;
  bool durations = true;
  for (int k = 1; k <= n && durations; ++k)
    durations = f.value(md.dur[static_cast<std::size_t>(k - 1)], "dur(" + std::to_string(k) + ")", "duration of interval " + std::to_string(k), 2, kOnlyFinite);
  if (durations) durations = f.value(md.durtot, "durtot", "the sum of the durations", 2, kOnlyFinite);
  for (int k = 1; k <= n; ++k) {
    if (!f.value(md.load[static_cast<std::size_t>(k - 1)], "load(" + std::to_string(k) + ")", "load of interval " + std::to_string(k) + " in per unit (load / pbase)", 3))
      break;
  }
  f.value(md.epsext, "epsext", 5, kOnlyFinite);
  f.value(md.rhoext, "rhoext", 5, kOnlyFinite);
  const bool pbase = f.value(md.pbase, "pbase", 6, kOnlyFinite);
  // The thermal unit, and the costs the model makes of it: c00 = c0 durtot
  // (only summed into the cost), cc = c1 pbase dur, qq = qqq pbase^2 dur.
  if (f.value(md.c0, "c0", 7, kOnlyFinite) && durations)
    f.value(md.durtot * md.c0, "c00", "c0 times the total duration (c00)", 7, kOnlyFinite);
  if (f.value(md.c1, "c1", 7, kOnlyFinite) && durations && pbase) {
    for (int k = 1; k <= n; ++k)
      if (!f.value(md.c1 * md.pbase * md.dur[static_cast<std::size_t>(k - 1)],
                   "cc(" + std::to_string(k) + ")", "c1 pbase dur of interval " + std::to_string(k) + " (cc)", 7))
        break;
  }
  if (f.value(md.qqq, "qqq", 7, kOnlyFinite) && durations && pbase) {
    for (int k = 1; k <= n; ++k)
      if (!f.value(md.dur[static_cast<std::size_t>(k - 1)] * (md.pbase * md.pbase) * md.qqq,
                   "qq(" + std::to_string(k) + ")", "qqq pbase^2 dur of interval " + std::to_string(k) + " (qq)", 7))
        break;
  }
  f.value(md.ptmin, "ptmin", "ptmin in per unit (ptmin / pbase)", 7);
  f.value(md.ptmax, "ptmax", "ptmax in per unit (ptmax / pbase)", 7);
  // The hydro unit, and the water row's right-hand side the model makes of it.
  const bool a0 = f.value(md.a0, "a0", 8, kOnlyFinite);
  const bool a1 = f.value(md.a1, "a1", "a1 in per unit (a1 times pbase)", 8);
  f.value(md.phmin, "phmin", "phmin in per unit (phmin / pbase)", 8);
  f.value(md.phmax, "phmax", "phmax in per unit (phmax / pbase)", 8);
  const bool vtot = f.value(md.vtot, "vtot", 8, kOnlyFinite);
  if (a0 && a1 && vtot && durations)
    f.value((md.durtot * md.a0 - md.vtot) / (md.durmax * md.a1),
            "b(water)", "the water row's right-hand side (durtot a0 - vtot) / (durmax a1)", 8);
  f.value(md.zeta_0, "zeta_0", "zeta_0 in per unit (zeta_0 / pbase)", 9);
  f.value(md.zeta_t, "zeta_t", 9);
  f.value(md.zeta_h, "zeta_h", 9);
  f.value(md.gamma_t, "gamma_t", "gamma_t in per unit (gamma_t times pbase)", 9);
  f.value(md.gamma_h, "gamma_h", "gamma_h in per unit (gamma_h times pbase)", 9);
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

void check_runaway_settings(const input::ModelData& md, std::vector<Finding>& findings) {
  if (!(md.epsext > 0)) {
    Finding f = finding(FindingKind::epsext_not_positive, "epsext", md.epsext, "", 5);
    f.lowest = 0.0;
    f.count = static_cast<long long>(md.maxext) + 1;
    findings.push_back(f);
  }
  if (md.maxext > kMostOuterIterations) {
    Finding f = finding(FindingKind::maxext_too_large, "maxext", md.maxext, "", 5);
    f.highest = static_cast<double>(kMostOuterIterations);
    findings.push_back(f);
  }
  if (md.maxit > kMostInnerSteps) {
    Finding f = finding(FindingKind::maxit_too_large, "maxit", md.maxit, "", 15);
    f.highest = static_cast<double>(kMostInnerSteps);
    findings.push_back(f);
  }
  const double bytes = predicted_report_bytes(md);
  if (bytes > kLargestReport) {
    const PredictedRun run = predicted_run(md);
    Finding f = finding(FindingKind::report_too_large, "iprint", md.iprint, "", 16);
    f.report = {md.nint, bytes, report_bytes_per_inner_step(md.nint, md.iprint), run.outer, run.steps};
    findings.push_back(f);
  }
}

// ---- Reals read with implied decimals ------------------------------------------------

void check_implied_decimals(const input::ModelData& md, std::vector<Finding>& findings) {
  for (const input::FieldReadWithImpliedDecimals& read : md.implied_decimals) {
    Finding f = finding(FindingKind::implied_decimals, read.field, read.at.read, "", read.record);
    f.text = read.at.written;
    f.line = read.at.line;
    f.first_column = read.at.first_column;
    f.last_column = read.at.last_column;
    f.decimals = read.at.decimals;
    findings.push_back(f);
  }
}

// ---- The words of each finding ------------------------------------------------------

// The field as written with the point it lacks, before its exponent: "20.", "15.E2", "1.+3".
std::string with_point(const std::string& written) {
  std::size_t at = 0;
  if (at < written.size() && (written[at] == '+' || written[at] == '-')) ++at;
  while (at < written.size() && (std::isdigit(static_cast<unsigned char>(written[at])) || written[at] == ' ')) ++at;
  return written.substr(0, at) + "." + written.substr(at);
}

std::string where(const Finding& f) {
  std::string text;
  if (f.interval > 0) text += ", interval " + std::to_string(f.interval);
  return text + ", record " + std::to_string(f.record);
}

// The vector an entry's field belongs to: "xext" of "xext(3)".
std::string vector_of(const std::string& field) { return field.substr(0, field.find('(')); }

}  // namespace

std::vector<Finding> check_data(const input::ModelData& md) {
  const Study s = in_file_units(md);
  std::vector<Finding> findings;
  check_implied_decimals(md, findings);
  check_durations(s, findings);
  // Loads and water are judged within the limits: crossed limits leave
  // nothing to judge them by, and their own finding says why the run fails.
  const bool limits_cross = s.ptmin > s.ptmax || s.phmin > s.phmax;
  std::vector<Range> ph;
  const bool loads_met = !limits_cross && check_loads(s, findings, ph);
  check_limits(s, findings);
  if (loads_met) check_water(s, ph, findings);
  if (const std::size_t at = recordio::first_terminal_control(md.title); at != std::string::npos) {
    Finding f = finding(FindingKind::title_control_character, "title", kNoBound, "", 1);
    f.text = recordio::printable(md.title.substr(at, 1));
    findings.push_back(f);
  }
  check_finite(md, findings);
  check_runaway_settings(md, findings);
  return findings;
}

std::string message(const Finding& f) {
  const std::string subject = f.subject.empty() ? f.field : f.subject;
  switch (f.kind) {
    case FindingKind::implied_decimals:
      return f.field + " written \"" + f.text + "\" without a decimal point reads " + exact(f.value) + " (" +
             std::to_string(f.decimals) + " implied decimals): write \"" + with_point(f.text) + "\" if " +
             number(meant_value(f)) + " is meant, line " + std::to_string(f.line) + ", columns " +
             std::to_string(f.first_column) + "-" + std::to_string(f.last_column) + where(f);
    case FindingKind::duration_not_positive:
      return "duration " + number(f.value) + " h is not positive" + where(f);
    case FindingKind::load_cannot_be_met:
      return "load " + number(f.value) + " MW cannot be met: the two units deliver " + number(f.lowest) + " to " +
             number(f.highest) + " MW net of losses" + where(f);
    case FindingKind::limits_cross:
      return std::string(f.record == 7 ? "thermal" : "hydro") + " limits cross: " + f.field + " " + number(f.value) +
             " MW is above " + f.bound_field + " " + number(f.highest) + " MW" + where(f);
    case FindingKind::water_target_out_of_reach:
      return "water target vtot " + number(f.value) + " Hm3 is outside the " + number(f.lowest) + " to " +
             number(f.highest) + " Hm3 that the loads, losses and limits allow" + where(f);
    case FindingKind::title_control_character:
      return "the title holds a control character (" + f.text + "), which the report's two banners copy" + where(f);
    case FindingKind::not_finite:
    case FindingKind::too_large: {
      std::string text = subject + (f.kind == FindingKind::not_finite
                                        ? " is not a finite number (" + shown(f.value) + ")"
                                        : " is too large (" + number(f.value) + "): its square is not a finite number");
      if (f.count > 0) text += ", and so are " + std::to_string(f.count) + " more of " + vector_of(f.field);
      return text + where(f);
    }
    case FindingKind::epsext_not_positive: {
      const std::string limit = "the outer iteration limit, maxext + 1 = " + std::to_string(f.count) +
                                " outer iterations" + where(f);
      // The cleanup makes a step exactly zero when all its components are at most epslnp.
      if (f.value == 0)
        return "epsext 0 is not positive: only a step cleaned to exactly zero converges, so the run may go on to " +
               limit;
      return "epsext " + number(f.value) + " is not positive: no step is that small, so the run goes on to " + limit;
    }
    case FindingKind::maxext_too_large:
      return "maxext " + std::to_string(static_cast<long long>(f.value)) +
             " is more outer iterations than any study needs (at most " +
             std::to_string(static_cast<long long>(f.highest)) + ")" + where(f);
    case FindingKind::maxit_too_large:
      return "maxit " + std::to_string(static_cast<long long>(f.value)) +
             " is more inner steps than any quadratic programme needs (at most " +
             std::to_string(static_cast<long long>(f.highest)) + ")" + where(f);
    case FindingKind::report_too_large: {
      const PredictedReport& r = f.report;
      std::string text = "iprint " + std::to_string(static_cast<long long>(f.value)) + " with " +
                         std::to_string(r.intervals) + (r.intervals == 1 ? " interval" : " intervals") +
                         " predicts a report of about " + bytes_text(r.bytes);
      if (r.step_bytes > 0) text += " (" + bytes_text(r.step_bytes) + " for each inner step)";
      char counts[96];
      std::snprintf(counts, sizeof counts, " for %.0f outer iterations of %.0f inner steps", r.outer, r.steps);
      return text + counts + where(f);
    }
  }
  return subject + where(f);
}

std::string_view kind_name(FindingKind kind) {
  switch (kind) {
    case FindingKind::implied_decimals: return "implied_decimals";
    case FindingKind::duration_not_positive: return "duration_not_positive";
    case FindingKind::load_cannot_be_met: return "load_cannot_be_met";
    case FindingKind::limits_cross: return "limits_cross";
    case FindingKind::water_target_out_of_reach: return "water_target_out_of_reach";
    case FindingKind::title_control_character: return "title_control_character";
    case FindingKind::not_finite: return "not_finite";
    case FindingKind::too_large: return "too_large";
    case FindingKind::epsext_not_positive: return "epsext_not_positive";
    case FindingKind::maxext_too_large: return "maxext_too_large";
    case FindingKind::maxit_too_large: return "maxit_too_large";
    case FindingKind::report_too_large: return "report_too_large";
  }
  return "";
}

std::string_view reason(FindingKind kind) {
  switch (kind) {
    case FindingKind::implied_decimals: return "written without a decimal point: read with the layout's implied decimals";
    case FindingKind::duration_not_positive: return "not positive";
    case FindingKind::load_cannot_be_met: return "outside what the two units deliver net of losses";
    case FindingKind::limits_cross: return "above the upper limit";
    case FindingKind::water_target_out_of_reach: return "outside the volumes the loads, losses and limits allow";
    case FindingKind::title_control_character: return "a control character, which the report's banners copy";
    case FindingKind::not_finite: return "not a finite number";
    case FindingKind::too_large: return "too large: its square is not a finite number";
    case FindingKind::epsext_not_positive: return "not positive: the outer loop may never converge";
    case FindingKind::maxext_too_large: return "more outer iterations than any study needs";
    case FindingKind::maxit_too_large: return "more inner steps than any quadratic programme needs";
    case FindingKind::report_too_large: return "predicts a report larger than 1 GB";
  }
  return "";
}

double meant_value(const Finding& f) { return f.value * std::pow(10.0, f.decimals); }

}  // namespace talvore::model
