#include <cmath>
#include <limits>

#include "export/chart_frame.hpp"
#include "export/charts.hpp"

namespace talvore::exports {
namespace {

constexpr int kHeight = 380;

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

// A step line: level v[j] from edge j to edge j + 1.
std::vector<std::pair<double, double>> steps(const std::vector<double>& edges, const std::vector<double>& levels,
                                             const Scale& x, const Scale& y) {
  std::vector<std::pair<double, double>> points;
  for (std::size_t j = 0; j < levels.size(); ++j) {
    points.emplace_back(x(edges[j]), y(levels[j]));
    points.emplace_back(x(edges[j + 1]), y(levels[j]));
  }
  return points;
}

}  // namespace

std::string dispatch_chart(const StudyResults& r) {
  const std::vector<Bar> bars = bars_of(r);
  const bool with_losses = r.converged();
  std::vector<double> durations, load, load_and_losses, levels{0.0};
  for (const Bar& b : bars) {
    durations.push_back(b.duration);
    load.push_back(b.load);
    load_and_losses.push_back(b.load + b.losses);
    levels.insert(levels.end(), {b.load, b.thermal, b.thermal + b.hydro});
    if (with_losses) levels.push_back(b.load + b.losses);
  }
  const Frame f = chart_frame(kHeight);
  const std::vector<double> edges = interval_edges(durations);
  const Scale x = time_scale(edges, f);
  double lo = 0.0, hi = 1.0;
  finite_range(levels, lo, hi);
  const Scale y{linear_axis(lo, hi), f.bottom, f.top};

  Canvas c("dispatch-chart", kChartWidth, kHeight,
           with_losses ? "Thermal and hydro generation stacked per interval, with the load and the load plus losses"
                       : "Thermal and hydro generation of the last iterate stacked per interval, with the load");
  c.side_axis(y, f, "Power (MW)");
  for (std::size_t j = 0; j < bars.size(); ++j) {
    const Bar& b = bars[j];
    c.rect(x(edges[j]), y(0.0), x(edges[j + 1]), y(b.thermal), colour::thermal);
    c.rect(x(edges[j]), y(b.thermal), x(edges[j + 1]), y(b.thermal + b.hydro), colour::hydro);
  }
  c.path(steps(edges, load, x, y), colour::load, 2);
  if (with_losses) c.path(steps(edges, load_and_losses, x, y), colour::load_and_losses, 2, "6 4");
  c.bottom_axis(x, f, "Time (h)");

  c.legend(f.left, 22, colour::thermal, "Thermal (MW)");
  c.legend(f.left + 130, 22, colour::hydro, "Hydro (MW)");
  c.legend(f.left + 250, 22, colour::load, "Load (MW)", true);
  if (with_losses) c.legend(f.left + 360, 22, colour::load_and_losses, "Load + losses (MW)", true, "6 4");
  return c.finish();
}

}  // namespace talvore::exports
