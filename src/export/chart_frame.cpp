#include "export/chart_frame.hpp"

#include <cmath>

namespace talvore::exports {

std::vector<double> interval_edges(const std::vector<double>& durations) {
  std::vector<double> edges{0.0};
  for (const double d : durations) edges.push_back(edges.back() + d);
  return edges;
}

Scale time_scale(const std::vector<double>& edges, const Frame& f) {
  double lo = 0.0, hi = 1.0;
  finite_range(edges, lo, hi);
  // Round ticks, but the axis ends where the horizon does.
  Axis a = linear_axis(lo, hi, 8);
  if (hi > lo) {
    std::vector<double> inside;
    for (const double t : a.ticks)
      if (t >= lo - (hi - lo) * 1e-9 && t <= hi + (hi - lo) * 1e-9) inside.push_back(t);
    a.lo = lo;
    a.hi = hi;
    a.ticks = inside;
  }
  return {a, f.left, f.right};
}

bool finite_range(const std::vector<double>& values, double& lo, double& hi) {
  bool any = false;
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
  }
  return any;
}

}  // namespace talvore::exports
