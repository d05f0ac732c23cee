#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "export/charts.hpp"
#include "export/system_charts.hpp"

namespace talvore::exports {
namespace {

constexpr double kPlotHeight = 205;
// Two plants may have the same water value in an interval (the water of a
// cascade is worth the same above and below a reservoir that spills): their
// lines differ in dash as well as colour, so that neither hides the other.
constexpr std::array<std::string_view, 3> kDashes{"", "7 4", "2 3"};

// An axis from zero over the finite values: the values of a horizon differ
// by a few per cent, and an axis that started near them would make that
// look like a doubling.
Axis from_zero(const std::vector<double>& values) {
  double lo = 0.0, hi = 1.0;
  if (finite_range(values, lo, hi)) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  }
  return linear_axis(lo, hi);
}

}  // namespace

std::string system_price_chart(const SystemExport& r, const ChartSize& size) {
  std::vector<double> prices;
  for (const system::IntervalResults& i : r.results.intervals) prices.push_back(i.price);
  const Axis y_axis = from_zero(prices);

  Canvas c(std::string("price-chart") + std::string(size.id_suffix), size.width, 0, "Price of every interval in $/MWh",
           size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  legend.add(colour::price, "Price ($/MWh)");

  const Frame f = plot_frame(size, left, right, legend.bottom() + 12, kPlotHeight);
  const std::vector<double> edges = interval_edges(r.study.durations);
  const TimeAxis x = time_axis(edges, f, size);
  const Scale y{y_axis, f.bottom, f.top};
  c.side_axis(y, f, "Price ($/MWh)");
  c.vertical_grid(x.scale, f, x.ticks);
  for (std::size_t t = 0; t < prices.size(); ++t) {
    if (!std::isfinite(prices[t])) continue;
    c.rect(x.scale(edges[t]), y(0.0), x.scale(edges[t + 1]), y(prices[t]), colour::price);
    c.line(x.scale(edges[t]), y(prices[t]), x.scale(edges[t + 1]), y(prices[t]), colour::price_line, 2);
  }
  c.bottom_axis(x.scale, f, x.ticks);
  c.set_height(chart_height(f, size));
  return c.finish();
}

std::string water_value_chart(const SystemExport& r, const ChartSize& size) {
  const std::vector<system::HydroResults>& plants = r.results.hydro;
  std::vector<double> values;
  for (const system::HydroResults& h : plants) values.insert(values.end(), h.water_value.begin(), h.water_value.end());
  const Axis y_axis = from_zero(values);

  Canvas c(std::string("water-value-chart") + std::string(size.id_suffix), size.width, 0,
           "Water value of every hydro plant per interval in $ per volume unit", size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  for (std::size_t j = 0; j < plants.size(); ++j)
    legend.add(hydro_colour(j), plants[j].name, true, kDashes[j % kDashes.size()]);

  const Frame f = plot_frame(size, left, right, legend.bottom() + 12, kPlotHeight);
  const std::vector<double> edges = interval_edges(r.study.durations);
  const TimeAxis x = time_axis(edges, f, size);
  const Scale y{y_axis, f.bottom, f.top};
  c.side_axis(y, f, "Water value ($/V)");
  c.vertical_grid(x.scale, f, x.ticks);
  for (std::size_t j = 0; j < plants.size(); ++j)
    c.path(steps(edges, plants[j].water_value, x.scale, y), hydro_colour(j), 2.5, kDashes[j % kDashes.size()]);
  c.bottom_axis(x.scale, f, x.ticks);
  c.set_height(chart_height(f, size));
  return c.finish();
}

}  // namespace talvore::exports
