/*
 * Lays out what the charts share: a legend that wraps its entries into rows, the plot frame and
 * the room for a side axis, and a time axis over interval edges built from durations. time_chart
 * combines these: it draws the side axis and the vertical grid, then returns the frame, the edges
 * and both scales, so the caller can draw step lines through steps. Every range here comes from
 * finite_range, which skips values that are not finite.
 */
#include "export/chart_frame.hpp"

#include <algorithm>
#include <cmath>

#include "export/time_axis.hpp"

namespace talvore::exports {

Legend::Legend(Canvas& canvas, double left, double right)
    : canvas_(canvas), left_(left), right_(right), x_(left) {}

double Legend::place(double width) {
  // An entry that starts a row is placed even when it is wider than the row, so each row gets at
  // least one entry.
  if (x_ > left_ && x_ + width - 18 > right_) {  // the gap after the last entry may run past the edge
    x_ = left_;
    ++line_;
  }
  // Example: with a title size of 12, row 0 sits at y 22 and row 1 at 41.2.
  const double y = 10 + canvas_.sizes().title + line_ * canvas_.sizes().title * 1.6;
  // x_ ends past the entry, so callers draw it at x_ - width.
  x_ += width;
  return y;
}

void Legend::add(std::string_view colour, std::string_view label, bool as_line, std::string_view dash) {
  const double width = canvas_.legend_width(label);
  const double y = place(width);
  canvas_.legend(x_ - width, y, colour, label, as_line, dash);
}

void Legend::note(std::string_view text) {
  // A note is measured at the title size, plus the same 18 that place allows for at the right
  // edge.
  const double width = text_width(text, canvas_.sizes().title) + 18;
  const double y = place(width);
  canvas_.text(x_ - width, y, text, "start", canvas_.sizes().title);
}

// The bottom of the last row used: 10 plus 1.3 title sizes, plus 1.6 title sizes for each wrapped
// row.
double Legend::bottom() const { return 10 + canvas_.sizes().title * 1.3 + line_ * canvas_.sizes().title * 1.6; }

Frame plot_frame(const ChartSize& size, double left, double right, double top, double height) {
  // Only the height is scaled by plot_scale and rounded; left, right and top stay as given.
  return {left, top, right, top + std::round(height * size.plot_scale)};
}

double side_axis_room(const Axis& axis, const ChartSize& size) {
  double widest = 0;
  for (const double t : axis.ticks) widest = std::max(widest, text_width(tick_label(t, axis.logarithmic), size.text.label));
  // Room for the widest tick label, the axis title at 1.25 title sizes, and fixed gaps of 10 and
  // 6.
  return 10 + widest + size.text.title * 1.25 + 6;
}

int chart_height(const Frame& f, const ChartSize& size) {
  return static_cast<int>(std::ceil(f.bottom + 7 + size.text.label + 8 + size.text.title + 10));
}

std::vector<double> interval_edges(const std::vector<double>& durations) {
  std::vector<double> edges{0.0};
  // n durations give n + 1 edges starting at 0: {2, 3} gives {0, 2, 5}.
  for (const double d : durations) edges.push_back(edges.back() + d);
  return edges;
}

TimeAxis time_axis(const std::vector<double>& edges, const Frame& f, const ChartSize& size) {
  double lo = 0.0, hi = 1.0;
  // With no finite edge the axis keeps its span of 0 to 1.
  finite_range(edges, lo, hi);
  Ticks ticks = time_ticks(lo, hi, f.right - f.left, size.text.label);
  Axis a;
  a.lo = lo;
  // When every edge is equal the span is widened by one, so the axis never has a zero span.
  a.hi = hi > lo ? hi : lo + 1.0;
  a.ticks = ticks.ticks;
  return {{a, f.left, f.right}, ticks};
}

std::vector<std::pair<double, double>> steps(const std::vector<double>& edges, const std::vector<double>& levels,
                                             const Scale& x, const Scale& y) {
  std::vector<std::pair<double, double>> points;
  // Each level gives two points at its height, at its interval's start and end, so edges needs one
  // entry more than levels.
  for (std::size_t j = 0; j < levels.size(); ++j) {
    points.emplace_back(x(edges[j]), y(levels[j]));
    points.emplace_back(x(edges[j + 1]), y(levels[j]));
  }
  return points;
}

bool finite_range(const std::vector<double>& values, double& lo, double& hi) {
  bool any = false;
  for (const double v : values) {
    if (!std::isfinite(v)) continue;
    // The first finite value sets both bounds; lo and hi keep what they held only when no value is
    // finite.
    if (!any || v < lo) lo = v;
    if (!any || v > hi) hi = v;
    any = true;
  }
  return any;
}

TimeChart time_chart(Canvas& canvas, const ChartSize& size, const PlotRoom& room, const std::vector<double>& durations,
                     const Axis& y_axis, std::string_view y_title) {
  const Frame f = plot_frame(size, room.left, room.right, room.top, room.height);
  std::vector<double> edges = interval_edges(durations);
  const TimeAxis x = time_axis(edges, f, size);
  const Scale y{y_axis, f.bottom, f.top};
  canvas.side_axis(y, f, y_title);
  canvas.vertical_grid(x.scale, f, x.ticks);
  return {f, std::move(edges), x, y};
}

Axis axis_from_zero(const std::vector<double>& values) {
  double lo = 0.0, hi = 1.0;
  if (finite_range(values, lo, hi)) {
    // The range is stretched to include zero: values from 3 to 7 give an axis from 0 to 7.
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
  }
  return linear_axis(lo, hi);
}

}  // namespace talvore::exports
