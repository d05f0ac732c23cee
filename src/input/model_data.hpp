#pragma once
// The Model data record: every value of the data file plus the values
// derived while reading it. Filled once by read_data, read by every later
// phase.
//
// Vectors are sized once, right after the number of intervals is read, and
// indexed from 1 in the formulas: element i of a vector v is v[i - 1].
// With n = nint the primal variables come in six blocks of n (pt, ph, then
// the slacks of the thermal upper and lower limits and of the hydro upper and
// lower limits) and the constraints in five blocks of n plus the water-volume
// target; xext, xini, xstatus, xlowbd and zini follow the variable order,
// yini the constraint order.

#include <string>
#include <vector>

#include "recordio/input_unit.hpp"

namespace talvore::input {

/// Length of the data file's title record.
constexpr int kTitleLength = 80;

/// A real field written without a decimal point that read with its layout's
/// implied decimals (c1 written 20 under D10.4 reads 0.002).
struct FieldReadWithImpliedDecimals {
  std::string field;  ///< its name: "c1", "load(2)", "xext(9)"
  int record = 0;     ///< the data file's record, 2 to 15
  recordio::FieldWithoutPoint at;
};

/// The values that the per-unit conversion changes, as the data file gives
/// them (MW, Hm3 per MWh, per MW): the exports show the study in these units.
struct ValuesAsRead {
  std::vector<double> load;  ///< MW (n)
  double ptmin = 0.0, ptmax = 0.0, phmin = 0.0, phmax = 0.0;  ///< MW
  double a1 = 0.0;                                            ///< Hm3 per MWh
  double zeta_0 = 0.0;                                        ///< MW
  double gamma_t = 0.0, gamma_h = 0.0;                        ///< per MW
  double epslnp = 0.0;  ///< before a zero takes epsln's value
};

struct ModelData {
  std::string title = std::string(kTitleLength, ' ');  ///< title line of the study, 80 characters

  // Time intervals.
  int nint = 0;               ///< number of time intervals n
  std::vector<double> dur;    ///< duration of each interval, hours (n)
  std::vector<double> load;   ///< load of each interval, MW as read, per unit after the conversion (n)
  double durmax = 0.0;        ///< largest duration, hours, never below 0.001
  double durtot = 0.0;        ///< sum of the durations, hours
  std::vector<double> durn;   ///< normalised durations dur(k) / durmax (n)

  // Sizes.
  int ncdim = 0;   ///< dimension parameter for the columns of the constraint matrix, as read
  int nrdim = 0;   ///< dimension parameter for the rows of the constraint matrix, as read
  int ncrdim = 0;  ///< ncdim + nrdim
  int ncons = 0;   ///< number of constraints, 5n+1
  int nvar = 0;    ///< number of primal variables, 6n

  // Outer loop.
  int maxext = 0;       ///< maximum number of outer iterations
  double epsext = 0.0;  ///< convergence tolerance of the outer loop (step norm)
  double rhoext = 0.0;  ///< rho factor of the outer loop; read and echoed only

  double pbase = 0.0;  ///< base power of the per-unit system, MW

  // Thermal unit, production cost F(pt) = c0 + c1 pt + (1/2) qqq pt^2, pt in MW.
  double c0 = 0.0;     ///< constant cost term, $ per hour
  double c1 = 0.0;     ///< linear cost term, $ per MWh
  double qqq = 0.0;    ///< quadratic cost term, $ per MW^2 per hour
  double ptmin = 0.0;  ///< thermal lower limit, MW as read, per unit after the conversion
  double ptmax = 0.0;  ///< thermal upper limit, MW as read, per unit after the conversion

  // Hydro unit, discharge q(ph) = a0 + a1 ph.
  double a0 = 0.0;     ///< constant discharge, Hm3 per hour
  double a1 = 0.0;     ///< discharge slope, Hm3 per MWh as read, times pbase after the conversion
  double phmin = 0.0;  ///< hydro lower limit, MW as read, per unit after the conversion
  double phmax = 0.0;  ///< hydro upper limit, MW as read, per unit after the conversion
  double vtot = 0.0;   ///< water to be turbined over the horizon, Hm3

  // Losses = zeta_0 + zeta_t pt + zeta_h ph + (1/2) gamma_t pt^2 + (1/2) gamma_h ph^2.
  double zeta_0 = 0.0;   ///< constant loss, MW as read, per unit after the conversion
  double zeta_t = 0.0;   ///< linear loss coefficient of pt, MW per MW
  double zeta_h = 0.0;   ///< linear loss coefficient of ph, MW per MW
  double gamma_t = 0.0;  ///< quadratic loss coefficient of pt, per MW as read, times pbase after the conversion
  double gamma_h = 0.0;  ///< quadratic loss coefficient of ph, per MW as read, times pbase after the conversion

  // Starting points and bounds (per unit).
  std::vector<double> xext;   ///< starting point of the outer loop, then the outer iterate (6n)
  std::vector<double> xini;   ///< starting shifted primal point of every QP solve, all positive (6n)
  std::vector<int> xstatus;   ///< lower-bound flags of the QP variables, 1 for all (6n)
  std::vector<double> xlowbd; ///< lower bounds of the QP steps: 1..2n read, 2n+1..6n set by the outer loop (6n)
  std::vector<double> yini;   ///< starting dual variables of every QP solve (5n+1)
  std::vector<double> zini;   ///< starting dual slacks of every QP solve, all positive (6n)

  // QP solver settings.
  double rho = 0.0;       ///< step factor: fraction of the step to the boundary that the QP solver takes
  double epsln = 0.0;     ///< convergence tolerance of the QP solver on its convergence index
  int maxit = 0;          ///< maximum number of interior-point iterations
  double bigm = 0.0;      ///< read and echoed only
  double sigma = 0.0;     ///< centring factor of the barrier update
  double epslnp = 0.0;    ///< threshold at or below which QP solution components count as zero; epsln when read as zero
  double epslngiv = 0.0;  ///< weight tolerance of the Givens least-squares solve
  double mu0 = 0.0;       ///< initial barrier parameter of every QP solve
  int iprint = 0;         ///< trace level of the QP solver, 0 to 3

  // What the reader saw, for the data check and the exports.
  ValuesAsRead as_read;                                        ///< before the per-unit conversion
  std::vector<FieldReadWithImpliedDecimals> implied_decimals;  ///< in reading order
};

}  // namespace talvore::input
