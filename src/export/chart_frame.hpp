#pragma once
// What the charts share: their two sizes (one for a screen, one for a phone),
// the layout of a chart (legend lines on top, the plotting frame, room for
// the axes), and the time axis over the intervals. A page of several units
// builds its charts from the same pieces.

#include <string_view>
#include <vector>

#include "export/svg_canvas.hpp"

namespace talvore::exports {

/// A chart's width in its own pixels and the sizes of its texts. The page
/// holds every chart in both sizes and shows the one that fits (the
/// narrow one on a phone), so that the texts keep their size on the screen.
struct ChartSize {
  int width;
  TextSizes text;
  std::string_view id_suffix;  ///< appended to the chart's id: "" or "-narrow"
  std::string_view css_class;  ///< "chart chart-wide" or "chart chart-narrow"
  double plot_scale;           ///< of the plotting heights
};

inline constexpr ChartSize kWideChart{900, {11, 12}, "", "chart chart-wide", 1.0};
inline constexpr ChartSize kNarrowChart{400, {12, 13}, "-narrow", "chart chart-narrow", 0.85};

/// Legend entries from left to right across the top of a chart, on as many
/// lines as its width needs.
class Legend {
 public:
  Legend(Canvas& canvas, double left, double right);
  void add(std::string_view colour, std::string_view label, bool as_line = false, std::string_view dash = "");
  /// Words of their own in the legend's flow, without a swatch.
  void note(std::string_view text);
  /// The y below the legend's last line.
  double bottom() const;

 private:
  // The place for an entry `width` wide: on this line, or at the start of the next.
  double place(double width);

  Canvas& canvas_;
  double left_, right_, x_, line_ = 0;
};

/// The plotting frame below `top`: `height` pixels high (times the size's
/// plot scale), from `left` to `right`.
Frame plot_frame(const ChartSize& size, double left, double right, double top, double height);

/// Room on the left of the frame for a side axis: its widest tick label and its title.
double side_axis_room(const Axis& axis, const ChartSize& size);

/// The height of a chart whose frame is `f`: room below it for the bottom axis.
int chart_height(const Frame& f, const ChartSize& size);

/// The times at which the intervals start and end: 0, d1, d1 + d2, ... (hours).
std::vector<double> interval_edges(const std::vector<double>& durations);

/// The time axis over the edges, as the dispatch and price charts share it:
/// by day when the horizon is longer than a day (time_axis.hpp).
struct TimeAxis {
  Scale scale;
  Ticks ticks;
};
TimeAxis time_axis(const std::vector<double>& edges, const Frame& f, const ChartSize& size);

/// Where a chart over time plots: from `left` to `right`, below `top` (the
/// legend's bottom and a gap), `height` pixels high times the size's plot scale.
struct PlotRoom {
  double left, right, top, height;
};

/// A chart over the intervals: its plotting frame, the intervals' edges, the
/// time axis and the side axis's scale.
struct TimeChart {
  Frame frame;
  std::vector<double> edges;
  TimeAxis x;
  Scale y;
};

/// Lays out a chart over the intervals of `durations` with `y_axis` on its
/// side, and draws the side axis with its title and the time grid.
TimeChart time_chart(Canvas& canvas, const ChartSize& size, const PlotRoom& room, const std::vector<double>& durations,
                     const Axis& y_axis, std::string_view y_title);

/// A step line: levels[j] from edges[j] to edges[j + 1], as points on the chart.
std::vector<std::pair<double, double>> steps(const std::vector<double>& edges, const std::vector<double>& levels,
                                             const Scale& x, const Scale& y);

/// A linear axis from zero over the finite values (0 to 1 without any): the
/// prices or water values of a horizon differ by a few per cent, and an axis
/// that started near them would make that look like a doubling.
Axis axis_from_zero(const std::vector<double>& values);

/// The finite values among `values`, with the lowest and highest; false when there is none.
bool finite_range(const std::vector<double>& values, double& lo, double& hi);

}  // namespace talvore::exports
