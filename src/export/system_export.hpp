#pragma once
// What the exports show of one solved system study (NAME.toml), in the
// study's units: the schedule of a converged run per unit, per reservoir and
// per interval, with its prices, water values and the limits that bind; the
// outputs of the last iterate of a run that stopped; the record of every
// outer iteration. The study is solved by the code that writes talvore's
// report of it (solve/solve_study.hpp), its lines discarded, so the numbers
// are the report's.

#include <string>
#include <vector>

#include "solve/solve_study.hpp"
#include "sqp/outer_state.hpp"
#include "study/system_study.hpp"
#include "system/results.hpp"

namespace talvore::exports {

struct SystemExport {
  std::string name;        ///< the study's base name, as given
  std::string study_file;  ///< the study file read
  study::SystemStudy study;              ///< the study as read
  std::vector<std::string> warnings;     ///< the data check's lines, as standard error showed them
  sqp::OuterOutcome outcome = sqp::OuterOutcome::converged;
  double epsext = 0.0;                   ///< the outer loop's step tolerance, per unit
  int outer_iterations = 0;
  std::vector<sqp::OuterIteration> history;  ///< all of them, or the first and the last hundred of a long run
  sqp::LeftOutIterations left_out;

  /// A converged run: the schedule. A run that stopped: the outputs,
  /// discharges, spills and volumes of the point it stopped at (its prices and
  /// water values are not a solution's and are never shown).
  system::SystemResults results;
  /// Per interval, the limits the schedule sits on, in the study's order of
  /// units: "steam max", "steam min", "lower volume min", "lower volume max",
  /// "lower spills" (a plant that releases water without generating).
  std::vector<std::vector<std::string>> binding;

  bool converged() const { return outcome == sqp::OuterOutcome::converged; }
  int intervals() const { return study.intervals(); }
};

/// What the exports show of a study file solved (solved.system).
SystemExport collect_system_export(const std::string& name, const std::string& study_file,
                                   const solve::SolvedStudy& solved);

}  // namespace talvore::exports
