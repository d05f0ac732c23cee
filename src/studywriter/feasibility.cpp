#include "studywriter/feasibility.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace talvore::studywriter {
namespace {

constexpr int kMaxIntervals = 168;  // a week of hours: the program's limit

std::string number(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

[[noreturn]] void refuse(const std::string& what) { throw StudyRefused(what); }

// Output of a unit less the losses it adds: (1 - zeta) P - (1/2) gamma P^2.
double net(double zeta, double gamma, double p) { return (1.0 - zeta) * p - 0.5 * gamma * p * p; }

// The P on the rising side of net(zeta, gamma, P) = r; +infinity when r is
// above the top of the curve. Written as 2r / (b + sqrt(b^2 - 2 gamma r)),
// which holds for gamma = 0 and loses no digits when gamma r is small.
double rising_root(double zeta, double gamma, double r) {
  const double b = 1.0 - zeta;
  const double disc = b * b - 2.0 * gamma * r;
  if (disc < 0) return std::numeric_limits<double>::infinity();
  return 2.0 * r / (b + std::sqrt(disc));
}

}  // namespace

double hydro_for_balance(const StudyDescription& s, int k, double pt) {
  const double r = s.load[static_cast<std::size_t>(k - 1)] + s.zeta_0 - net(s.zeta_t, s.gamma_t, pt);
  return rising_root(s.zeta_h, s.gamma_h, r);
}

double thermal_for_balance(const StudyDescription& s, int k, double ph) {
  const double r = s.load[static_cast<std::size_t>(k - 1)] + s.zeta_0 - net(s.zeta_h, s.gamma_h, ph);
  return rising_root(s.zeta_t, s.gamma_t, r);
}

double volume(const StudyDescription& s, const std::vector<double>& ph) {
  double v = 0;
  for (std::size_t k = 0; k < s.dur.size(); ++k) v += s.dur[k] * (s.a0 + s.a1 * ph[k]);
  return v;
}

WaterRange water_range(const StudyDescription& s) {
  const int n = static_cast<int>(s.dur.size());
  if (n < 1 || n > kMaxIntervals) refuse(std::to_string(n) + " intervals: a study has 1 to 168");
  for (int k = 1; k <= n; ++k) {
    if (!(s.dur[static_cast<std::size_t>(k - 1)] > 0))
      refuse("interval " + std::to_string(k) + ": the duration must be positive");
  }
  if (!(s.pbase > 0)) refuse("pbase must be positive");
  if (!(s.a1 > 0)) refuse("a1 must be positive: the water turbined grows with the hydro output");
  if (!(s.qqq >= 0)) refuse("qqq must not be negative: the thermal cost curve must be convex");
  if (!(s.gamma_t >= 0 && s.gamma_h >= 0)) refuse("gamma_t and gamma_h must not be negative");
  if (!(0 <= s.ptmin && s.ptmin < s.ptmax)) refuse("the thermal limits need 0 <= ptmin < ptmax");
  if (!(0 <= s.phmin && s.phmin < s.phmax)) refuse("the hydro limits need 0 <= phmin < phmax");
  // Each extra MW must deliver something up to the maximum, or the balance
  // has two solutions and the losses no meaning.
  if (!(1.0 - s.zeta_t - s.gamma_t * s.ptmax > 0))
    refuse("the losses grow faster than the thermal output below ptmax: 1 - zeta_t - gamma_t ptmax = " +
           number(1.0 - s.zeta_t - s.gamma_t * s.ptmax) + " must be positive");
  if (!(1.0 - s.zeta_h - s.gamma_h * s.phmax > 0))
    refuse("the losses grow faster than the hydro output below phmax: 1 - zeta_h - gamma_h phmax = " +
           number(1.0 - s.zeta_h - s.gamma_h * s.phmax) + " must be positive");

  WaterRange range;
  range.at_phmin = volume(s, std::vector<double>(static_cast<std::size_t>(n), s.phmin));
  range.at_phmax = volume(s, std::vector<double>(static_cast<std::size_t>(n), s.phmax));
  for (int k = 1; k <= n; ++k) {
    const double load = s.load[static_cast<std::size_t>(k - 1)];
    // With the thermal unit at its maximum the hydro unit gives the least it can.
    const double low = std::max(s.phmin, hydro_for_balance(s, k, s.ptmax));
    const double high = std::min(s.phmax, hydro_for_balance(s, k, s.ptmin));
    if (hydro_for_balance(s, k, s.ptmax) > s.phmax) {
      const double most = net(s.zeta_t, s.gamma_t, s.ptmax) + net(s.zeta_h, s.gamma_h, s.phmax) - s.zeta_0;
      refuse("interval " + std::to_string(k) + ": the load " + number(load) +
             " MW is more than both units give at their maxima less the losses (" + number(most) + " MW)");
    }
    if (hydro_for_balance(s, k, s.ptmin) < s.phmin) {
      const double least = net(s.zeta_t, s.gamma_t, s.ptmin) + net(s.zeta_h, s.gamma_h, s.phmin) - s.zeta_0;
      refuse("interval " + std::to_string(k) + ": the load " + number(load) +
             " MW is less than both units give at their minima less the losses (" + number(least) + " MW)");
    }
    range.ph_low.push_back(low);
    range.ph_high.push_back(high);
  }
  range.low = volume(s, range.ph_low);
  range.high = volume(s, range.ph_high);
  return range;
}

void check_water_target(const StudyDescription& s, const WaterRange& range) {
  // The ends as an engineer reads them back from a message (63.6 for
  // 27.6 + 36 = 63.600000000000001) are inside.
  const double slack = 1e-9 * std::max({std::fabs(range.at_phmin), std::fabs(range.at_phmax), 1.0});
  if (s.vtot < range.at_phmin - slack || s.vtot > range.at_phmax + slack) {
    refuse("vtot = " + number(s.vtot) + " Hm3 is outside what the hydro limits allow over the horizon: " +
           number(range.at_phmin) + " to " + number(range.at_phmax) + " Hm3 (sum of dur (a0 + a1 phmin) to sum of dur (a0 + a1 phmax))");
  }
  if (s.vtot < range.low - slack || s.vtot > range.high + slack) {
    refuse("vtot = " + number(s.vtot) + " Hm3 cannot be turbined while the loads are served within the limits: " +
           "reachable " + number(range.low) + " to " + number(range.high) + " Hm3");
  }
}

}  // namespace talvore::studywriter
