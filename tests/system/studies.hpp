#pragma once
// Small system studies the tests share, built as the reader would fill them
// (engineer's units, every per-interval vector complete).

#include "study/system_study.hpp"

namespace talvore::testing {

/// The course's hydrothermal example: one steam unit (575 + 9.2·P +
/// 0.00184·P² $/h, 150 to 1500 MW), one hydro plant (330 + 4.97·P acre-ft/h,
/// 0 to 1000 MW) with a reservoir of 60 000 to 120 000 acre-ft starting at
/// 100 000 and ending at 90 000, inflow 2000 acre-ft/h; four intervals of 12 h
/// with loads 1200, 1500, 1100 and 1800 MW. No losses.
study::SystemStudy textbook_hydrothermal();

/// Three thermal units with a full loss matrix (a classic dispatch example,
/// B given per unit on 100 MVA and converted to MW), over four intervals.
study::SystemStudy three_thermal_losses();

/// Two thermal units, a chain of two reservoirs (the upper one releasing
/// into the lower one `delay` intervals later, past releases given), the
/// lower one allowed to spill, and a third plant with a total-water target;
/// a full loss matrix; six intervals of 2 h.
study::SystemStudy cascade(int delay);

/// One thermal unit and one reservoir that must spill: in intervals 1 and 4
/// the inflow is above what the plant can turn at full output and fills it
/// to its maximum, in the two intervals after each it is drawn to its
/// minimum (so the spills and volumes are unique); six intervals of 4 h.
study::SystemStudy spilling_reservoir();

// A reservoir that must spill to reach its end volume with no volume limit
// binding: the spill's split among the intervals is free (many optima).
// Hydro only (no cost at all, every price 0) or beside a thermal unit.
study::SystemStudy forced_spill(bool with_thermal);

/// The cascade's system over `intervals` intervals of 1 h, its loads and
/// inflows repeating the six of cascade() (for the growth with the horizon).
study::SystemStudy long_cascade(int intervals, int delay);

/// The same per-interval value n times.
std::vector<double> repeated(double value, int n);

}  // namespace talvore::testing
