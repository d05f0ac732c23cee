/*
 * Draws the convergence chart as one SVG element. Each outer iteration gets an equal-width band
 * holding a bar of its QP iterations, on a linear axis, and a step-norm point, on a logarithmic
 * axis, joined by a path, with a dashed line at epsext. Both axes are built first because their
 * label widths fix the frame's left and right edges. The legend then fixes the frame's top, and
 * the height is set last from the frame.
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
constexpr double kDefaultNormRange = 1.0;  // the log axis of a history without a positive norm

// The step norms' axis: every positive norm and epsext; a norm of 0 is drawn on its bottom.
Axis norm_axis(const ConvergenceHistory& r) {
  // Only finite norms above zero, and epsext, can be placed on a log axis.
  std::vector<double> positive;
  for (const sqp::OuterIteration& it : r.history)
    if (std::isfinite(it.xnorm) && it.xnorm > 0) positive.push_back(it.xnorm);
  if (std::isfinite(r.epsext) && r.epsext > 0) positive.push_back(r.epsext);
  // lo and hi start at kDefaultNormRange, the range meant for a list with no positive value.
  double lo = kDefaultNormRange, hi = kDefaultNormRange;
  finite_range(positive, lo, hi);
  return log_axis(lo, hi);
}

}  // namespace

std::string convergence_chart(const ConvergenceHistory& r, const ChartSize& size) {
  // Starting at 5 gives a run whose iterations took only 1 or 2 QP steps an axis with several
  // whole ticks.
  int most_qp = 5;  // whole ticks on a short axis
  for (const sqp::OuterIteration& it : r.history) most_qp = std::max(most_qp, it.k);
  const Axis qp_axis = linear_axis(0.0, most_qp, 5);
  const Axis norm_axis_ = norm_axis(r);

  Canvas c(std::string("convergence-chart") + std::string(size.id_suffix), size.width, 0,
           "Step norm of every outer iteration on a logarithmic axis, with the QP iterations it took", size.css_class,
           size.text);
  // The QP axis, drawn with the extra true flag, takes its room from the right edge instead of the
  // left.
  const double left = side_axis_room(norm_axis_, size), right = size.width - side_axis_room(qp_axis, size);
  Legend legend(c, left, right);
  legend.add(colour::step_norm, "Step norm (largest |step|, per unit)", true);
  legend.add(colour::qp_iterations, "QP iterations");
  const bool any_failed = std::any_of(r.history.begin(), r.history.end(),
                                      [](const sqp::OuterIteration& it) { return !it.qp_converged; });
  if (any_failed) legend.add(colour::qp_failed, "QP stopped at its limit");

  const Frame f = plot_frame(size, left, right, legend.bottom() + 12, kPlotHeight);
  const auto outer = static_cast<double>(r.history.size());
  // The frame is split evenly, and max with 1 avoids dividing by zero on an empty history.
  // Example: a 600-pixel frame with 12 iterations gives bands 50 wide, with bars 30 wide (±0.3
  // band) centred at left+25, left+75, and so on.
  const double band = (f.right - f.left) / std::max(outer, 1.0);
  auto centre = [&](std::size_t i) { return f.left + band * (static_cast<double>(i) + 0.5); };
  const Scale qp{qp_axis, f.bottom, f.top};
  const Scale norm{norm_axis_, f.bottom, f.top};

  c.side_axis(norm, f, "Step norm (per unit, log)");
  c.side_axis(qp, f, "QP iterations", true);
  for (std::size_t i = 0; i < r.history.size(); ++i) {
    const sqp::OuterIteration& it = r.history[i];
    c.rect(centre(i) - band * 0.3, qp(0.0), centre(i) + band * 0.3, qp(it.k),
           it.qp_converged ? colour::qp_iterations : colour::qp_failed);
  }
  if (std::isfinite(r.epsext) && r.epsext > 0) {
    c.line(f.left, norm(r.epsext), f.right, norm(r.epsext), "#555555", 1, "4 3");
    c.text(f.left + 4, norm(r.epsext) - 4, "epsext = " + rounded(r.epsext), "start", size.text.label);
  }
  std::vector<std::pair<double, double>> points;
  for (std::size_t i = 0; i < r.history.size(); ++i) {
    const double v = r.history[i].xnorm;
    // The iteration gets no point, and the path joins the points on either side of it.
    if (std::isnan(v)) continue;  // the QP failed: no step
    // A norm of zero has no place on a log axis, so it sits on the frame's bottom; larger norms
    // are clamped to the axis's top.
    const double at = v > 0 ? norm(std::min(v, norm.axis.hi)) : f.bottom;
    points.emplace_back(centre(i), at);
  }
  c.path(points, colour::step_norm, 2);
  for (const auto& [px, py] : points) c.circle(px, py, 4, colour::step_norm);

  // Outer iterations 1..K under their bands; where they crowd, every n-th.
  std::size_t every = 1;
  // The last kept iteration's number sizes the label, plus 6 pixels of gap. `every` grows until
  // that many bands span it. Example: bands 8 wide and a label 20 wide give every = 3 (24 ≥ 20).
  const double widest = r.history.empty() ? 0 : text_width(std::to_string(r.history.back().kext), size.text.label) + 6;
  while (band * static_cast<double>(every) < widest) ++every;
  c.line(f.left, f.bottom, f.right, f.bottom, "#333333");
  const double label_y = f.bottom + 7 + size.text.label;
  for (std::size_t i = 0; i < r.history.size(); i += every)
    c.text(centre(i), label_y, std::to_string(r.history[i].kext), "middle", size.text.label);
  c.text((f.left + f.right) / 2, label_y + 8 + size.text.title, "Outer iteration", "middle", size.text.title);
  // The canvas was built with height 0 because the height is only known once the frame is placed;
  // it must be set before finish.
  c.set_height(chart_height(f, size));
  return c.finish();
}

}  // namespace talvore::exports
