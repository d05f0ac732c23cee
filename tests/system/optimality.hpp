#pragma once
// An independent check of a system study's schedule: the optimality
// conditions of the study as its file states it, evaluated from the study
// record and the results alone, in the study's units (no per-unit value, no
// row or variable of the programme):
//
//   - every balance with its losses, every reservoir's water from interval
//     to interval, every total-water target;
//   - every limit: outputs, volumes, spills;
//   - stationarity, where a variable is away from its limits, and the sign
//     its multiplier must have where it sits on one:
//       thermal unit:  price·(1 − ∂L/∂P) = c1 + 2·c2·P        (≤ at its minimum, ≥ at its maximum)
//       hydro plant:   price·d_t·(1 − ∂L/∂P) = q'(P)·(d_t·wv_t − d_{t+δ}·wv_down,t+δ)
//                      (a target plant: price·(1 − ∂L/∂P) = q'(P)·wv)
//       volume:        wv_t = wv_t+1 (wv_T = 0 at the end without a final volume;
//                      wv_t ≥ wv_t+1 on the minimum, ≤ on the maximum)
//       spill:         d_t·wv_t − d_{t+δ}·wv_down,t+δ ≥ 0, = 0 where the plant spills.
//
// Each condition is checked to a relative tolerance against the size of its
// terms; what fails is described in words.

#include <string>
#include <vector>

#include "study/system_study.hpp"
#include "system/results.hpp"

namespace talvore::testing {

/// The report prints five significant digits: each condition must hold to
/// well within them.
struct Tolerances {
  double balance = 1e-7;   ///< of the load (MW)
  double water = 1e-7;     ///< of the volumes involved
  double limit = 1e-5;     ///< a variable this close to a limit (relative to its range) sits on it
  double marginal = 1e-5;  ///< of the marginal values compared
};

/// Every condition that does not hold, one line each; empty when all hold.
std::vector<std::string> optimality_violations(const study::SystemStudy& study, const system::SystemResults& results,
                                               const Tolerances& tolerances = {});

}  // namespace talvore::testing
