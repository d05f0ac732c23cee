#pragma once
// Independent checks of a converged schedule: the report's schedule table
// and totals cut from their fixed columns, and the physics and optimality
// conditions of the study checked on them from the study's own data, to
// the printed digits. Used by the study writer's sample of many studies.

#include <string>
#include <vector>

#include "studywriter/description.hpp"
#include "support/report_schedule.hpp"

namespace talvore::testing {

/// The largest deviations found, each as a fraction of what the printed
/// digits allow (1 = at the edge of the tolerance).
struct Deviations {
  double balance = 0, limits = 0, losses = 0, volume = 0, cost = 0, thermal_optimality = 0, hydro_optimality = 0;
  double worst() const;
};

/// Checks the schedule against the study; appends a line per failed check to
/// `failures` and returns the deviations.
Deviations check_schedule(const studywriter::StudyDescription& s, const ReportSchedule& r,
                          std::vector<std::string>& failures);

}  // namespace talvore::testing
