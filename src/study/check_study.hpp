#pragma once
// A look at a study before the solve for what makes it infeasible or is
// almost surely a slip: values that are not finite, limits that cross, a
// load no combination of units meets, a reservoir that cannot keep within its
// limits or reach its final volume, a water target out of reach, a negative
// inflow, a cost or discharge curve that is not convex and increasing, a
// loss matrix that is not positive semidefinite. The run goes on whatever it
// finds; the findings only explain a run that fails.

#include <string>
#include <vector>

#include "study/system_study.hpp"

namespace talvore::study {

/// One line per finding, "<what>, <where>", with the values in the study's
/// units (MW, h, $, its volume unit) and the range that was reachable, where
/// is the interval (when it is one) and the key, e.g.
///   "load 1800 MW cannot be met: the units at their maxima deliver 1713.5 MW
///    net of the 86.5 MW lost there, interval 4, horizon.load".
/// A finding of several intervals names the first and how many more:
/// "interval 3 (and 5 more)". Empty for a sound study. The driver prints
/// each line as "talvore: warning: <line>, file <study>", as for a data file.
/// `s` is a study as read_study() leaves it: every per-interval vector of
/// one value per interval, links resolved and free of loops.
std::vector<std::string> check_study(const SystemStudy& s);

}  // namespace talvore::study
