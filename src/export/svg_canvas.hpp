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

/// Tick marks and labels of an axis placed by hand (the time axis by day or
/// by hour): marks at `ticks`, each label centred at its value, light grid
/// lines across the frame at `grid`.
struct Ticks {
  std::vector<double> ticks;
  std::vector<std::pair<double, std::string>> labels;
  std::vector<double> grid;
  std::string title;
};

/// The sizes of a chart's texts, in the chart's own pixels.
struct TextSizes {
  int label = 11;  ///< tick labels
  int title = 12;  ///< axis titles and legend entries
};

class Canvas {
 public:
  /// An <svg> element `width` x `height` with the given id and class and, for
  /// screen readers, a title describing what it shows; it scales to the
  /// width it is given on the page.
  Canvas(std::string_view id, int width, int height, std::string_view title, std::string_view css_class = "chart",
         TextSizes sizes = {});

  /// The height, when the layout finds it only after drawing (a legend of several lines).
  void set_height(int height) { height_ = height; }
  int width() const { return width_; }
  const TextSizes& sizes() const { return sizes_; }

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
  /// A horizontal axis with the given ticks and labels (values on x's axis), and its title below.
  void bottom_axis(const Scale& x, const Frame& f, const Ticks& ticks);
  /// The light vertical lines of the ticks' grid, to be drawn before what they lie behind.
  void vertical_grid(const Scale& x, const Frame& f, const Ticks& ticks);
  /// A vertical axis on the frame's left (or right) side: ticks, labels, light grid lines
  /// across the frame (left axis only) and its title along the side.
  void side_axis(const Scale& y, const Frame& f, std::string_view title, bool right = false);
  /// A legend entry at (x, y): a swatch (filled square, or a line when `as_line`) and its label.
  void legend(double x, double y, std::string_view colour, std::string_view label, bool as_line = false,
              std::string_view dash = "");
  /// How wide a legend entry is (swatch, label and the gap after it), estimated from the text's length.
  double legend_width(std::string_view label) const;

  /// The whole element.
  std::string finish();

 private:
  std::string id_, title_, class_;
  int width_, height_;
  TextSizes sizes_;
  std::string svg_;
};

/// How wide `text` is at `size` pixels in a sans-serif face, about (for layout).
double text_width(std::string_view text, int size);

/// A tick label: up to six significant digits; powers of ten on a logarithmic axis as 1e-4.
std::string tick_label(double value, bool logarithmic);

}  // namespace talvore::exports
