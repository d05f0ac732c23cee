#pragma once
// Independent checks of a converged schedule: the report's schedule table
// and totals cut from their fixed columns, and the physics and optimality
// conditions of the study checked on them from the study's own data, to
// the printed digits. Used by the study writer's sample of many studies.

#include <string>
#include <vector>

#include "studywriter/description.hpp"

namespace talvore::testing {

struct ReportRow {
  int interval = 0;
  double dur = 0, load = 0, pt = 0, ph = 0, losses = 0, volume = 0, lambda = 0;
};

struct ReportSchedule {
  std::vector<ReportRow> rows;
  double total_volume = 0, total_cost = 0, water_value = 0;
  std::vector<std::string> row_texts;  ///< the rows as printed, without CR LF
};

/// The schedule table and the three totals of a report; no rows when the
/// run did not converge.
ReportSchedule read_report_schedule(const std::string& report);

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
