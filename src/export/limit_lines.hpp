#pragma once
// A unit's limits drawn on a chart of stacked generation: a limit of a unit
// stacked on others is a step line at the level of what lies below it plus
// the limit, interval by interval, so that a bar that reaches its limit
// touches the line. Parts beyond the chart's axis are left out.

#include <string_view>
#include <vector>

#include "export/svg_canvas.hpp"

namespace talvore::exports {

/// Over interval k (from edges[k] to edges[k + 1]) the level below[k] + limit.
void limit_steps(Canvas& canvas, const Scale& x, const Scale& y, const std::vector<double>& edges,
                 const std::vector<double>& below, double limit, std::string_view colour, std::string_view dash);

}  // namespace talvore::exports
