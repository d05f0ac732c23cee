#pragma once
// The outer loop of a system study: sequential quadratic programming around
// the operating point xext, as for a data file. Each outer iteration builds
// the QP at xext (programme.hpp), solves it with PQPIPD over the banded
// factor, writes its convergence lines, takes the full step, and converges
// when the step's largest component was at most epsext (unlike a data
// file's loop, the converging step is taken too); a QP that stops without
// converging, or more than maxext + 1 outer iterations, end the loop without
// a schedule. The first QP's Hessian is weighted by the recipe's estimated
// duals, every later one by the previous QP's.
//
// Report, per outer iteration: a heading with its number, the solver's trace
// at the study's trace level, the QP's convergence block, its feasibility
// indices and the step norm (the data file's lines); from trace level 2 also
// the QP's lower bounds, cost vectors and losses, its solution, duals and
// dual slacks, and the new operating point. A QP that stops without
// converging writes the data file's notice (with, from level 2, the QP's
// current variables). Console: the QP's line and the outer convergence line,
// or the failure line, as for a data file.

#include <vector>

#include "model/outer_loop.hpp"
#include "recordio/output_unit.hpp"
#include "system/model.hpp"
#include "system/recipe.hpp"

namespace talvore::system {

/// What the loop leaves behind.
struct SystemState {
  int kext = 0;              ///< the last outer iteration (the converging one at the end)
  std::vector<double> xext;  ///< the operating point, per unit: the converged point at the end (its step taken)
  std::vector<double> y;  ///< duals of the last QP after the small-value cleanup (ncons): the prices and water values
  std::vector<double> x;  ///< the last QP's step, after the cleanup (nvar)
  std::vector<double> z;  ///< the last QP's dual slacks (nvar)
  std::vector<double> losses;  ///< per interval, per unit, at xext
  /// The outer iterations in order: all of them, or in a run of more than
  /// 2 model::OuterState::kKeptAtEachEnd, the first and the last of them
  /// (the rest summed up in left_out), so that a long run's memory does not
  /// grow, as for a data file.
  std::vector<model::OuterIteration> history;
  model::LeftOutIterations left_out;

  /// The number of outer iterations run: history and those left out.
  int outer_iterations() const { return static_cast<int>(history.size()) + left_out.count; }
};

/// Runs the loop from state.xext (the starting point). Throws
/// recordio::Interrupted at the start of an outer iteration or of a Newton
/// step when the user interrupted the run.
model::OuterOutcome system_outer_loop(const SystemModel& model, const SystemSettings& settings, SystemState& state,
                                      recordio::OutputUnit& report, recordio::OutputUnit& console);

}  // namespace talvore::system
