#pragma once
// The bases of the per-unit programme of a system study.
//
// PQPIPD's tolerances are absolute: epsln bounds the residual of every row
// and of every variable's optimality condition, epslngiv the weights and
// entries of the Givens rotations. They mean the same on a textbook study of
// 4 intervals of 12 hours with units of 1500 MW and on a week of hours with
// fourteen units of 50 to 500 MW only when every quantity of the programme is
// of the order of one. So, each base a power of ten (the data file's pbase
// is one too, and the per-unit values stay readable in the traces):
//   - power: the nearest power of ten to the mean of the units' largest
//     maxima: outputs and loads are of the order of one;
//   - volume, per hydro plant: the nearest power of ten to what the plant
//     releases at full output in an interval of mean length: a reservoir's
//     volumes, limits and inflows over an interval are of the order of one
//     (a few to a few tens), and so is a total-water target over an interval;
//   - spill, per plant: its volume base per hour of mean interval length;
//   - cost: the nearest power of ten to the cost of one base power held
//     through an interval of mean length at the mean incremental cost of the
//     thermal units at mid-range: every price, and with it every dual of a
//     balance row, reservoir row or limit, is of the order of one.
// A base that the data cannot give (no units, no thermal unit, a plant that
// releases nothing) is 1.

#include <vector>

#include "study/system_study.hpp"

namespace talvore::system {

struct SystemScale {
  double power = 1.0;          ///< MW per unit of output, load and losses
  double cost = 1.0;           ///< $ per unit of the objective
  std::vector<double> volume;  ///< per hydro plant: volume per unit of its volumes and its water row
  std::vector<double> spill;   ///< per hydro plant: volume per hour per unit of its spill
};

/// The bases for `study` (checked data: durations positive).
SystemScale choose_scale(const study::SystemStudy& study);

/// The power of ten nearest to |value| on a logarithmic scale; 1 for zero,
/// a value that is not finite, or one that would over- or underflow.
double nearest_power_of_ten(double value);

}  // namespace talvore::system
