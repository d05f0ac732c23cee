/*
 * Derives the per-unit bases from the study's data, each rounded to a power of ten by
 * nearest_power_of_ten, which gives 1 for anything it cannot round. Power comes from the mean of
 * the units' largest maxima. Cost comes from the mean thermal incremental cost at mid-range, times
 * the power base and the mean duration. Each hydro plant's volume base comes from its full-output
 * release per mean interval, and its spill base is that volume per mean hour.
 */
#include "system/scaling.hpp"

#include <algorithm>
#include <cmath>

namespace talvore::system {
namespace {

// A power of ten within this range of exponents keeps every product of a
// base with the data's values far from overflow and underflow.
constexpr double kLargestExponent = 100.0;

double largest(const std::vector<double>& values) {
  double m = 0.0;
  for (double v : values) m = std::max(m, v);
  return m;
}

double mean_duration(const study::SystemStudy& s) {
  double total = 0.0;
  for (double d : s.durations) total += d;
  return s.durations.empty() ? 1.0 : total / static_cast<double>(s.durations.size());
}

}  // namespace

double nearest_power_of_ten(double value) {
  const double a = std::fabs(value);
  if (!(a > 0.0) || !std::isfinite(a)) return 1.0;
  // 350 gives log10 ≈ 2.54, which rounds to 3, so 1000. 300 gives ≈ 2.48, so 100.
  const double exponent = std::round(std::log10(a));
  if (std::fabs(exponent) > kLargestExponent) return 1.0;
  return std::pow(10.0, exponent);
}

SystemScale choose_scale(const study::SystemStudy& s) {
  SystemScale scale;
  double capacity = 0.0;
  for (const study::ThermalUnit& u : s.thermal) capacity += largest(u.max);
  for (const study::HydroPlant& h : s.hydro) capacity += largest(h.max);
  // Two units of 1500 MW give a capacity of 3000 and a mean of 1500, whose log10 ≈ 3.18 rounds to
  // a base of 1000.
  if (s.units() > 0) scale.power = nearest_power_of_ten(capacity / s.units());

  const double hours = mean_duration(s);
  double incremental = 0.0;
  for (const study::ThermalUnit& u : s.thermal) {
    const double mid = 0.5 * (largest(u.min) + largest(u.max));
    incremental += u.c1 + 2.0 * u.c2 * mid;
  }
  if (!s.thermal.empty()) {
    incremental /= static_cast<double>(s.thermal.size());
    scale.cost = nearest_power_of_ten(scale.power * hours * incremental);
  }

  for (const study::HydroPlant& h : s.hydro) {
    const double p = largest(h.max);
    const double rate = h.q0 + h.q1 * p + h.q2 * p * p;
    const double volume = nearest_power_of_ten(rate * hours);
    scale.volume.push_back(volume);
    scale.spill.push_back(volume / hours);
  }
  return scale;
}

}  // namespace talvore::system
