/*
 * Renders the HTML tables of a system study's page from the run's results: the schedule and water
 * tables per interval, the totals list, and the last-iterate table of a stopped run. Rows are
 * built by plain string joining, with numbers going through rounded inside a td and head texts
 * through html_escaped. The tables read per-unit vectors and the study's durations and load by the
 * same interval index, so each of these must be at least as long as the loop's count of rows.
 */
#include <string>
#include <vector>

#include "export/html_text.hpp"
#include "export/number_text.hpp"
#include "export/system_page_parts.hpp"

namespace talvore::exports {
namespace {

std::string cell(double v) { return "<td>" + rounded(v) + "</td>"; }
std::string head(const std::string& text) { return "<th>" + html_escaped(text) + "</th>"; }

// Joins the binding limits with commas and escapes the whole text; an interval with no binding
// limit reads none.
std::string limits_cell(const std::vector<std::string>& limits) {
  std::string text;
  for (const std::string& limit : limits) {
    if (!text.empty()) text += ", ";
    text += limit;
  }
  return "<td class=\"limits\">" + (text.empty() ? std::string("none") : html_escaped(text)) + "</td>";
}

// The head row and the cells of interval `t` of every unit's output.
std::string output_heads(const system::SystemResults& s) {
  std::string row;
  for (const system::ThermalResults& u : s.thermal) row += head(u.name + " (MW)");
  for (const system::HydroResults& h : s.hydro) row += head(h.name + " (MW)");
  return row;
}
std::string output_cells(const system::SystemResults& s, std::size_t t) {
  std::string row;
  for (const system::ThermalResults& u : s.thermal) row += cell(u.output[t]);
  for (const system::HydroResults& h : s.hydro) row += cell(h.output[t]);
  return row;
}

std::string interval_cells(const SystemExport& r, std::size_t t) {
  // Opens a row with the interval number counted from 1, then the study's duration and load for t;
  // the caller closes the row.
  return "<tr><td>" + std::to_string(t + 1) + "</td>" + cell(r.study.durations[t]) + cell(r.study.load[t]);
}

}  // namespace

std::string system_schedule_table(const SystemExport& r) {
  const system::SystemResults& s = r.results;
  std::string t = "<table id=\"schedule\">\n<thead><tr><th>Interval</th><th>Duration (h)</th><th>Load (MW)</th>" +
                  output_heads(s) + "<th>Losses (MW)</th><th>Price ($/MWh)</th><th>Binding limits</th></tr></thead>\n<tbody>\n";
  // Loops over the result intervals and reads r.binding[i], so binding needs one entry per
  // interval.
  for (std::size_t i = 0; i < s.intervals.size(); ++i)
    t += interval_cells(r, i) + output_cells(s, i) + cell(s.intervals[i].losses) + cell(s.intervals[i].price) +
         limits_cell(r.binding[i]) + "</tr>\n";
  return t + "</tbody>\n</table>\n";
}

std::string water_table(const SystemExport& r) {
  const system::SystemResults& s = r.results;
  std::string t = "<table id=\"water\">\n<thead><tr><th>Interval</th>";
  // The columns for each plant are discharge, then spill and volume for a reservoir, then water
  // value; the body loop below repeats this order.
  for (const system::HydroResults& h : s.hydro) {
    t += head(h.name + " discharge (V/h)");
    if (h.reservoir) t += head(h.name + " spill (V/h)") + head(h.name + " volume (V)");
    t += head(h.name + " water value ($/V)");
  }
  t += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < s.intervals.size(); ++i) {
    t += "<tr><td>" + std::to_string(i + 1) + "</td>";
    for (const system::HydroResults& h : s.hydro) {
      t += cell(h.discharge[i]);
      if (h.reservoir) t += cell(h.spill[i]) + cell(h.volume[i]);
      t += cell(h.water_value[i]);
    }
    t += "</tr>\n";
  }
  return t + "</tbody>\n</table>\n";
}

std::string system_totals(const SystemExport& r) {
  const system::SystemResults& s = r.results;
  auto item = [](const std::string& what, double value, const char* unit) {
    return "<dt>" + html_escaped(what) + "</dt><dd>" + rounded(value) + " " + unit + "</dd>\n";
  };
  std::string list = "<dl class=\"totals\" id=\"totals\">\n" + item("Thermal cost", s.thermal_cost, "$");
  for (const system::ThermalResults& u : s.thermal) list += item("Cost of " + u.name, u.cost, "$");
  // s.hydro[j] and r.study.hydro[j] are taken to be the same plant. Spilled water is listed only
  // for a reservoir whose study allows spilling.
  for (std::size_t j = 0; j < s.hydro.size(); ++j) {
    const system::HydroResults& h = s.hydro[j];
    list += item("Turbined by " + h.name, h.turbined, "V");
    if (h.reservoir && r.study.hydro[j].reservoir->spill) list += item("Spilled by " + h.name, h.spilled, "V");
  }
  return list + "</dl>\n";
}

std::string last_iterate_table(const SystemExport& r) {
  const system::SystemResults& s = r.results;
  std::string t = "<table id=\"schedule\" class=\"last-iterate\">\n<thead><tr><th>Interval</th><th>Duration (h)</th>"
                  "<th>Load (MW)</th>" + output_heads(s);
  for (const system::HydroResults& h : s.hydro)
    if (h.reservoir) t += head(h.name + " volume (V)");
  t += "</tr></thead>\n<tbody>\n";
  // The row count comes from the study's durations rather than from the result intervals used by
  // the schedule table.
  for (std::size_t i = 0; i < r.study.durations.size(); ++i) {
    t += interval_cells(r, i) + output_cells(s, i);
    for (const system::HydroResults& h : s.hydro)
      if (h.reservoir) t += cell(h.volume[i]);
    t += "</tr>\n";
  }
  return t + "</tbody>\n</table>\n";
}

}  // namespace talvore::exports
