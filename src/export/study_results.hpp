#pragma once
// What the exports show of one solved study, in the data file's units: the
// schedule of a converged run with its prices and the state of the four
// generation limits, or the last iterate of a run that stopped without
// converging; and the record of every outer iteration.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/data_check.hpp"
#include "model/schedule.hpp"
#include "solve/solve_study.hpp"
#include "sqp/outer_state.hpp"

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

/// The study's data in the data file's units, as read: what the results
/// answer. Cost F(pt) = c0 + c1 pt + (1/2) qqq pt^2 in $/h, discharge
/// q(ph) = a0 + a1 ph in Hm3/h, losses zeta_0 + zeta_t pt + zeta_h ph +
/// (1/2) gamma_t pt^2 + (1/2) gamma_h ph^2 in MW.
struct StudyInputs {
  std::vector<double> duration;  ///< h
  std::vector<double> load;      ///< MW
  double pbase = 0.0;            ///< MW
  double c0 = 0.0, c1 = 0.0, qqq = 0.0;           ///< $/h, $/MWh, $/MW^2h
  double ptmin = 0.0, ptmax = 0.0;                ///< MW
  double a0 = 0.0, a1 = 0.0;                      ///< Hm3/h, Hm3/MWh
  double phmin = 0.0, phmax = 0.0;                ///< MW
  double vtot = 0.0;                              ///< Hm3
  double zeta_0 = 0.0, zeta_t = 0.0, zeta_h = 0.0;  ///< MW, MW/MW, MW/MW
  double gamma_t = 0.0, gamma_h = 0.0;            ///< 1/MW
  // The solver's settings (records 5, 15 and 16).
  int maxext = 0;
  double epsext = 0.0, rhoext = 0.0;
  double rho = 0.0, epsln = 0.0;
  int maxit = 0;
  double bigm = 0.0, sigma = 0.0, epslnp = 0.0, epslngiv = 0.0, mu0 = 0.0;
  int iprint = 0;
};

struct StudyResults {
  std::string name;       ///< the study's base name, as given
  std::string data_file;  ///< the data file read
  std::string title;      ///< record 1, without its trailing blanks (bytes as read)
  int intervals = 0;
  StudyInputs inputs;
  std::vector<model::Finding> warnings;  ///< the data check's findings, as standard error showed them
  sqp::OuterOutcome outcome = sqp::OuterOutcome::converged;
  double epsext = 0.0;    ///< the outer loop's step tolerance, per unit
  int outer_iterations = 0;                    ///< the outer iterations run
  std::vector<sqp::OuterIteration> history;  ///< all of them, or the first and the last hundred of a long run
  sqp::LeftOutIterations left_out;           ///< the middle of a long run, summed up

  // A converged run: the schedule and the totals.
  std::vector<IntervalResult> schedule;
  double turbined_volume = 0.0;  ///< Hm3
  double thermal_cost = 0.0;     ///< $
  double water_value = 0.0;      ///< $/Hm3

  // A run that stopped without converging: the point it stopped at.
  std::vector<IterateRow> last_iterate;

  bool converged() const { return outcome == sqp::OuterOutcome::converged; }
};

/// What the exports show of a data file solved (solved.data_file).
StudyResults collect_results(const std::string& name, const std::string& data_file, const solve::SolvedStudy& solved);

}  // namespace talvore::exports
