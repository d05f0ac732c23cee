#pragma once
// What a system study's file leaves out: the outer loop's starting point,
// every QP's starting point and the solver settings, chosen by the study
// writer's recipe for data files (docs/data-file.md, "The recipe" and "Long
// horizons") carried over to the per-unit programme of a system:
//
//   - the starting point serves every load with its losses inside the
//     limits: a plant with a total-water target turns it at an even share of
//     its range; a reservoir releases, on average, its inflow plus what
//     arrives from upstream plus the difference between its initial and its
//     end volume (upstream plants first), at an even share of its range, its
//     volumes following from its balance within its limits; no spill; the
//     thermal units take the same share of their ranges in each interval,
//     the share that meets the load with the losses; the rooms below the
//     maxima, and the loss modes, follow;
//   - the first QP's Hessian weighs the curvature of the losses and of the
//     discharges with estimated duals (where a data file's first QP sees
//     the cost's curvature alone): in each interval a price, the mean
//     incremental cost of the thermal units at the starting point, and for
//     each hydro plant a water value, the mean of the prices over its
//     discharge's slope. On the generated systems its step was half as long
//     and the Newton steps of a run 8 to 14 % fewer;
//   - the first QP starts at 1.0 above its lower bounds, duals 0.0, dual
//     slacks 1.0 (the data files' xini, yini, zini); every later one where
//     the previous one ended, moved to the new operating point: each
//     variable at its distance from its bound there (the step 0), the
//     duals and dual slacks as the previous QP left them, every distance
//     and dual slack at least 0.01 (away from the boundary, where an
//     interior point cannot move), and the barrier parameter at sigma times
//     the mean product of the two. Once the linearisation settles, the QPs
//     differ little: on the generated systems this took 11 to 19 Newton
//     steps per QP where the data files' start took 21 to 33 (with the
//     method's own direction; the predictor-corrector, which every system
//     study's QP takes, 4 to 9);
//   - each QP is solved to what its step needs: it stops when its
//     convergence index is at most epsln or a millionth of the previous
//     step's largest component (of 0.1 for the first QP), whichever is
//     larger; the loop converges only on a QP solved to epsln itself (when
//     a loose one meets epsext, one more is solved). The early QPs take
//     fewer Newton steps (a fifth fewer in all on the generated systems),
//     the last ones, whose duals are the prices, the full ones. A study
//     whose QPs are flat in some directions paid for it with the method's
//     own direction: the course's example (examples/reservoir.toml), linear
//     in its hydro output, took steps of 3e-4 from its loose QPs that later
//     ones took back, 36 Newton steps in 5 outer iterations where exact QPs
//     took 21 in 2; with the predictor-corrector it takes 20 in 3;
//   - settings: maxext 50, epsext 1e-5 (the step that meets it is taken:
//     the schedule is then within a small fraction of it of the fixed
//     point, where a data file's loop, which leaves it out, needs 1e-6 for
//     the same accuracy), maxit 100, epsln 1e-11 (a limit that binds with a
//     small multiplier sits mu/z inside it: with 1e-8 an output stayed
//     0.017 MW below its maximum), rho 0.95, sigma 0.1, mu0 0.1 (a tenth
//     of the prices, which are of the order of one per unit), epslngiv
//     1e-12, epslnp 1e-9, trace as given (0).
// Every setting given in the file's [solver] table replaces the recipe's.

#include <vector>

#include "system/model.hpp"

namespace talvore::system {

/// The form of the Hessian a study is solved with: its diagonal, the
/// fastest of the three on the generated systems and the course's examples
/// (bench/system.sh).
inline constexpr HessianForm kRecipeHessian = HessianForm::diagonal;

struct SystemSettings {
  int maxext = 50;          ///< outer iteration limit
  double epsext = 1e-5;     ///< outer tolerance on the largest step component, per unit
  int maxit = 100;          ///< QP iteration limit
  double epsln = 1e-11;     ///< QP tolerance on the convergence index
  double rho = 0.95;        ///< fraction of the step to the boundary
  double sigma = 0.1;       ///< centring factor
  double mu0 = 0.1;         ///< starting barrier parameter of the first QP
  double epslngiv = 1e-12;  ///< Givens tolerance
  double epslnp = 1e-9;     ///< results at or below this in magnitude count as zero
  int trace = 0;            ///< 0 to 4, as a data file's iprint
};

/// The recipe's settings, each replaced by the study's [solver] value when given.
SystemSettings choose_settings(const study::SolverSettings& given);

/// The outer loop's starting point, per unit (one value per variable).
std::vector<double> starting_point(const SystemModel& model);

/// The tolerance of a QP whose predecessor took a step of largest
/// component `previous` (none before the first: a negative value).
double qp_tolerance(const SystemSettings& settings, double previous);

/// Whether a QP solved to `tolerance` is accurate enough to end the loop on.
bool final_accuracy(const SystemSettings& settings, double tolerance);

/// The duals that weigh the first QP's Hessian: estimated prices and water
/// values at the starting point `xext`, per unit (one per row).
std::vector<double> starting_duals(const SystemModel& model, const std::vector<double>& xext);

/// The first QP's start: shifted primal variables, duals and dual slacks.
struct QpStart {
  std::vector<double> x;  ///< nvar: 1.0
  std::vector<double> y;  ///< ncons: 0.0
  std::vector<double> z;  ///< nvar: 1.0
};
QpStart qp_start(const SystemModel& model);

/// The least distance from a bound, and the least dual slack, of a later QP's start.
constexpr double kWarmFloor = 0.01;

/// A later QP's start from where the previous one ended: x (shifted) the
/// distances of xext from the lower bounds, z the previous dual slacks, both
/// at least kWarmFloor (y is left as the previous QP's duals). Returns the
/// barrier parameter to start with: sigma times the mean of x·z.
double follow_on_start(const SystemModel& model, const std::vector<double>& xext, double sigma, std::vector<double>& x,
                       std::vector<double>& z);

}  // namespace talvore::system
