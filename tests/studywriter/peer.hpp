#pragma once
// The Ipopt peer (hts_ipopt) run on the same data file, its schedule compared
// with the program's report to the printed digits: each peer value rendered
// in the report's field (G10.4 for the table, G12.4 for the totals) and
// compared with the printed text, and its distance from the printed value
// measured in units of the last printed digit.

#include <filesystem>
#include <string>
#include <vector>

#include "studywriter/schedule_check.hpp"

namespace talvore::testing {

struct PeerComparison {
  int fields = 0;            ///< printed fields compared
  int equal_texts = 0;       ///< of them, those the peer's value prints identically
  double worst_units = 0;    ///< largest |printed - peer| in units of the last printed digit
};

/// Runs the peer on `dad` and compares pt, ph, losses and Lambda of every
/// interval, the total cost and the water value. A difference of more than
/// half a unit of the last printed digit (the peer's value would print
/// otherwise, beyond a rounding tie) is a failure, appended to `failures`.
PeerComparison compare_with_peer(const std::string& peer, const std::filesystem::path& dad,
                                 const ReportSchedule& schedule, std::vector<std::string>& failures);

}  // namespace talvore::testing
