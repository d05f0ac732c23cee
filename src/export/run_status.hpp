#pragma once
// How a study's run ended, in the words of the exports: the one place that
// names each outcome of the outer loop.

#include <string_view>

#include "model/outer_loop.hpp"

namespace talvore::exports {

struct RunStatus {
  std::string_view name;   ///< the status field of the run record, e.g. "converged"
  std::string_view words;  ///< what happened, in plain words, for the page
};

RunStatus run_status(model::OuterOutcome outcome);

}  // namespace talvore::exports
