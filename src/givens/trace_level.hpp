#pragma once
// Trace levels of the QP solver and of givsol, as `iprint` selects them from
// the data file. A level writes everything of the levels below it, except
// the lines tied to one exact level.

namespace talvore::trace {

/// From this level on: per pass, the feasibility block and the iteration line
/// (report and console). Below it the solver writes nothing.
constexpr int kSummary = 1;

/// From this level on: shifted b and c, the banner, givsol's size header, the
/// directions, the ratios and the updated variables. At exactly this level
/// also the entry listing of the flags, bounds and constraint matrix.
constexpr int kDetail = 2;

/// From this level on: every Givens rotation with the rotated factor. At
/// exactly this level also givsol's observation matrix, weights and factor.
constexpr int kFull = 3;

}  // namespace talvore::trace
