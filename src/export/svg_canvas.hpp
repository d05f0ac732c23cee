#pragma once
// An inline SVG drawing for the page: shapes, text and axes in pixel
// coordinates. Every shape carries its own colours as attributes, so a chart
// looks the same cut out of the page. A shape with a coordinate that is not
// finite is left out.

#include <string>
#include <string_view>
#include <vector>

namespace talvore::exports {

/// An axis range with its tick values.
struct Axis {
  double lo = 0.0;
  double hi = 1.0;
  std::vector<double> ticks;
  bool logarithmic = false;
};

/// A linear axis over at least [lo, hi] whose ends and ticks are round: 1, 2
/// or 5 times a power of ten apart, about `target` ticks. A range of one
/// value is widened around it.
Axis linear_axis(double lo, double hi, int target = 6);

/// A logarithmic axis of whole decades over at least [lo, hi]; lo and hi positive.
Axis log_axis(double lo, double hi);

/// An axis mapped onto pixels: lo at `from`, hi at `to`.
struct Scale {
  Axis axis;
  double from = 0.0;
  double to = 1.0;
  double operator()(double value) const;
};

/// The plotting area of a chart, in pixels.
struct Frame {
  double left, top, right, bottom;
};

class Canvas {
 public:
  /// An <svg> element `width` x `height` with the given id and, for screen
  /// readers, a title describing what it shows.
  Canvas(std::string_view id, int width, int height, std::string_view title);

  /// A filled rectangle between two corners, given in any order.
  void rect(double x0, double y0, double x1, double y1, std::string_view fill);
  void line(double x0, double y0, double x1, double y1, std::string_view stroke, double width = 1,
            std::string_view dash = "");
  /// An open path of straight segments through the points, in order.
  void path(const std::vector<std::pair<double, double>>& points, std::string_view stroke, double width,
            std::string_view dash = "");
  void circle(double cx, double cy, double r, std::string_view fill);
  /// Text anchored at (x, y): anchor "start", "middle" or "end"; `rotate` in degrees about the anchor.
  void text(double x, double y, std::string_view content, std::string_view anchor = "start", int size = 12,
            double rotate = 0);

  /// A horizontal axis along the frame's bottom: grid-free ticks with labels, and its title below.
  void bottom_axis(const Scale& x, const Frame& f, std::string_view title);
  /// A vertical axis on the frame's left (or right) side: ticks, labels, light grid lines
  /// across the frame (left axis only) and its title along the side.
  void side_axis(const Scale& y, const Frame& f, std::string_view title, bool right = false);
  /// A legend entry at (x, y): a swatch (filled square, or a line when `as_line`) and its label.
  void legend(double x, double y, std::string_view colour, std::string_view label, bool as_line = false,
              std::string_view dash = "");

  /// The whole element.
  std::string finish();

 private:
  std::string svg_;
};

/// A tick label: up to six significant digits; powers of ten on a logarithmic axis as 1e-4.
std::string tick_label(double value, bool logarithmic);

}  // namespace talvore::exports
