/*
 * Draws two charts of a system study over time: the price of each interval as bars, and each hydro
 * plant's water value as step lines. Both charts follow the same order. They build a Canvas whose
 * height starts at 0 and reserve room on the left for the y axis. They fill a legend above the
 * plot, then let time_chart place the frame below the legend's last row. They draw the data and
 * the bottom axis, and only then set the height from the frame, since the legend's rows decide
 * where the plot ends.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "export/charts.hpp"
#include "export/system_charts.hpp"

namespace talvore::exports {
namespace {

// Height of the plot area under the legend, shared by both charts.
constexpr double kPlotHeight = 205;
// Two plants may have the same water value in an interval (the water of a
// cascade is worth the same above and below a reservoir that spills): their
// lines differ in dash as well as colour, so that neither hides the other.
constexpr std::array<std::string_view, 3> kDashes{"", "7 4", "2 3"};

}  // namespace

std::string system_price_chart(const SystemExport& r, const ChartSize& size) {
  std::vector<double> prices;
  for (const system::IntervalResults& i : r.results.intervals) prices.push_back(i.price);
  // One axis from zero spans the prices of all intervals.
  const Axis y_axis = axis_from_zero(prices);

  Canvas c(std::string("price-chart") + std::string(size.id_suffix), size.width, 0, "Price of every interval in $/MWh",
           size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  legend.add(colour::price, "Price ($/MWh)");

  const TimeChart chart =
      time_chart(c, size, {left, right, legend.bottom() + 12, kPlotHeight}, r.study.durations, y_axis, "Price ($/MWh)");
  price_bars(c, chart, prices);
  c.bottom_axis(chart.x.scale, chart.frame, chart.x.ticks);
  c.set_height(chart_height(chart.frame, size));
  return c.finish();
}

std::string water_value_chart(const SystemExport& r, const ChartSize& size) {
  const std::vector<system::HydroResults>& plants = r.results.hydro;
  std::vector<double> values;
  // The values of all plants go into one list so a single axis covers every line.
  for (const system::HydroResults& h : plants) values.insert(values.end(), h.water_value.begin(), h.water_value.end());
  const Axis y_axis = axis_from_zero(values);

  Canvas c(std::string("water-value-chart") + std::string(size.id_suffix), size.width, 0,
           "Water value of every hydro plant per interval in $ per volume unit", size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  // The dash cycles with the plant's index: plants 0 and 3 solid, 1 "7 4", 2 "2 3"; the legend and
  // the line use the same index, so each entry matches its line.
  for (std::size_t j = 0; j < plants.size(); ++j)
    legend.add(hydro_colour(j), plants[j].name, true, kDashes[j % kDashes.size()]);

  // The TimeChart is unpacked as frame, interval edges, x axis (scale and ticks) and y mapping.
  const auto& [f, edges, x, y] =
      time_chart(c, size, {left, right, legend.bottom() + 12, kPlotHeight}, r.study.durations, y_axis, "Water value ($/V)");
  // Each plant's water value is drawn as a step per interval between its edges, with the same
  // colour and dash as its legend entry.
  for (std::size_t j = 0; j < plants.size(); ++j)
    c.path(steps(edges, plants[j].water_value, x.scale, y), hydro_colour(j), 2.5, kDashes[j % kDashes.size()]);
  c.bottom_axis(x.scale, f, x.ticks);
  c.set_height(chart_height(f, size));
  return c.finish();
}

}  // namespace talvore::exports
