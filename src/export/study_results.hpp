#pragma once
// What the exports show of one solved study, in the data file's units: the
// schedule of a converged run with its prices and the state of the four
// generation limits, or the last iterate of a run that stopped without
// converging; and the record of every outer iteration.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "driver/phases.hpp"
#include "model/outer_loop.hpp"
#include "model/schedule.hpp"

namespace talvore::exports {

/// The four generation limits of an interval, in the model's order.
enum class Limit { thermal_max, thermal_min, hydro_max, hydro_min };
constexpr std::array<Limit, 4> kLimits{Limit::thermal_max, Limit::thermal_min, Limit::hydro_max, Limit::hydro_min};

/// "thermal_max", "thermal_min", "hydro_max", "hydro_min".
std::string_view limit_name(Limit limit);

struct LimitState {
  /// The converged point sits on the limit: its slack variable (ptmax - pt,
  /// pt - ptmin, phmax - ph or ph - phmin, per unit) is at most epsext.
  bool binds = false;
  /// The dual of the limit's constraint over pbase, $ per MW over the
  /// interval (the units of Lambda): zero or negative, clearly non-zero only
  /// where the limit binds.
  double dual = 0.0;
};

struct IntervalResult {
  model::ScheduleRow row;             ///< the report's row, unrounded
  double price = 0.0;                 ///< Lambda / duration, $/MWh; not finite for a zero duration
  std::array<LimitState, 4> limits;   ///< in the order of kLimits
};

/// One interval of the last iterate of a run that did not converge.
struct IterateRow {
  int interval = 0;
  double duration = 0.0;  ///< hours
  double load = 0.0;      ///< MW
  double thermal = 0.0;   ///< pbase pt, MW
  double hydro = 0.0;     ///< pbase ph, MW
};

struct StudyResults {
  std::string name;       ///< the study's base name, as given
  std::string data_file;  ///< the data file read
  std::string title;      ///< record 1, without its trailing blanks (bytes as read)
  int intervals = 0;
  model::OuterOutcome outcome = model::OuterOutcome::converged;
  double epsext = 0.0;    ///< the outer loop's step tolerance, per unit
  int outer_iterations = 0;                    ///< the outer iterations run
  std::vector<model::OuterIteration> history;  ///< all of them, or the first and the last hundred of a long run
  model::LeftOutIterations left_out;           ///< the middle of a long run, summed up

  // A converged run: the schedule and the totals.
  std::vector<IntervalResult> schedule;
  double turbined_volume = 0.0;  ///< Hm3
  double thermal_cost = 0.0;     ///< $
  double water_value = 0.0;      ///< $/Hm3

  // A run that stopped without converging: the point it stopped at.
  std::vector<IterateRow> last_iterate;

  bool converged() const { return outcome == model::OuterOutcome::converged; }
};

StudyResults collect_results(const std::string& name, const std::string& data_file, const driver::SolvedStudy& study);

}  // namespace talvore::exports
