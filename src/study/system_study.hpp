#pragma once
// A study of a hydrothermal system as its study file (NAME.toml) states it:
// several thermal units, several hydro plants, each with a total volume of
// water to turn over the horizon or with a reservoir balanced interval by
// interval, releases that may feed a reservoir downstream some whole
// intervals later, and one loss formula over all units.
//
// Plain data in the engineer's units: MW, hours, $, and one volume unit of
// the user's choice (Hm3, acre-ft, ...) used throughout. The reader fills it
// whole and checks it before anything is solved; the model never sees the
// file. Indices are 0-based here (a C++ record, not a formula); per-interval
// vectors hold one value per interval, in time order.

#include <optional>
#include <string>
#include <vector>

namespace talvore::study {

/// F(P) = c0 + c1·P + c2·P² in $/h, P in MW.
struct ThermalUnit {
  std::string name;
  double c0 = 0.0;              ///< $/h
  double c1 = 0.0;              ///< $/MWh
  double c2 = 0.0;              ///< $/MW²h
  std::vector<double> min;      ///< MW, one per interval
  std::vector<double> max;      ///< MW, one per interval
};

/// A reservoir balanced interval by interval: for interval t of d_t hours,
///   V(t) = V(t-1) + d_t·(inflow(t) + arriving(t) − q(P(t)) − spill(t)),
/// with V(0) = initial and arriving(t) the release rates of the plants
/// upstream that reach this reservoir in interval t.
struct Reservoir {
  double initial = 0.0;               ///< volume at the start
  std::optional<double> final;        ///< volume at the end; free within the limits when absent
  std::vector<double> min;            ///< end-of-interval volume limits, one per interval
  std::vector<double> max;
  std::vector<double> inflow;         ///< natural inflow, volume per hour, one per interval
  bool spill = false;                 ///< water may be released without generating
  /// The plant whose reservoir receives this plant's releases (discharge plus
  /// spill), as an index into SystemStudy::hydro; none when absent.
  std::optional<int> downstream;
  /// Whole intervals the releases take to arrive: the release rate of
  /// interval t enters interval t + delay as an inflow rate (0 = the same interval).
  int delay = 0;
  /// Release rates (volume per hour) of the `delay` intervals before the
  /// start, in time order: the first arrives in interval 1.
  std::vector<double> past_release;
};

/// q(P) = q0 + q1·P + q2·P², volume per hour, P in MW.
struct HydroPlant {
  std::string name;
  double q0 = 0.0;
  double q1 = 0.0;
  double q2 = 0.0;
  std::vector<double> min;             ///< MW, one per interval
  std::vector<double> max;             ///< MW, one per interval
  /// Exactly one of the two: the total volume to turn over the horizon,
  /// Σ_t d_t·q(P(t)) = water (the model of a data file), or a reservoir.
  std::optional<double> water;
  std::optional<Reservoir> reservoir;
};

/// P_L = P'·B·P + B0'·P + B00 over all units of an interval, in MW: the
/// thermal units as listed, then the hydro plants as listed (K of them).
/// A base given in the file has already been applied: these are MW values.
struct Losses {
  std::vector<double> B;    ///< K × K, symmetric, 1/MW; B[k·K + l]
  std::vector<double> B0;   ///< K entries, MW/MW
  double B00 = 0.0;         ///< MW
};

/// The most iterations a study may allow, outer or of each QP: a bound on
/// what a file can make a run do, far beyond any run that converges.
constexpr int kMostSolverIterations = 1000000;

/// Settings that replace what the study writer's recipe chooses; the names
/// are the data file's.
struct SolverSettings {
  int trace = 0;                       ///< 0 to 4, as the data file's iprint
  std::optional<int> maxext;           ///< outer iteration limit
  std::optional<double> epsext;        ///< outer tolerance on the largest step
  std::optional<int> maxit;            ///< QP iteration limit
  std::optional<double> epsln;         ///< QP tolerance on the convergence index
  std::optional<double> rho;           ///< fraction of the step to the boundary
  std::optional<double> sigma;         ///< centring factor
  std::optional<double> mu0;           ///< starting barrier parameter
  std::optional<double> epslngiv;      ///< Givens tolerance
  std::optional<double> epslnp;        ///< threshold below which results count as zero
};

struct SystemStudy {
  std::string file;                    ///< the study file's name as given, for messages
  std::string title;                   ///< may be empty
  std::vector<double> durations;       ///< hours, one per interval (all positive)
  std::vector<double> load;            ///< MW, one per interval
  std::optional<Losses> losses;        ///< no losses when absent
  std::vector<ThermalUnit> thermal;
  std::vector<HydroPlant> hydro;
  SolverSettings solver;

  int intervals() const { return static_cast<int>(durations.size()); }
  int units() const { return static_cast<int>(thermal.size() + hydro.size()); }
};

}  // namespace talvore::study
