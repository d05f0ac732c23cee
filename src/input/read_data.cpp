#include "input/read_data.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "input/data_rejected.hpp"
#include "input/echo.hpp"
#include "input/model_layout.hpp"
#include "recordio/io_error.hpp"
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

// The records of the data file, with what each holds in the guide's words:
// a read diagnostic names the record being read.
constexpr std::string_view kRecordNames[] = {
    "record 1: title",
    "record 2: intervals and their durations (nint, dur)",
    "record 3: loads (load)",
    "record 4: dimension parameters (ncdim, nrdim)",
    "record 5: outer loop (maxext, epsext, rhoext)",
    "record 6: base power (pbase)",
    "record 7: thermal unit (c0, c1, qqq, ptmin, ptmax)",
    "record 8: hydro unit (a0, a1, phmin, phmax, vtot)",
    "record 9: transmission losses (zeta_0, zeta_t, zeta_h, gamma_t, gamma_h)",
    "record 10: outer starting point (xext)",
    "record 11: inner starting point (xini)",
    "record 12: lower bounds of the generation steps (xlowbd)",
    "record 13: starting duals (yini)",
    "record 14: starting dual slacks (zini)",
    "record 15: solver settings (rho, epsln, maxit, bigm, sigma, epslnp, epslngiv, mu0)",
    "record 16: trace level (iprint)",
};

std::string_view record_name(int record) { return kRecordNames[record - 1]; }

// The values of the records that read several scalars, in field order.
const std::vector<std::string_view>& scalar_names(int record) {
  static const std::vector<std::string_view> kNone;
  static const std::vector<std::string_view> kNames[] = {
      {}, {}, {},
      {"ncdim", "nrdim"},
      {"maxext", "epsext", "rhoext"},
      {"pbase"},
      {"c0", "c1", "qqq", "ptmin", "ptmax"},
      {"a0", "a1", "phmin", "phmax", "vtot"},
      {"zeta_0", "zeta_t", "zeta_h", "gamma_t", "gamma_h"},
      {}, {}, {}, {}, {},
      {"rho", "epsln", "maxit", "bigm", "sigma", "epslnp", "epslngiv", "mu0"},
      {"iprint"},
  };
  return record >= 1 && record <= 16 ? kNames[record - 1] : kNone;
}

// The vector a record of one vector fills.
std::string_view vector_name(int record) {
  switch (record) {
    case 2: return "dur";
    case 3: return "load";
    case 10: return "xext";
    case 11: return "xini";
    case 12: return "xlowbd";
    case 13: return "yini";
    case 14: return "zini";
  }
  return "";
}

// Names the fields that the last read statement of `record` read with
// implied decimals; `first` is the 1-based index, in the record's vector, of
// the statement's first value (record 2: its first statement begins with nint).
void name_fields_without_point(InputUnit& data, int record, ModelData& md, int first = 1) {
  for (recordio::FieldWithoutPoint& at : data.take_fields_without_point()) {
    std::string field;
    const std::vector<std::string_view>& names = scalar_names(record);
    if (!names.empty()) {
      field = at.value_index < static_cast<int>(names.size()) ? std::string(names[static_cast<std::size_t>(at.value_index)])
                                                               : "";
    } else {
      field = std::string(vector_name(record)) + "(" + std::to_string(first + at.value_index) + ")";
    }
    md.implied_decimals.push_back({std::move(field), record, std::move(at)});
  }
}

// Reads one record of the data file, naming it for the diagnostics.
template <class... Variables>
void read_record(InputUnit& data, int record, const Layout& layout, ModelData& md, Variables&&... variables) {
  data.name_record(record_name(record));
  read(data, layout, std::forward<Variables>(variables)...);
  name_fields_without_point(data, record, md);
}

// v(1..count) as one list of variables.
std::span<double> first(std::vector<double>& v, int count) {
  return std::span<double>(v.data(), static_cast<std::size_t>(count));
}

[[noreturn]] void reject(const InputUnit& data, const std::string& what, std::string where = "") {
  throw DataRejected{what + ", unit " + std::to_string(data.number()) + ", file " + recordio::printable(data.name()),
                     std::move(where)};
}

// The location line of a rejected value: the line its record was read from.
std::string at_record(long line, int record) { return recordio::location_line(line, "", record_name(record), ""); }

// Gives every vector of the record its size for n intervals.
void size_storage(ModelData& md, int n) {
  const input::ModelLayout layout(n);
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
  data.name_record(record_name(2));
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
  name_fields_without_point(data, 2, md, 0);  // its value 0 is nint
  if (md.nint > on_first_line) {
    read(data, kMoreDurations,
         std::span<double>(md.dur.data() + on_first_line, static_cast<std::size_t>(md.nint - on_first_line)));
    name_fields_without_point(data, 2, md, on_first_line + 1);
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

void read_title(InputUnit& data, std::string& title) {
  static const Layout kTitleRecord{"(A80)"};
  data.name_record(record_name(1));
  read(data, kTitleRecord, title);
}

void read_data(InputUnit& data, OutputUnit& report, ModelData& md) {
  // Most records hold reals, records 4 and 16 integers, eight 10-column
  // fields to a line; a longer list goes on over the next lines.
  static const Layout kReals{"(8D10.4)"};
  static const Layout kIntegers{"(8I10)"};
  static const Layout kOuterLoop{"(I10,2D10.4)"};
  static const Layout kSolver{"(2D10.3,I10,5D10.3)"};

  // Records 2 and 3: intervals, durations and loads.
  read_intervals(data, md);
  read_record(data, 3, kReals, md, first(md.load, md.nint));
  echo_intervals(report, md);
  normalise_durations(md);

  // Record 4: the dimension parameters, kept and echoed; the sizes follow n.
  read_record(data, 4, kIntegers, md, md.ncdim, md.nrdim);
  // The parameters are data, any 32-bit integers: their sum wraps around as
  // 32-bit integers do instead of overflowing.
  md.ncrdim = static_cast<int>(static_cast<unsigned>(md.ncdim) + static_cast<unsigned>(md.nrdim));
  const input::ModelLayout layout(md.nint);
  md.ncons = layout.constraints();
  md.nvar = layout.variables();
  echo_sizes(report, md);

  // Records 5 to 9: outer loop, base power, thermal unit, hydro unit, losses.
  read_record(data, 5, kOuterLoop, md, md.maxext, md.epsext, md.rhoext);
  echo_outer_loop(report, md);
  read_record(data, 6, kReals, md, md.pbase);
  const long pbase_line = data.line_number();
  echo_base_power(report, md);
  read_record(data, 7, kReals, md, md.c0, md.c1, md.qqq, md.ptmin, md.ptmax);
  echo_thermal_unit(report, md);
  read_record(data, 8, kReals, md, md.a0, md.a1, md.phmin, md.phmax, md.vtot);
  const long a1_line = data.line_number();
  echo_hydro_unit(report, md);
  read_record(data, 9, kReals, md, md.zeta_0, md.zeta_t, md.zeta_h, md.gamma_t, md.gamma_h);
  echo_losses(report, md);

  md.as_read = {std::vector<double>(md.load.begin(), md.load.end()), md.ptmin, md.ptmax, md.phmin, md.phmax, md.a1,
                md.zeta_0, md.gamma_t, md.gamma_h, 0.0};
  // Every per-unit value would be infinite.
  if (md.pbase == 0.0) reject(data, "base power is zero", at_record(pbase_line, 6));
  if (md.a1 == 0.0) reject(data, "hydro discharge slope a1 is zero", at_record(a1_line, 8));
  convert_to_per_unit(md);

  // Records 10 to 14: starting points and the bounds of the generation steps.
  read_record(data, 10, kReals, md, first(md.xext, md.nvar));
  echo_xext(report, md);
  read_record(data, 11, kReals, md, first(md.xini, md.nvar));
  echo_xini(report, md);
  for (int i = 1; i <= md.nvar; ++i) md.xstatus[i - 1] = 1;

  read_record(data, 12, kReals, md, first(md.xlowbd, layout.generation_variables()));
  echo_xlowbd(report, md);

  echo_yini_heading(report);
  read_record(data, 13, kReals, md, first(md.yini, md.ncons));
  echo_yini(report, md);
  echo_zini_heading(report);
  read_record(data, 14, kReals, md, first(md.zini, md.nvar));
  echo_zini(report, md);

  // Record 15: solver settings; record 16: trace level.
  read_record(data, 15, kSolver, md, md.rho, md.epsln, md.maxit, md.bigm, md.sigma, md.epslnp, md.epslngiv,
              md.mu0);
  md.as_read.epslnp = md.epslnp;
  if (md.epslnp == 0.0) md.epslnp = md.epsln;
  echo_solver_settings(report, md);

  read_record(data, 16, kIntegers, md, md.iprint);
  echo_iprint(report, md);
  data.name_record({});
}

}  // namespace talvore::input
