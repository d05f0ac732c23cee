/*
 * Builds the Inputs table of a system study's page. system_inputs_table turns the study into a
 * list of InputGroups and hands it to inputs_table to render: the horizon first, then one group
 * per thermal unit, one per hydro plant, then the losses and the solver settings. Each row holds a
 * label, the study key it was read from (empty for a derived value), the value as text and a unit.
 * Numbers go through v, and per_interval reduces each per-interval series to one value or a range.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "export/number_text.hpp"
#include "export/page_pieces.hpp"
#include "export/system_page_parts.hpp"

namespace talvore::exports {
namespace {

// Finite numbers take the shortest form, while infinities and NaN go to rounded instead.
std::string v(double x) { return std::isfinite(x) ? shortest(x) : rounded(x); }

// A value per interval: its one value, or its lowest and highest.
std::string per_interval(const std::vector<double>& values) {
  // An empty series gives an empty cell. For {2, 2, 2} min and max are equal and the cell reads 2.
  // For {1, 3, 2} minmax finds 1 and 3, and the cell reads "1 to 3 (per interval)".
  if (values.empty()) return "";
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  if (*least == *most) return v(*least);
  return v(*least) + " to " + v(*most) + " (per interval)";
}

std::string list(const std::vector<double>& values) {
  std::string text;
  // Joins every value in order with ", " and puts no separator before the first; an empty vector
  // gives an empty string.
  for (const double x : values) text += (text.empty() ? "" : ", ") + v(x);
  return text;
}

InputGroup horizon(const study::SystemStudy& s) {
  double total = 0.0;
  // The total is the sum of all interval durations, a derived row, so its key is left empty.
  for (const double d : s.durations) total += d;
  return {"Horizon",
          {{"Intervals", "intervals", std::to_string(s.intervals()), ""},
           {"Durations", "durations", per_interval(s.durations), "h"},
           {"Total duration", "", v(total), "h"},
           {"Load", "load", per_interval(s.load), "MW"}}};
}

InputGroup thermal(const study::ThermalUnit& u) {
  return {"Thermal unit " + u.name + ", cost F(P) = c0 + c1\xC2\xB7P + c2\xC2\xB7P\xC2\xB2",
          {{"Constant cost", "cost[0] = c0", v(u.c0), "$/h"},
           {"Linear cost", "cost[1] = c1", v(u.c1), "$/MWh"},
           {"Quadratic cost", "cost[2] = c2", v(u.c2), "$/MW\xC2\xB2h"},
           {"Minimum output", "min", per_interval(u.min), "MW"},
           {"Maximum output", "max", per_interval(u.max), "MW"}}};
}

InputGroup hydro(const study::HydroPlant& h, const study::SystemStudy& s) {
  InputGroup g{"Hydro plant " + h.name + ", discharge q(P) = q0 + q1\xC2\xB7P + q2\xC2\xB7P\xC2\xB2",
               {{"Constant discharge", "discharge[0] = q0", v(h.q0), "V/h"},
                {"Discharge per MW", "discharge[1] = q1", v(h.q1), "V/MWh"},
                {"Quadratic discharge", "discharge[2] = q2", v(h.q2), "V/MW\xC2\xB2h"},
                {"Minimum output", "min", per_interval(h.min), "MW"},
                {"Maximum output", "max", per_interval(h.max), "MW"}}};
  // The water row appears only for a plant with a water target, and a plant with no reservoir
  // returns right after it.
  if (h.water) g.rows.push_back({"Water to turn over the horizon", "water", v(*h.water), "V"});
  if (!h.reservoir) return g;
  const study::Reservoir& res = *h.reservoir;
  // With no final volume the cell says the volume is free and the unit is left empty, so no V
  // follows those words.
  g.rows.insert(g.rows.end(),
                {{"Initial volume", "reservoir.initial", v(res.initial), "V"},
                 {"Final volume", "reservoir.final", res.final ? v(*res.final) : "free within the limits", res.final ? "V" : ""},
                 {"Minimum volume (end of each interval)", "reservoir.min", per_interval(res.min), "V"},
                 {"Maximum volume (end of each interval)", "reservoir.max", per_interval(res.max), "V"},
                 {"Natural inflow", "reservoir.inflow", per_interval(res.inflow), "V/h"},
                 {"May spill", "reservoir.spill", res.spill ? "yes" : "no", ""}});
  // downstream is an index into the study's hydro plants, used here only to show that plant's
  // name. Travel time is listed only when there is a downstream plant, and earlier releases only
  // when some were given.
  if (res.downstream) {
    g.rows.push_back({"Releases go to", "reservoir.downstream", s.hydro[static_cast<std::size_t>(*res.downstream)].name, ""});
    g.rows.push_back({"Travel time", "reservoir.delay", std::to_string(res.delay), "intervals"});
    if (!res.past_release.empty())
      g.rows.push_back({"Releases before the start, oldest first", "reservoir.past_release", list(res.past_release), "V/h"});
  }
  return g;
}

InputGroup losses(const study::SystemStudy& s) {
  InputGroup g{"Losses P_L = P'\xC2\xB7" "B\xC2\xB7P + B0'\xC2\xB7P + B00 over all units, thermal first", {}};
  if (!s.losses) {
    g.rows.push_back({"None: the units meet the load alone", "losses", "absent", ""});
    return g;
  }
  // B is summed up by its lowest and highest entry, not shown in full; K, taken from s.units(),
  // gives the size in the label.
  const std::size_t k = static_cast<std::size_t>(s.units());
  g.rows.push_back({"Loss matrix, " + std::to_string(k) + " \xC3\x97 " + std::to_string(k) + ", entries",
                    "losses.B", per_interval(s.losses->B), "1/MW"});
  g.rows.push_back({"Linear loss factors", "losses.B0", list(s.losses->B0), "MW/MW"});
  g.rows.push_back({"Constant loss", "losses.B00", v(s.losses->B00), "MW"});
  return g;
}

InputGroup solver(const SystemExport& r) {
  const study::SolverSettings& s = r.study.solver;
  InputGroup g{"Solver ([solver]; a setting not given is the program's own choice)", {}};
  // whole and real add a row only when the setting is present, so the group lists just the
  // settings the study gives.
  auto whole = [&](const char* what, const char* key, const std::optional<int>& x) {
    if (x) g.rows.push_back({what, key, std::to_string(*x), ""});
  };
  auto real = [&](const char* what, const char* key, const std::optional<double>& x) {
    if (x) g.rows.push_back({what, key, v(*x), ""});
  };
  whole("Outer iterations, at most", "maxext", s.maxext);
  real("Outer tolerance on the step", "epsext", s.epsext);
  whole("QP iterations, at most", "maxit", s.maxit);
  real("QP tolerance", "epsln", s.epsln);
  real("Step factor", "rho", s.rho);
  real("Centring factor", "sigma", s.sigma);
  real("Initial barrier parameter", "mu0", s.mu0);
  real("Givens weight tolerance", "epslngiv", s.epslngiv);
  real("Zero threshold of a step", "epslnp", s.epslnp);
  // trace is a plain int rather than optional, so it is shown only when nonzero.
  if (s.trace != 0) g.rows.push_back({"Trace level", "trace", std::to_string(s.trace), ""});
  // This row is always added: it shows the outer tolerance the run used, taken from the export
  // rather than the study, so it appears even when epsext was not given.
  g.rows.push_back({"Outer tolerance on the step, as run", "", v(r.epsext), "per unit"});
  return g;
}

}  // namespace

std::string system_inputs_table(const SystemExport& r) {
  const study::SystemStudy& s = r.study;
  // The group order sets the table's order: horizon, then thermal units and hydro plants in study
  // order, then losses, then solver.
  std::vector<InputGroup> groups{horizon(s)};
  for (const study::ThermalUnit& u : s.thermal) groups.push_back(thermal(u));
  for (const study::HydroPlant& h : s.hydro) groups.push_back(hydro(h, s));
  groups.push_back(losses(s));
  groups.push_back(solver(r));
  return inputs_table(groups);
}

}  // namespace talvore::exports
