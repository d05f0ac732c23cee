#include <string>
#include <vector>

#include "export/charts.hpp"
#include "export/number_text.hpp"
#include "export/system_charts.hpp"

namespace talvore::exports {
namespace {

constexpr double kPlotHeight = 205;
constexpr const char* kLimitDash = "2 3";
constexpr double kRoom = 0.04;  // of the range of volumes and limits, above and below it

}  // namespace

std::string reservoir_chart(const SystemExport& r, std::size_t plant, int ordinal, const ChartSize& size) {
  const study::HydroPlant& p = r.study.hydro[plant];
  const study::Reservoir& res = *p.reservoir;
  const std::vector<double>& volume = r.results.hydro[plant].volume;
  std::vector<double> levels{res.initial};
  levels.insert(levels.end(), volume.begin(), volume.end());
  levels.insert(levels.end(), res.min.begin(), res.min.end());
  levels.insert(levels.end(), res.max.begin(), res.max.end());
  double lo = 0.0, hi = 1.0;
  finite_range(levels, lo, hi);
  // Room beyond the limits, so that a limit line is not hidden in the frame's edge.
  const double room = kRoom * (hi - lo);
  const Axis y_axis = linear_axis(lo - room, hi + room);

  Canvas c("reservoir-chart-" + std::to_string(ordinal) + std::string(size.id_suffix), size.width, 0,
           "Volume of " + p.name + (r.converged() ? "" : " in the last iterate (not a solution)") +
               " at the end of every interval, from its initial volume, between its limits",
           size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  legend.add(hydro_colour(plant), "Volume of " + p.name, true);
  legend.add(colour::hydro_limit, "Minimum and maximum", true, kLimitDash);
  legend.note("Initial volume " + rounded(res.initial) +
              (res.final ? ", final volume " + rounded(*res.final) : std::string(", final volume free")));

  const auto& [f, edges, x, y] =
      time_chart(c, size, {left, right, legend.bottom() + 12, kPlotHeight}, r.study.durations, y_axis, "Volume (V)");
  // A limit holds at the end of its interval: drawn over the interval, it
  // meets the volume's line where the volume reaches it.
  c.path(steps(edges, res.min, x.scale, y), colour::hydro_limit, 1.5, kLimitDash);
  c.path(steps(edges, res.max, x.scale, y), colour::hydro_limit, 1.5, kLimitDash);
  // The flows are rates held through an interval: the volume moves in a
  // straight line between the ends of intervals.
  std::vector<std::pair<double, double>> points{{x.scale(0.0), y(res.initial)}};
  for (std::size_t t = 0; t < volume.size(); ++t) points.emplace_back(x.scale(edges[t + 1]), y(volume[t]));
  c.path(points, hydro_colour(plant), 2.5);
  for (const auto& [px, py] : points) c.circle(px, py, 3.5, hydro_colour(plant));
  c.bottom_axis(x.scale, f, x.ticks);
  c.set_height(chart_height(f, size));
  return c.finish();
}

}  // namespace talvore::exports
