#include "input/read_data.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "input/data_rejected.hpp"
#include "input/echo.hpp"
#include "model/layout.hpp"
#include "recordio/layout.hpp"
#include "recordio/printable.hpp"
#include "recordio/read_statement.hpp"

namespace talvore::input {

namespace {

using recordio::InputUnit;
using recordio::Layout;
using recordio::OutputUnit;
using recordio::read;
using recordio::ReadStatement;

// v(1..count) as one list of variables.
std::span<double> first(std::vector<double>& v, int count) {
  return std::span<double>(v.data(), static_cast<std::size_t>(count));
}

[[noreturn]] void reject(const InputUnit& data, const std::string& what) {
  throw DataRejected{what + ", unit " + std::to_string(data.number()) + ", file " + recordio::printable(data.name())};
}

// Gives every vector of the record its size for n intervals.
void size_storage(ModelData& md, int n) {
  const model::ModelLayout layout(n);
  const auto per_interval = static_cast<std::size_t>(n);
  const auto per_variable = static_cast<std::size_t>(layout.variables());
  const auto per_constraint = static_cast<std::size_t>(layout.constraints());
  md.dur.assign(per_interval, 0.0);
  md.load.assign(per_interval, 0.0);
  md.durn.assign(per_interval, 0.0);
  md.xext.assign(per_variable, 0.0);
  md.xini.assign(per_variable, 0.0);
  md.xstatus.assign(per_variable, 0);
  md.xlowbd.assign(per_variable, 0.0);
  md.yini.assign(per_constraint, 0.0);
  md.zini.assign(per_variable, 0.0);
}

// Record 2: the number of intervals and the first seven durations on its
// first line; beyond seven intervals the other durations follow on the next
// lines, eight to a line, as the vector records do.
void read_intervals(InputUnit& data, ModelData& md) {
  static const Layout kIntervals{"(I10,7D10.0)"};
  static const Layout kMoreDurations{"(8D10.0)"};
  ReadStatement statement(data, kIntervals);
  statement >> md.nint;
  if (md.nint < 1 || md.nint > kMaxIntervals) {
    reject(data, "number of time intervals " + std::to_string(md.nint) + " is outside 1 to " +
                     std::to_string(kMaxIntervals));
  }
  size_storage(md, md.nint);
  const int on_first_line = std::min(md.nint, kDurationsOnFirstLine);
  statement >> first(md.dur, on_first_line);
  statement.end();
  if (md.nint > on_first_line) {
    read(data, kMoreDurations,
         std::span<double>(md.dur.data() + on_first_line, static_cast<std::size_t>(md.nint - on_first_line)));
  }
}

// durmax = max(0.001, dur(1..n)), durtot = sum of dur(1..n), durn(k) = dur(k) / durmax.
void normalise_durations(ModelData& md) {
  const int n = md.nint;
  md.durmax = kMinDurmax;
  md.durtot = 0.0;
  for (int k = 1; k <= n; ++k) {
    if (md.dur[k - 1] > md.durmax) md.durmax = md.dur[k - 1];
    md.durtot += md.dur[k - 1];
  }
  for (int k = 1; k <= n; ++k) md.durn[k - 1] = md.dur[k - 1] / md.durmax;
}

// Powers to per unit on pbase: loads, limits and zeta_0 divided by it; a1,
// gamma_t and gamma_h multiplied by it.
void convert_to_per_unit(ModelData& md) {
  for (int k = 1; k <= md.nint; ++k) md.load[k - 1] = md.load[k - 1] / md.pbase;
  md.ptmin = md.ptmin / md.pbase;
  md.ptmax = md.ptmax / md.pbase;
  md.phmin = md.phmin / md.pbase;
  md.phmax = md.phmax / md.pbase;
  md.zeta_0 = md.zeta_0 / md.pbase;
  md.a1 = md.a1 * md.pbase;
  md.gamma_t = md.gamma_t * md.pbase;
  md.gamma_h = md.gamma_h * md.pbase;
}

}  // namespace

void read_data(InputUnit& data, OutputUnit& report, ModelData& md) {
  // Most records hold reals, records 4 and 16 integers, eight 10-column
  // fields to a line; a longer list goes on over the next lines.
  static const Layout kReals{"(8D10.4)"};
  static const Layout kIntegers{"(8I10)"};
  static const Layout kOuterLoop{"(I10,2D10.4)"};
  static const Layout kSolver{"(2D10.3,I10,5D10.3)"};

  // Records 2 and 3: intervals, durations and loads.
  read_intervals(data, md);
  read(data, kReals, first(md.load, md.nint));
  echo_intervals(report, md);
  normalise_durations(md);

  // Record 4: the dimension parameters, kept and echoed; the sizes follow n.
  read(data, kIntegers, md.ncdim, md.nrdim);
  // The parameters are data, any 32-bit integers: their sum wraps around as
  // 32-bit integers do instead of overflowing.
  md.ncrdim = static_cast<int>(static_cast<unsigned>(md.ncdim) + static_cast<unsigned>(md.nrdim));
  const model::ModelLayout layout(md.nint);
  md.ncons = layout.constraints();
  md.nvar = layout.variables();
  echo_sizes(report, md);

  // Records 5 to 9: outer loop, base power, thermal unit, hydro unit, losses.
  read(data, kOuterLoop, md.maxext, md.epsext, md.rhoext);
  echo_outer_loop(report, md);
  read(data, kReals, md.pbase);
  echo_base_power(report, md);
  read(data, kReals, md.c0, md.c1, md.qqq, md.ptmin, md.ptmax);
  echo_thermal_unit(report, md);
  read(data, kReals, md.a0, md.a1, md.phmin, md.phmax, md.vtot);
  echo_hydro_unit(report, md);
  read(data, kReals, md.zeta_0, md.zeta_t, md.zeta_h, md.gamma_t, md.gamma_h);
  echo_losses(report, md);

  // Every per-unit value would be infinite.
  if (md.pbase == 0.0) reject(data, "base power is zero");
  if (md.a1 == 0.0) reject(data, "hydro discharge slope a1 is zero");
  convert_to_per_unit(md);

  // Records 10 to 14: starting points and the bounds of the generation steps.
  read(data, kReals, first(md.xext, md.nvar));
  echo_xext(report, md);
  read(data, kReals, first(md.xini, md.nvar));
  echo_xini(report, md);
  for (int i = 1; i <= md.nvar; ++i) md.xstatus[i - 1] = 1;

  read(data, kReals, first(md.xlowbd, layout.generation_variables()));
  echo_xlowbd(report, md);

  echo_yini_heading(report);
  read(data, kReals, first(md.yini, md.ncons));
  echo_yini(report, md);
  echo_zini_heading(report);
  read(data, kReals, first(md.zini, md.nvar));
  echo_zini(report, md);

  // Record 15: solver settings; record 16: trace level.
  read(data, kSolver, md.rho, md.epsln, md.maxit, md.bigm, md.sigma, md.epslnp, md.epslngiv,
       md.mu0);
  if (md.epslnp == 0.0) md.epslnp = md.epsln;
  echo_solver_settings(report, md);

  read(data, kIntegers, md.iprint);
  echo_iprint(report, md);
}

}  // namespace talvore::input
