/*
 * Appends an outer iteration to a bounded history, folding the middle of a long run into running
 * totals.
 */
#include "sqp/outer_state.hpp"

#include <algorithm>

namespace talvore::sqp {

void record_iteration(OuterState& state, const OuterIteration& record) {
  std::vector<OuterIteration>& kept = state.history;
  LeftOutIterations& out = state.left_out;
  // Once history holds 200 records, the one at index 100 moves into left_out. For example, when
  // record 201 arrives, kext 101 moves out, so the first 100 and the last 100 are kept.
  if (kept.size() == 2 * OuterState::kKeptAtEachEnd) {
    // The oldest of the last ones joins the middle left out.
    const OuterIteration& middle = kept[OuterState::kKeptAtEachEnd];
    if (out.count == 0) {
      out.first_kext = middle.kext;
      out.smallest_step = out.largest_step = middle.xnorm;
    }
    ++out.count;
    out.last_kext = middle.kext;
    out.qp_iterations += middle.k;
    out.smallest_step = std::min(out.smallest_step, middle.xnorm);
    out.largest_step = std::max(out.largest_step, middle.xnorm);
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(OuterState::kKeptAtEachEnd));
  }
  kept.push_back(record);
}

}  // namespace talvore::sqp
