/*
 * Draws the dispatch chart. For each interval it draws a thermal bar from zero with a hydro bar
 * stacked on it, step lines for the load (and for load plus losses when the run converged), and
 * dotted limit lines, the hydro limits raised by each interval's thermal output. bars_of takes a
 * converged run's schedule, or otherwise its last iterate. The y range comes from the plotted
 * levels, widened by the limits that lie within kLimitRoom of the top. time_chart then places the
 * frame and the time axis under the legend.
 */
#include <cmath>
#include <limits>
#include <string>

#include "export/chart_frame.hpp"
#include "export/charts.hpp"
#include "export/limit_lines.hpp"

namespace talvore::exports {
namespace {

constexpr double kPlotHeight = 285;
// A limit far above the generation (a limit meant as "none") would squash the
// bars: a limit line counts in the axis only up to this much of the highest level.
constexpr double kLimitRoom = 1.5;

// One interval as the chart draws it; losses NaN when the run has none to show.
struct Bar {
  double duration, load, thermal, hydro, losses;
};

std::vector<Bar> bars_of(const StudyResults& r) {
  std::vector<Bar> bars;
  if (r.converged()) {
    for (const IntervalResult& x : r.schedule)
      bars.push_back({x.row.duration, x.row.load, x.row.thermal, x.row.hydro, x.row.losses});
  } else {
    for (const IterateRow& x : r.last_iterate)
      bars.push_back({x.duration, x.load, x.thermal, x.hydro, std::numeric_limits<double>::quiet_NaN()});
  }
  return bars;
}

}  // namespace

std::string dispatch_chart(const StudyResults& r, const ChartSize& size) {
  const std::vector<Bar> bars = bars_of(r);
  const bool with_losses = r.converged();
  // levels starts with 0, so the power axis always includes zero.
  std::vector<double> durations, load, load_and_losses, thermal, levels{0.0};
  for (const Bar& b : bars) {
    durations.push_back(b.duration);
    load.push_back(b.load);
    load_and_losses.push_back(b.load + b.losses);
    thermal.push_back(b.thermal);
    // The levels are the load, the top of the thermal bar and the top of the stack.
    levels.insert(levels.end(), {b.load, b.thermal, b.thermal + b.hydro});
    if (with_losses) levels.push_back(b.load + b.losses);
  }
  double lo = 0.0, hi = 1.0;
  finite_range(levels, lo, hi);
  // The limits: the thermal unit's from zero, the hydro's over the thermal bar.
  const StudyInputs& in = r.inputs;
  std::vector<double> limit_levels{in.ptmin, in.ptmax};
  for (const double t : thermal) limit_levels.insert(limit_levels.end(), {t + in.phmin, t + in.phmax});
  // Example: a highest level of 200 gives a ceiling of 300. A ptmax of 250 widens the axis to 250,
  // and a phmax of 9999 is left out. When hi is 0 or below, only limits at or below hi count.
  const double ceiling = hi > 0 ? kLimitRoom * hi : hi;
  for (const double level : limit_levels)
    if (std::isfinite(level) && level <= ceiling) {
      lo = std::min(lo, level);
      hi = std::max(hi, level);
    }
  const Axis y_axis = linear_axis(lo, hi);

  Canvas c(std::string("dispatch-chart") + std::string(size.id_suffix), size.width, 0,
           with_losses ? "Thermal and hydro generation stacked per interval, with the load, the load plus losses and "
                         "the units' limits"
                       : "Thermal and hydro generation of the last iterate stacked per interval, with the load and the "
                         "units' limits",
           size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  legend.add(colour::thermal, "Thermal (MW)");
  legend.add(colour::hydro, "Hydro (MW)");
  legend.add(colour::load, "Load (MW)", true);
  if (with_losses) legend.add(colour::load_and_losses, "Load + losses (MW)", true, "6 4");
  legend.add(colour::thermal_limit, "Thermal limits", true, "2 3");
  legend.add(colour::hydro_limit, "Hydro limits (over the thermal)", true, "2 3");

  // edges has one entry more than bars. time_chart has already drawn the side axis, its title and
  // the time grid.
  const auto& [f, edges, x, y] =
      time_chart(c, size, {left, right, legend.bottom() + 12, kPlotHeight}, durations, y_axis, "Power (MW)");
  for (std::size_t j = 0; j < bars.size(); ++j) {
    const Bar& b = bars[j];
    // Each bar spans edges[j] to edges[j + 1], so its width is in proportion to the interval's
    // duration.
    c.rect(x.scale(edges[j]), y(0.0), x.scale(edges[j + 1]), y(b.thermal), colour::thermal);
    c.rect(x.scale(edges[j]), y(b.thermal), x.scale(edges[j + 1]), y(b.thermal + b.hydro), colour::hydro);
  }
  c.path(steps(edges, load, x.scale, y), colour::load, 2);
  if (with_losses) c.path(steps(edges, load_and_losses, x.scale, y), colour::load_and_losses, 2, "6 4");
  // The thermal limits are measured from a zero ground; the hydro limits sit on each interval's
  // thermal level.
  const std::vector<double> ground(bars.size(), 0.0);
  limit_steps(c, x.scale, y, edges, ground, in.ptmin, colour::thermal_limit, "2 3");
  limit_steps(c, x.scale, y, edges, ground, in.ptmax, colour::thermal_limit, "2 3");
  limit_steps(c, x.scale, y, edges, thermal, in.phmin, colour::hydro_limit, "2 3");
  limit_steps(c, x.scale, y, edges, thermal, in.phmax, colour::hydro_limit, "2 3");
  c.bottom_axis(x.scale, f, x.ticks);
  // The height can only be set once the frame is placed, and it must be set before finish.
  c.set_height(chart_height(f, size));
  return c.finish();
}

}  // namespace talvore::exports
