/*
 * Accumulates SVG elements as text in svg_ through the drawing calls, and finish wraps them in the
 * <svg> head, a screen-reader title and a white background. linear_axis and log_axis choose an
 * axis's range and ticks, a Scale maps values on that axis to pixels, and the axis methods draw
 * ticks, labels and titles through line and text. rect, line, circle and text drop the whole shape
 * when a coordinate is not finite, while path drops single points. Later elements paint over
 * earlier ones, so grids must be drawn first.
 */
#include "export/svg_canvas.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "export/html_text.hpp"
#include "export/number_text.hpp"

namespace talvore::exports {
namespace {

constexpr std::string_view kAxisColour = "#333333";
constexpr std::string_view kGridColour = "#dddddd";
constexpr int kMaxTicks = 60;  // an axis never labels more than this

// A pixel coordinate with two decimals.
std::string px(double v) {
  char text[48];
  // Fixed notation with two decimals, e.g. 12.3456 becomes "12.35".
  const auto [end, error] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 2);
  return std::string(text, end);
}

bool finite(std::initializer_list<double> values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

std::string dash_attribute(std::string_view dash) {
  return dash.empty() ? std::string() : " stroke-dasharray=\"" + std::string(dash) + "\"";
}

}  // namespace

Axis linear_axis(double lo, double hi, int target) {
  // When hi is not above lo, both ends move out by 10% of |lo|, or by 1 when lo is zero: lo = hi =
  // 5 gives 4.5 to 5.5, and lo = hi = 0 gives -1 to 1.
  if (!(hi > lo)) {
    const double half = lo == 0 ? 1.0 : std::fabs(lo) * 0.1;
    lo -= half;
    hi += half;
  }
  // The raw step is rounded to 1, 2, 5 or 10 times its power of ten: for 0 to 87 with target 6,
  // raw = 14.5, magnitude = 10, f = 1.45, so the step is 10.
  const double raw = (hi - lo) / target;
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / magnitude;
  const double step = (f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0) * magnitude;
  Axis a;
  // The ends snap outward to multiples of the step, so 0 to 87 becomes 0 to 90 with ticks 0, 10,
  // ..., 90, and 4.5 to 5.5 (step 0.2) becomes 4.4 to 5.6.
  a.lo = std::floor(lo / step) * step;
  a.hi = std::ceil(hi / step) * step;
  if (!std::isfinite(a.lo) || !std::isfinite(a.hi) || !(a.hi > a.lo)) {  // beyond the doubles' range
    a.lo = lo;
    a.hi = hi;
    a.ticks = {lo, hi};
    return a;
  }
  for (int i = 0; i <= kMaxTicks; ++i) {
    const double t = a.lo + i * step;
    // Each tick is computed as lo + i * step rather than summed, and the 1e-9 step tolerance keeps
    // the last tick at hi when rounding leaves it a hair above.
    if (t > a.hi + step * 1e-9) break;
    // A tick within a billionth of a step of zero becomes exactly 0, so it labels as zero.
    a.ticks.push_back(std::fabs(t) < step * 1e-9 ? 0.0 : t);
  }
  return a;
}

// Example: lo = 0.003 and hi = 250 give exponents -3 and 3, an axis from 1e-3 to 1e3 and a tick at
// each decade.
Axis log_axis(double lo, double hi) {
  double first = std::floor(std::log10(lo));
  double last = std::ceil(std::log10(hi));
  // A range inside one decade, such as lo = hi = 100, still spans a whole decade: 100 to 1000.
  if (last <= first) last = first + 1;
  Axis a;
  a.logarithmic = true;
  a.lo = std::pow(10.0, first);
  a.hi = std::pow(10.0, last);
  const int decades = static_cast<int>(last - first);
  // From 12 decades up, ticks skip decades: 30 decades give every = 3, a tick at every third power
  // of ten.
  const int every = decades / 12 + 1;  // at most about a dozen labelled decades
  for (int e = 0; e <= decades; e += every) a.ticks.push_back(std::pow(10.0, first + e));
  return a;
}

// The value's fraction of the way from lo to hi, in log10 on a logarithmic axis, is placed the
// same fraction from `from` to `to`. E.g. on an axis from 0 to 90 with from = 300 and to = 20, the
// value 45 maps to 160, so larger values sit higher.
double Scale::operator()(double value) const {
  double t;
  if (axis.logarithmic) {
    t = (std::log10(value) - std::log10(axis.lo)) / (std::log10(axis.hi) - std::log10(axis.lo));
  } else {
    t = (value - axis.lo) / (axis.hi - axis.lo);
  }
  return from + t * (to - from);
}

std::string tick_label(double value, bool logarithmic) {
  if (logarithmic) return "1e" + std::to_string(static_cast<int>(std::lround(std::log10(value))));
  return rounded(value, 6);
}

// E.g. "100" at size 11 is estimated at 0.58 * 11 * 3 = 19.14 px.
double text_width(std::string_view text, int size) {
  return 0.58 * size * static_cast<double>(text.size());  // the mean advance of a sans-serif face
}

Canvas::Canvas(std::string_view id, int width, int height, std::string_view title, std::string_view css_class,
               TextSizes sizes)
    : id_(id), title_(title), class_(css_class), width_(width), height_(height), sizes_(sizes) {}

void Canvas::rect(double x0, double y0, double x1, double y1, std::string_view fill) {
  if (!finite({x0, y0, x1, y1})) return;
  // The top-left corner takes the smaller of each coordinate pair and the size the absolute
  // difference, which lets the corners come in any order.
  svg_ += "<rect x=\"" + px(std::min(x0, x1)) + "\" y=\"" + px(std::min(y0, y1)) + "\" width=\"" +
          px(std::fabs(x1 - x0)) + "\" height=\"" + px(std::fabs(y1 - y0)) + "\" fill=\"" + std::string(fill) +
          "\" shape-rendering=\"crispEdges\"/>\n";
}

void Canvas::line(double x0, double y0, double x1, double y1, std::string_view stroke, double width,
                  std::string_view dash) {
  if (!finite({x0, y0, x1, y1})) return;
  svg_ += "<line x1=\"" + px(x0) + "\" y1=\"" + px(y0) + "\" x2=\"" + px(x1) + "\" y2=\"" + px(y1) +
          "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + px(width) + "\"" + dash_attribute(dash) +
          "/>\n";
}

void Canvas::path(const std::vector<std::pair<double, double>>& points, std::string_view stroke, double width,
                  std::string_view dash) {
  std::string d;
  for (const auto& [x, y] : points) {
    // A non-finite point is skipped on its own, so the path runs straight from the point before it
    // to the point after.
    if (!finite({x, y})) {
      continue;
    }
    d += (d.empty() ? "M" : " L") + px(x) + " " + px(y);
  }
  if (d.empty()) return;
  svg_ += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + px(width) +
          "\" stroke-linejoin=\"round\"" + dash_attribute(dash) + "/>\n";
}

void Canvas::circle(double cx, double cy, double r, std::string_view fill) {
  if (!finite({cx, cy, r})) return;
  svg_ += "<circle cx=\"" + px(cx) + "\" cy=\"" + px(cy) + "\" r=\"" + px(r) + "\" fill=\"" + std::string(fill) +
          "\"/>\n";
}

void Canvas::text(double x, double y, std::string_view content, std::string_view anchor, int size, double rotate) {
  if (!finite({x, y})) return;
  svg_ += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" font-size=\"" + std::to_string(size) +
          "\" fill=\"#222222\" text-anchor=\"" + std::string(anchor) + "\"";
  if (rotate != 0) svg_ += " transform=\"rotate(" + px(rotate) + " " + px(x) + " " + px(y) + ")\"";
  svg_ += '>';
  svg_ += html_escaped(content);
  svg_ += "</text>\n";
}

void Canvas::bottom_axis(const Scale& x, const Frame& f, std::string_view title) {
  Ticks ticks;
  ticks.ticks = x.axis.ticks;
  // Every tick of the axis gets a label and grid stays empty, so this overload draws no grid
  // lines.
  for (const double t : x.axis.ticks) ticks.labels.emplace_back(t, tick_label(t, x.axis.logarithmic));
  ticks.title = title;
  bottom_axis(x, f, ticks);
}

void Canvas::vertical_grid(const Scale& x, const Frame& f, const Ticks& ticks) {
  for (const double g : ticks.grid) line(x(g), f.top, x(g), f.bottom, kGridColour);
}

void Canvas::bottom_axis(const Scale& x, const Frame& f, const Ticks& ticks) {
  line(f.left, f.bottom, f.right, f.bottom, kAxisColour);
  for (const double t : ticks.ticks) line(x(t), f.bottom, x(t), f.bottom + 5, kAxisColour);
  // Text y is the baseline: with sizes 11 and 12 and the frame's bottom at 300, labels sit at 318
  // and the title at 338, below the 5 px tick marks.
  const double label_y = f.bottom + 7 + sizes_.label;
  for (const auto& [at, label] : ticks.labels) text(x(at), label_y, label, "middle", sizes_.label);
  text((f.left + f.right) / 2, label_y + 8 + sizes_.title, ticks.title, "middle", sizes_.title);
}

void Canvas::side_axis(const Scale& y, const Frame& f, std::string_view title, bool right) {
  const double edge = right ? f.right : f.left;
  const double tick_end = right ? edge + 5 : edge - 5;
  line(edge, f.top, edge, f.bottom, kAxisColour);
  for (const double t : y.axis.ticks) {
    const double at = y(t);
    // Only the left axis draws grid lines, so a chart with axes on both sides gets one grid.
    if (!right) line(f.left, at, f.right, at, kGridColour);
    line(edge, at, tick_end, at, kAxisColour);
    // Lowering by 0.35 of the label size roughly centres the text on the tick, since y is the
    // baseline.
    text(right ? edge + 8 : edge - 8, at + sizes_.label * 0.35, tick_label(t, y.axis.logarithmic), right ? "start" : "end",
         sizes_.label);
  }
  // The title beyond the widest label.
  double widest = 0;
  for (const double t : y.axis.ticks) widest = std::max(widest, text_width(tick_label(t, y.axis.logarithmic), sizes_.label));
  // Turned a quarter, the title's letters lie beyond its baseline on the side away from the frame.
  const double title_x = right ? f.right + 10 + widest + sizes_.title * 0.25 : f.left - 10 - widest - sizes_.title * 0.25;
  text(title_x, (f.top + f.bottom) / 2, title, "middle", sizes_.title, right ? 90 : -90);
}

void Canvas::legend(double x, double y, std::string_view colour, std::string_view label, bool as_line,
                    std::string_view dash) {
  const double box = sizes_.title;
  if (as_line) {
    // The line swatch is 18 px long, 0.35 of the text size above the baseline, near the middle of
    // the letters.
    line(x, y - box * 0.35, x + 18, y - box * 0.35, colour, 2, dash);
  } else {
    rect(x, y - box * 0.85, x + box, y + box * 0.15, colour);
  }
  text(x + 24, y, label, "start", sizes_.title);
}

// The 24 px from the entry's start to its label, the label's estimated width and an 18 px gap; it
// must stay in step with the offsets legend uses.
double Canvas::legend_width(std::string_view label) const { return 24 + text_width(label, sizes_.title) + 18; }

std::string Canvas::finish() {
  const std::string w = std::to_string(width_), h = std::to_string(height_);
  std::string head = "<svg id=\"" + id_ + "\" class=\"" + class_ + "\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w +
                     "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" role=\"img\" font-family=\"sans-serif\">\n";
  head += "<title>" + html_escaped(title_) + "</title>\n";
  // The background sits in the head, ahead of every shape, so it lies beneath all of them.
  head += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
  return head + svg_ + "</svg>\n";
}

}  // namespace talvore::exports
