/*
 * Writes the plain-text report of a system study. system_text_report joins the heading, the totals
 * of a converged run, the schedule or last-iterate table, one table per hydro plant, and the
 * warnings. Names and messages go through as_ascii or printable before they reach the text. Each
 * column takes its decimals from decimals_for over a whole series, so all rows of a column share
 * one precision, and interval hours come from edges_of over the durations.
 */
#include "export/system_text.hpp"

#include "export/findings_text.hpp"
#include "export/number_text.hpp"
#include "export/outcome_text.hpp"
#include "export/program_version.hpp"
#include "export/text_encoding.hpp"
#include "export/text_pieces.hpp"
#include "export/text_report.hpp"
#include "recordio/printable.hpp"

namespace talvore::exports {
namespace {

std::string heading_lines(const SystemExport& r) {
  const study::SystemStudy& s = r.study;
  double horizon = 0.0;
  // The horizon is the sum of all durations, and reservoirs counts the plants that have one.
  for (const double d : s.durations) horizon += d;
  std::size_t reservoirs = 0;
  for (const study::HydroPlant& h : s.hydro) reservoirs += h.reservoir ? 1 : 0;
  std::string t = std::string(kTextReportMarker) + " " + std::string(program_version()) + "\n\n";
  t += "Study:    " + recordio::printable(r.name) + " (" + recordio::printable(r.study_file) + ")\n";
  if (!s.title.empty()) t += wrapped("Title:   ", as_ascii(s.title), 10);
  t += wrapped("Horizon: ",
               plural(s.durations.size(), "interval", "intervals") + ", " + rounded(horizon) + " h; " +
                   plural(s.thermal.size(), "thermal unit", "thermal units") + ", " +
                   plural(s.hydro.size(), "hydro plant", "hydro plants") + " (" +
                   plural(reservoirs, "reservoir", "reservoirs") + ")",
               10);
  t += wrapped("Status:  ", as_ascii(outcome_sentence(r)), 10);
  // The likely cause takes precedence. The check-the-data note appears only for a converged run
  // with warnings and no likely cause.
  if (const std::string cause = system_likely_cause(r); !cause.empty())
    t += wrapped("          Likely cause,", as_ascii(cause) + ".", 10);
  else if (r.converged() && !r.warnings.empty())
    t += wrapped("          Check the data first:", as_ascii(system_findings_words(r)) + ".", 10);
  return t;
}

std::string totals_lines(const SystemExport& r) {
  const system::SystemResults& s = r.results;
  double load = 0, generation = 0, losses = 0;
  // Energies weight each interval's MW by its hours, so 100 MW for 2 h and 50 MW for 1 h give 250
  // MWh. Generation adds up every thermal and hydro output in the same way.
  for (std::size_t t = 0; t < s.intervals.size(); ++t) {
    const double d = s.intervals[t].duration;
    load += d * s.intervals[t].load;
    losses += d * s.intervals[t].losses;
    for (const system::ThermalResults& u : s.thermal) generation += d * u.output[t];
    for (const system::HydroResults& h : s.hydro) generation += d * h.output[t];
  }
  std::string costs;
  for (const system::ThermalResults& u : s.thermal)
    costs += (costs.empty() ? "" : ", ") + as_ascii(u.name) + " " + rounded(u.cost) + " $";
  std::string t = "\nTotals\n";
  t += wrapped("  Thermal cost    ", rounded(s.thermal_cost) + " $ (" + costs + ")", 18);
  // This line prints the three sums side by side and does not test that they balance.
  t += "  Energy           load " + rounded(load) + " MWh = generation " + rounded(generation) + " - losses " +
       rounded(losses) + " MWh\n";
  for (const system::HydroResults& h : s.hydro)
    t += wrapped("  Water of " + as_ascii(h.name) + ":",
                 "turbined " + rounded(h.turbined) + " V, spilled " + rounded(h.spilled) + " V", 4);
  return t;
}

// Every unit's output per interval; with the losses, price and binding limits of a schedule.
std::string schedule_lines(const SystemExport& r) {
  const system::SystemResults& s = r.results;
  std::vector<double> durations, load, power, losses, price;
  for (const system::IntervalResults& i : s.intervals) {
    durations.push_back(i.duration);
    load.push_back(i.load);
    losses.push_back(i.losses);
    price.push_back(i.price);
  }
  // All outputs are gathered into one series, so every output column shares the decimals chosen
  // for it.
  for (const system::ThermalResults& u : s.thermal) power.insert(power.end(), u.output.begin(), u.output.end());
  for (const system::HydroResults& h : s.hydro) power.insert(power.end(), h.output.begin(), h.output.end());
  // edges[t] and edges[t + 1] bound interval t, so edges needs one entry more than there are
  // intervals.
  const std::vector<double> edges = edges_of(durations);
  const int hp = hour_decimals(edges), p = decimals_for(power, 1), l = decimals_for(losses, 2);

  std::vector<std::string> names{"Int", "Hours", "Load"}, units{"", "(h)", "(MW)"};
  for (const system::ThermalResults& u : s.thermal) names.push_back(as_ascii(u.name));
  for (const system::HydroResults& h : s.hydro) names.push_back(as_ascii(h.name));
  // Each unit column gets (MW), which pads units out to the length of names.
  units.resize(names.size(), "(MW)");
  // Losses, price and binding limits exist only for a converged run, and an interval with no
  // binding limit shows -.
  if (r.converged()) {
    names.insert(names.end(), {"Losses", "Price", "Binding limits"});
    units.insert(units.end(), {"(MW)", "($/MWh)", ""});
  }
  Table table(names, units, r.converged());
  for (std::size_t t = 0; t < s.intervals.size(); ++t) {
    std::vector<std::string> cells{std::to_string(t + 1), hours(edges[t], hp) + "-" + hours(edges[t + 1], hp),
                                   fixed(load[t], decimals_for(load, 1))};
    for (const system::ThermalResults& u : s.thermal) cells.push_back(fixed(u.output[t], p));
    for (const system::HydroResults& h : s.hydro) cells.push_back(fixed(h.output[t], p));
    if (r.converged()) {
      std::string limits;
      for (const std::string& limit : r.binding[t]) limits += (limits.empty() ? "" : ", ") + as_ascii(limit);
      cells.insert(cells.end(), {fixed(losses[t], l), fixed(price[t], 2), limits.empty() ? "-" : limits});
    }
    table.row(std::move(cells));
  }
  return (r.converged() ? "\nSchedule\n" : "\nLast iterate: the point the run stopped at, not a solution\n") +
         table.text();
}

// One table per hydro plant: its water, interval by interval.
std::string plant_lines(const SystemExport& r, const system::HydroResults& h) {
  std::vector<double> durations;
  for (const system::IntervalResults& i : r.results.intervals) durations.push_back(i.duration);
  const std::vector<double> edges = edges_of(durations);
  const int hp = hour_decimals(edges);
  std::vector<std::string> names{"Int", "Hours", "Output", "Discharge"}, units{"", "(h)", "(MW)", "(V/h)"};
  if (h.reservoir) {
    names.insert(names.end(), {"Spill", "Volume"});
    units.insert(units.end(), {"(V/h)", "(V, end)"});
  }
  if (r.converged()) {
    names.push_back("Water value");
    units.push_back("($/V)");
  }
  // Each series gets its own precision, while the water value always uses two decimals.
  const int q = decimals_for(h.discharge, 2), v = decimals_for(h.volume, 1);
  Table table(names, units, false);
  for (std::size_t t = 0; t < durations.size(); ++t) {
    std::vector<std::string> cells{std::to_string(t + 1), hours(edges[t], hp) + "-" + hours(edges[t + 1], hp),
                                   fixed(h.output[t], decimals_for(h.output, 1)), fixed(h.discharge[t], q)};
    if (h.reservoir) cells.insert(cells.end(), {fixed(h.spill[t], decimals_for(h.spill, 2)), fixed(h.volume[t], v)});
    if (r.converged()) cells.push_back(fixed(h.water_value[t], 2));
    table.row(std::move(cells));
  }
  // A plant with no reservoir is described as a water target.
  const std::string what = h.reservoir ? "reservoir" : "water target";
  return "\nHydro plant " + as_ascii(h.name) + " (" + what + "; V is the study's volume unit)\n" + table.text();
}

std::string warning_lines(const SystemExport& r) {
  std::string t = "\nWarnings of the data check\n";
  // An empty list still prints the heading, followed by none.
  if (r.warnings.empty()) return t + "  none\n";
  for (const std::string& w : r.warnings) t += wrapped("  -", as_ascii(w), 4);
  return t;
}

}  // namespace

std::string system_text_report(const SystemExport& r) {
  std::string t = heading_lines(r);
  // Totals appear only for a converged run. The schedule and plant tables appear either way, and a
  // stopped run's schedule is headed as its last iterate.
  if (r.converged()) t += totals_lines(r);
  t += schedule_lines(r);
  for (const system::HydroResults& h : r.results.hydro) t += plant_lines(r, h);
  t += warning_lines(r);
  return t;
}

}  // namespace talvore::exports
