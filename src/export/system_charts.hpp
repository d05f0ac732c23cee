#pragma once
// The charts of a system study's page, each one <svg> element with its own
// id ("-narrow" after it in the narrow size): "dispatch-chart", one
// "reservoir-chart-K" per reservoir (K = 1, 2, ... in the study's order of
// plants), "price-chart" and "water-value-chart". Every unit keeps one
// colour on all of them.

#include <cstddef>
#include <string>
#include <string_view>

#include "export/chart_frame.hpp"
#include "export/system_export.hpp"

namespace talvore::exports {

/// The colour of thermal unit `i` and of hydro plant `j`: warm tones for the
/// thermal units, cool ones for the hydro plants, each from a fixed palette
/// taken in turn (a study of more units than a palette holds repeats it).
/// None of them is a colour the page uses for anything else.
std::string_view thermal_colour(std::size_t i);
std::string_view hydro_colour(std::size_t j);

/// Every unit's output stacked per interval, thermal units first, each
/// interval a bar as wide as its duration; the load as a step line and, for
/// a schedule of a study with losses, the load plus the losses. A run that
/// did not converge shows its last iterate.
std::string system_dispatch_chart(const SystemExport& results, const ChartSize& size = kWideChart);

/// Hydro plant `plant`'s reservoir (it must have one): its volume at the end
/// of every interval, from the initial volume at time 0, between its
/// minimum and maximum; `ordinal` numbers the chart among the reservoirs.
std::string reservoir_chart(const SystemExport& results, std::size_t plant, int ordinal,
                            const ChartSize& size = kWideChart);

/// The price of every interval in $/MWh, from zero (converged runs).
std::string system_price_chart(const SystemExport& results, const ChartSize& size = kWideChart);

/// Each hydro plant's water value per interval in $ per volume unit, a step
/// line per plant in its colour (converged runs).
std::string water_value_chart(const SystemExport& results, const ChartSize& size = kWideChart);

}  // namespace talvore::exports
