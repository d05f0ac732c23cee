#include <algorithm>
#include <cmath>
#include <string>

#include "export/chart_frame.hpp"
#include "export/charts.hpp"
#include "export/number_text.hpp"

namespace talvore::exports {
namespace {

constexpr double kPlotHeight = 205;

}  // namespace

std::string price_chart(const StudyResults& r, const ChartSize& size) {
  std::vector<double> durations, prices;
  for (const IntervalResult& x : r.schedule) {
    durations.push_back(x.row.duration);
    prices.push_back(x.price);
  }
  // From zero: the prices of a horizon differ by a few per cent, and an axis
  // that started near them would make that look like a doubling.
  double lo = 0.0, hi = 1.0;
  if (finite_range(prices, lo, hi)) {
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  }
  const Axis y_axis = linear_axis(lo, hi);

  Canvas c(std::string("price-chart") + std::string(size.id_suffix), size.width, 0, "Price of every interval in $/MWh",
           size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  legend.add(colour::price, "Price ($/MWh) = Lambda / duration");
  legend.note("Water value: " + rounded(r.water_value) + " $/Hm3");

  const Frame f = plot_frame(size, left, right, legend.bottom() + 12, kPlotHeight);
  const std::vector<double> edges = interval_edges(durations);
  const TimeAxis x = time_axis(edges, f, size);
  const Scale y{y_axis, f.bottom, f.top};
  c.side_axis(y, f, "Price ($/MWh)");
  c.vertical_grid(x.scale, f, x.ticks);
  for (std::size_t j = 0; j < prices.size(); ++j) {
    if (!std::isfinite(prices[j])) continue;
    c.rect(x.scale(edges[j]), y(0.0), x.scale(edges[j + 1]), y(prices[j]), colour::price);
    c.line(x.scale(edges[j]), y(prices[j]), x.scale(edges[j + 1]), y(prices[j]), colour::price_line, 2);
  }
  c.bottom_axis(x.scale, f, x.ticks);
  c.set_height(chart_height(f, size));
  return c.finish();
}

}  // namespace talvore::exports
