#pragma once
// What the charts share: their size and the time axis over the intervals.

#include <vector>

#include "export/svg_canvas.hpp"

namespace talvore::exports {

constexpr int kChartWidth = 900;
/// The plotting area of a chart of `height` pixels (room for the axes and a legend line on top).
inline Frame chart_frame(int height) { return {80.0, 40.0, kChartWidth - 80.0, height - 55.0}; }

/// The times at which the intervals start and end: 0, d1, d1 + d2, ... (hours).
std::vector<double> interval_edges(const std::vector<double>& durations);

/// A horizontal scale over the edges (the time axis of the dispatch and price charts).
Scale time_scale(const std::vector<double>& edges, const Frame& f);

/// The finite values among `values`, with the lowest and highest; false when there is none.
bool finite_range(const std::vector<double>& values, double& lo, double& hi);

}  // namespace talvore::exports
