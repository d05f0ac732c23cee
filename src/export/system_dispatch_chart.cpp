/*
 * Draws the dispatch chart: every unit's output stacked as bars per interval, the load as a step
 * line and, for a converged study with losses, a dashed load-plus-losses line. The y range is
 * found from every drawn height before the canvas is made. The legend is laid out next, because
 * its bottom sets where the plot frame starts, and the canvas's height is set only once the frame
 * is known. Unit colours come from two six-entry palettes taken in turn.
 */
#include <array>
#include <string>
#include <vector>

#include "export/charts.hpp"
#include "export/system_charts.hpp"

namespace talvore::exports {
namespace {

constexpr double kPlotHeight = 285;

// Colours far enough apart to tell stacked neighbours apart, and none of the
// page's other colours (charts.hpp).
constexpr std::array<std::string_view, 6> kThermalColours{"#d95f02", "#e6ab02", "#a6761d",
                                                          "#fdb462", "#bc80bd", "#fb8072"};
constexpr std::array<std::string_view, 6> kHydroColours{"#1f78b4", "#a6cee3", "#33a02c",
                                                        "#80b1d3", "#b2df8a", "#6a3d9a"};

// One unit's outputs as the chart stacks them.
struct Stacked {
  std::string name;
  std::string_view colour;
  // Points into the results the chart is drawn from, so those results must outlive the list.
  const std::vector<double>* output;
};

std::vector<Stacked> stacked_units(const system::SystemResults& s) {
  std::vector<Stacked> units;
  for (std::size_t i = 0; i < s.thermal.size(); ++i)
    units.push_back({s.thermal[i].name, thermal_colour(i), &s.thermal[i].output});
  for (std::size_t j = 0; j < s.hydro.size(); ++j)
    units.push_back({s.hydro[j].name, hydro_colour(j), &s.hydro[j].output});
  return units;
}

}  // namespace

// The index wraps around the palette: the seventh thermal unit (i = 6) gets the first colour
// again.
std::string_view thermal_colour(std::size_t i) { return kThermalColours[i % kThermalColours.size()]; }
std::string_view hydro_colour(std::size_t j) { return kHydroColours[j % kHydroColours.size()]; }

std::string system_dispatch_chart(const SystemExport& r, const ChartSize& size) {
  const std::vector<Stacked> units = stacked_units(r.results);
  const std::vector<double>& durations = r.study.durations;
  const std::vector<double>& load = r.study.load;
  // The losses coincide with nothing worth a line in a study without them.
  const bool with_losses = r.converged() && r.study.losses.has_value();
  // levels gathers 0, each running stack top, the load and, with losses, load plus losses: every
  // height the chart draws, so the axis covers them all.
  std::vector<double> load_and_losses, levels{0.0};
  for (std::size_t t = 0; t < durations.size(); ++t) {
    double top = 0.0;
    for (const Stacked& u : units) {
      top += (*u.output)[t];
      levels.push_back(top);
    }
    levels.push_back(load[t]);
    load_and_losses.push_back(load[t] + r.results.intervals[t].losses);
    if (with_losses) levels.push_back(load_and_losses.back());
  }
  double lo = 0.0, hi = 1.0;
  finite_range(levels, lo, hi);
  const Axis y_axis = linear_axis(lo, hi);

  // Height 0 for now: it is set once the legend and frame are laid out.
  Canvas c(std::string("dispatch-chart") + std::string(size.id_suffix), size.width, 0,
           r.converged() ? "Every unit's generation stacked per interval, with the load"
                         : "Every unit's generation in the last iterate (not a solution) stacked per interval, with "
                           "the load",
           size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  for (const Stacked& u : units) legend.add(u.colour, u.name);
  legend.add(colour::load, "Load", true);
  if (with_losses) legend.add(colour::load_and_losses, "Load + losses", true, "6 4");

  const auto& [f, edges, x, y] =
      time_chart(c, size, {left, right, legend.bottom() + 12, kPlotHeight}, durations, y_axis, "Power (MW)");
  for (std::size_t t = 0; t < durations.size(); ++t) {
    double base = 0.0;
    for (const Stacked& u : units) {
      const double top = base + (*u.output)[t];
      // A unit with zero output in an interval gets no rectangle. Interval t spans edges[t] to
      // edges[t+1], so each bar is as wide as its duration.
      if (top != base) c.rect(x.scale(edges[t]), y(base), x.scale(edges[t + 1]), y(top), u.colour);
      base = top;
    }
  }
  // The lines come after the bars, so they are drawn on top of them.
  c.path(steps(edges, load, x.scale, y), colour::load, 2);
  if (with_losses) c.path(steps(edges, load_and_losses, x.scale, y), colour::load_and_losses, 2, "6 4");
  c.bottom_axis(x.scale, f, x.ticks);
  c.set_height(chart_height(f, size));
  return c.finish();
}

}  // namespace talvore::exports
