/*
 * Draws the price of each interval of a study's schedule as a bar from zero to that price, topped
 * with a heavier line, over a time axis built from the intervals' durations. The y axis starts at
 * zero, the legend above sets where the plot begins, and the canvas height is set last.
 */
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

void price_bars(Canvas& c, const TimeChart& chart, const std::vector<double>& prices) {
  const auto& [f, edges, x, y] = chart;
  for (std::size_t j = 0; j < prices.size(); ++j) {
    // A price that is not finite leaves a gap; edges must hold one more entry than prices, as
    // edges[j + 1] is read.
    if (!std::isfinite(prices[j])) continue;
    c.rect(x.scale(edges[j]), y(0.0), x.scale(edges[j + 1]), y(prices[j]), colour::price);
    c.line(x.scale(edges[j]), y(prices[j]), x.scale(edges[j + 1]), y(prices[j]), colour::price_line, 2);
  }
}

std::string price_chart(const StudyResults& r, const ChartSize& size) {
  std::vector<double> durations, prices;
  for (const IntervalResult& x : r.schedule) {
    durations.push_back(x.row.duration);
    prices.push_back(x.price);
  }
  const Axis y_axis = axis_from_zero(prices);

  Canvas c(std::string("price-chart") + std::string(size.id_suffix), size.width, 0, "Price of every interval in $/MWh",
           size.css_class, size.text);
  const double left = side_axis_room(y_axis, size), right = size.width - 16;
  Legend legend(c, left, right);
  legend.add(colour::price, "Price ($/MWh) = Lambda / duration");
  legend.note("Water value: " + rounded(r.water_value) + " $/Hm3");

  // The plot's top is 12 below the legend's bottom, so the plot starts wherever the legend ends.
  const TimeChart chart =
      time_chart(c, size, {left, right, legend.bottom() + 12, kPlotHeight}, durations, y_axis, "Price ($/MWh)");
  price_bars(c, chart, prices);
  c.bottom_axis(chart.x.scale, chart.frame, chart.x.ticks);
  // The height is known only once the frame is laid out, which is why the canvas was made with
  // height 0.
  c.set_height(chart_height(chart.frame, size));
  return c.finish();
}

}  // namespace talvore::exports
