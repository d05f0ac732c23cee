#pragma once
// The three charts of the page, each one <svg> element with its own id:
// "dispatch-chart", "price-chart" and "convergence-chart" (with "-narrow"
// after it in the narrow size).

#include <string>

#include "export/chart_frame.hpp"
#include "export/convergence_history.hpp"
#include "export/study_results.hpp"

namespace talvore::exports {

/// Series colours; the browser test looks for the fills in a screenshot.
namespace colour {
constexpr const char* thermal = "#d95f02";
constexpr const char* hydro = "#1f78b4";
constexpr const char* load = "#000000";
constexpr const char* load_and_losses = "#e7298a";
constexpr const char* price = "#b2abd2";
constexpr const char* price_line = "#54278f";
constexpr const char* qp_iterations = "#66a61e";
constexpr const char* qp_failed = "#e41a1c";
constexpr const char* step_norm = "#7570b3";
constexpr const char* thermal_limit = "#8c2d04";
constexpr const char* hydro_limit = "#08306b";
}  // namespace colour

/// Thermal and hydro generation stacked over time, each interval a bar as wide
/// as its duration, with the load (and, for a schedule, load + losses) as step
/// lines and the units' limits as dotted lines (the hydro's over the thermal
/// bar). A run that did not converge shows its last iterate.
std::string dispatch_chart(const StudyResults& results, const ChartSize& size = kWideChart);

/// The price of every interval in $/MWh over the same time axis, from zero (converged runs).
std::string price_chart(const StudyResults& results, const ChartSize& size = kWideChart);

/// Each interval's price as a bar from zero topped by a line; a price that
/// is not a finite number is left out.
void price_bars(Canvas& canvas, const TimeChart& chart, const std::vector<double>& prices);

/// Per outer iteration: the step norm on a logarithmic axis with epsext, and
/// the QP iteration count as bars on a second axis.
std::string convergence_chart(const ConvergenceHistory& history, const ChartSize& size = kWideChart);

}  // namespace talvore::exports
