#include "studywriter/recipe.hpp"

#include <algorithm>
#include <cmath>

#include "studywriter/feasibility.hpp"
#include "studywriter/fields.hpp"

namespace talvore::studywriter {
namespace {

// The outer starting point, in MW: a schedule that serves every load with
// its losses, within the limits, and turbines exactly vtot. Every interval
// takes the same share theta of its hydro range, theta chosen for the
// volume (the volume is linear in ph); the thermal unit balances the rest.
void balanced_schedule(const StudyDescription& s, std::vector<double>& pt, std::vector<double>& ph) {
  const WaterRange range = water_range(s);
  const double span = range.high - range.low;
  const double theta = span > 0 ? std::clamp((s.vtot - range.low) / span, 0.0, 1.0) : 0.0;
  const int n = static_cast<int>(s.dur.size());
  pt.assign(static_cast<std::size_t>(n), 0.0);
  ph.assign(static_cast<std::size_t>(n), 0.0);
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    ph[i] = range.ph_low[i] + theta * (range.ph_high[i] - range.ph_low[i]);
    pt[i] = std::clamp(thermal_for_balance(s, k, ph[i]), s.ptmin, s.ptmax);
  }
}

// The barrier parameter every QP starts with, at the scale of the costs:
// a tenth of the mean incremental cost of the intervals at the starting
// schedule, per unit (dur pbase (c1 + qqq pt)), to two significant digits.
// With mu0 = 1 the interior-point steps grew with the cost scale (up to 60
// per QP on hour-long and 8-hour intervals alike); at this scale they stay
// within 12 to 18.
double barrier_start(const StudyDescription& s, const std::vector<double>& pt) {
  double sum = 0;
  for (std::size_t k = 0; k < pt.size(); ++k) sum += s.dur[k] * s.pbase * (s.c1 + s.qqq * pt[k]);
  const double tenth = sum / static_cast<double>(pt.size()) / 10.0;
  if (!(tenth > 0)) return 1.0;
  const double unit = std::pow(10.0, std::floor(std::log10(tenth)) - 1);
  return std::round(tenth / unit) * unit;
}

template <typename T>
T given_or(const std::optional<T>& given, T recipe) {
  return given ? *given : recipe;
}

}  // namespace

DataFileValues apply_recipe(const StudyDescription& study) {
  DataFileValues f;
  f.study = study;
  const SettingsGiven& g = study.settings;
  f.ncdim = given_or(g.ncdim, 40);
  f.nrdim = given_or(g.nrdim, 30);
  f.maxext = given_or(g.maxext, 20);
  // The last step is not added to the schedule: the schedule is off by up to
  // epsext per unit. 1e-6 (0.1 kW at 100 MW) keeps that far below the printed
  // digits, and above the noise of the QP solutions (steps of 1e-9 to 1e-8).
  f.epsext = given_or(g.epsext, 0.000001);
  f.rhoext = given_or(g.rhoext, 1.0);
  f.rho = given_or(g.rho, 0.95);
  f.epsln = given_or(g.epsln, 1e-6);
  f.maxit = given_or(g.maxit, 100);
  f.bigm = given_or(g.bigm, 1000000.0);
  f.sigma = given_or(g.sigma, 0.1);
  f.epslnp = given_or(g.epslnp, 1e-9);
  f.epslngiv = given_or(g.epslngiv, 1e-12);
  f.iprint = given_or(g.iprint, 0);

  std::vector<double> pt, ph;
  balanced_schedule(study, pt, ph);
  f.mu0 = given_or(g.mu0, barrier_start(study, pt));
  const int n = static_cast<int>(study.dur.size());
  const double pbase = study.pbase;
  // Per unit, rounded as written; the rooms from the written values. The
  // generations leave a column for the sign that makes them xlowbd: a text of
  // 10 characters would run into the next field once negated.
  std::vector<std::string> gen(static_cast<std::size_t>(2 * n)), rooms(static_cast<std::size_t>(4 * n));
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const auto un = static_cast<std::size_t>(n);
    const std::string t = rounded_real(pt[i] / pbase, "the starting thermal output", kFieldWidth - 1);
    const std::string h = rounded_real(ph[i] / pbase, "the starting hydro output", kFieldWidth - 1);
    gen[i] = t;
    gen[un + i] = h;
    const double tv = std::stod(t), hv = std::stod(h);
    rooms[i] = rounded_real(std::max(0.0, study.ptmax / pbase - tv), "a starting room");
    rooms[un + i] = rounded_real(std::max(0.0, tv - study.ptmin / pbase), "a starting room");
    rooms[2 * un + i] = rounded_real(std::max(0.0, study.phmax / pbase - hv), "a starting room");
    rooms[3 * un + i] = rounded_real(std::max(0.0, hv - study.phmin / pbase), "a starting room");
  }
  f.xext = gen;
  f.xext.insert(f.xext.end(), rooms.begin(), rooms.end());
  f.xini.assign(static_cast<std::size_t>(6 * n), "1.0");
  for (const std::string& v : gen) f.xlowbd.push_back(v == "0.0" ? "0.0" : "-" + v);
  f.yini.assign(static_cast<std::size_t>(5 * n + 1), "0.0");
  f.zini.assign(static_cast<std::size_t>(6 * n), "1.0");
  return f;
}

}  // namespace talvore::studywriter
