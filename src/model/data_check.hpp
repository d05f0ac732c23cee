#pragma once
// A look at the data before the solve for what makes a study infeasible or
// is almost surely a typing slip: limits that cross, a load the two units
// cannot meet, a water target outside the volumes the loads, the losses and
// the limits allow, a duration that is not positive, a title with a control
// character, values that are not finite numbers (INF, NaN, or overflowing
// once converted), and settings that let a run go on for hours or write a
// report of terabytes: an epsext that is not positive, a maxext or maxit
// beyond what any study needs, a trace level that predicts a report larger
// than 1 GB (report_size.hpp). The run goes on whatever it finds; the
// findings only explain a run that fails or say what it will cost.

#include <string>
#include <vector>

#include "input/model_data.hpp"

namespace talvore::model {

/// One line per finding, "<what>, <where>" (e.g. "... , interval 2, record 3"),
/// with the values in the data file's units (MW, h, Hm3); empty for a sound
/// study. `md` is the data as the reader leaves it (powers per unit).
std::vector<std::string> check_data(const input::ModelData& md);

}  // namespace talvore::model
