#include <cmath>

#include "export/chart_frame.hpp"
#include "export/charts.hpp"
#include "export/number_text.hpp"

namespace talvore::exports {
namespace {

constexpr int kHeight = 300;

}  // namespace

std::string price_chart(const StudyResults& r) {
  std::vector<double> durations, prices;
  for (const IntervalResult& x : r.schedule) {
    durations.push_back(x.row.duration);
    prices.push_back(x.price);
  }
  const Frame f = chart_frame(kHeight);
  const std::vector<double> edges = interval_edges(durations);
  const Scale x = time_scale(edges, f);
  // The prices of a horizon differ by a few per cent: the axis spans them with
  // a margin instead of starting at zero, and the bars rise from its bottom.
  double lo = 0.0, hi = 1.0;
  if (finite_range(prices, lo, hi)) {
    const double margin = hi > lo ? (hi - lo) * 0.15 : std::fabs(hi) * 0.05;
    lo -= margin;
    hi += margin;
  }
  const Scale y{linear_axis(lo, hi), f.bottom, f.top};

  Canvas c("price-chart", kChartWidth, kHeight, "Price of every interval in $/MWh");
  c.side_axis(y, f, "Price ($/MWh)");
  for (std::size_t j = 0; j < prices.size(); ++j) {
    if (!std::isfinite(prices[j])) continue;
    c.rect(x(edges[j]), y(y.axis.lo), x(edges[j + 1]), y(prices[j]), colour::price);
    c.line(x(edges[j]), y(prices[j]), x(edges[j + 1]), y(prices[j]), colour::price_line, 2);
  }
  c.bottom_axis(x, f, "Time (h)");
  c.legend(f.left, 22, colour::price, "Price ($/MWh) = Lambda / duration");
  c.text(f.right, 22, "Water value: " + rounded(r.water_value) + " $/Hm3", "end", 12);
  return c.finish();
}

}  // namespace talvore::exports
