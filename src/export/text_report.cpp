/*
 * Builds NAME.txt from one StudyResults as a chain of sections. text_report calls them in a fixed
 * order: the heading, then totals, limits and schedule for a converged run, or limits and the last
 * iterate otherwise, with the warnings last. The schedule turns the durations into edges, picks
 * decimals per column, and, when days_of finds a horizon of several days, puts a days table first
 * and day headings in the table. Texts from the data file pass through as_ascii; the study and
 * file names pass through printable.
 */
#include "export/text_report.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "export/findings_text.hpp"
#include "export/number_text.hpp"
#include "export/outcome_text.hpp"
#include "export/program_version.hpp"
#include "export/text_pieces.hpp"
#include "export/text_encoding.hpp"
#include "recordio/printable.hpp"

namespace talvore::exports {
namespace {

constexpr double kHoursPerDay = 24.0;
// Adding this before a floor lets an edge such as 23.9999999999 h count as hour 24, the start of
// day 1.
constexpr double kSameHour = 1e-9;         // hours that differ by less are the same instant

// ---- The horizon by day ---------------------------------------------------------------

// The day (from 0) of every interval when the horizon is one of several days
// whose intervals each lie within a day, with more intervals than days;
// otherwise empty.
std::vector<int> days_of(const std::vector<double>& edges) {
  // edges has one more entry than there are intervals; edges_of always returns at least {0}, so n
  // is never negative, and no intervals give an empty result.
  const std::size_t n = edges.size() - 1;
  std::vector<int> day(n);
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(edges[k]) || !std::isfinite(edges[k + 1]) || edges[k + 1] < edges[k]) return {};
    const double first = std::floor(edges[k] / kHoursPerDay + kSameHour);
    // Example: edges 24 and 30 give day 1; edges 20 and 28 cross hour 24, so the whole horizon
    // gets no days.
    if (edges[k + 1] > (first + 1) * kHoursPerDay + kSameHour) return {};  // runs into the next day
    day[k] = static_cast<int>(first);
  }
  const auto days = static_cast<std::size_t>(day.empty() ? 0 : day.back() + 1);
  // Example: 48 hourly intervals make 2 days and are kept; 2 intervals of 24 h (n equals days) or
  // a single day give an empty result.
  if (days < 2 || n <= days) return {};
  return day;
}

std::string binding_words(const IntervalResult& x) {
  static const char* const kWords[] = {"thermal max", "thermal min", "hydro max", "hydro min"};
  std::string text;
  for (std::size_t l = 0; l < kLimits.size(); ++l) {
    if (!x.limits[l].binds) continue;
    if (!text.empty()) text += ", ";
    text += kWords[l];
  }
  // days_table counts an interval as binding by comparing with this "-".
  return text.empty() ? "-" : text;
}

// ---- Sections -----------------------------------------------------------------------

std::string heading_lines(const StudyResults& r) {
  const StudyInputs& in = r.inputs;
  double horizon = 0.0;
  for (const double d : in.duration) horizon += d;
  std::string t = std::string(kTextReportMarker) + " " + std::string(program_version()) + "\n\n";
  t += "Study:    " + recordio::printable(r.name) + " (" + recordio::printable(r.data_file) + ")\n";
  // The label plus the blank that wrapped puts before the first word fills 10 columns, so an
  // indent of 10 lines the continued lines up under the text.
  t += wrapped("Title:   ", as_ascii(r.title), 10);
  t += "Horizon:  " + plural(static_cast<std::size_t>(r.intervals), "interval", "intervals") + ", " + rounded(horizon) +
       " h\n";
  t += wrapped("Status:  ", as_ascii(outcome_sentence(r)), 10);
  // A likely cause takes precedence; the data check's findings are named here only for a converged
  // run without one.
  if (const std::string cause = likely_cause(r); !cause.empty())
    t += wrapped("          Likely cause,", as_ascii(cause) + ".", 10);
  else if (r.converged() && !r.warnings.empty())
    t += wrapped("          Check the data first:", as_ascii(findings_words(r.warnings)) + ".", 10);
  return t;
}

std::string totals_lines(const StudyResults& r) {
  const StudyInputs& in = r.inputs;
  double load = 0, thermal = 0, hydro = 0, losses = 0;
  // Energies in MWh: each MW value times its interval's duration in hours.
  for (const IntervalResult& x : r.schedule) {
    load += x.row.load * x.row.duration;
    thermal += x.row.thermal * x.row.duration;
    hydro += x.row.hydro * x.row.duration;
    losses += x.row.losses * x.row.duration;
  }
  std::string t = "\nTotals\n";
  t += "  Thermal cost     " + rounded(r.thermal_cost) + " $\n";
  t += "  Water turbined   " + rounded(r.turbined_volume) + " Hm3 (target " + rounded(in.vtot) + " Hm3)\n";
  t += "  Water value      " + rounded(r.water_value) + " $/Hm3\n";
  t += "  Energy           load " + rounded(load) + " MWh = thermal " + rounded(thermal) + " + hydro " +
       rounded(hydro) + " - losses " + rounded(losses) + " MWh\n";
  return t;
}

std::string limits_line(const StudyResults& r) {
  const StudyInputs& in = r.inputs;
  return "\nLimits:   thermal " + rounded(in.ptmin) + " to " + rounded(in.ptmax) + " MW, hydro " + rounded(in.phmin) +
         " to " + rounded(in.phmax) + " MW; water target " + rounded(in.vtot) + " Hm3\n";
}

std::string day_heading(int day, double from, double to, int decimals) {
  return "Day " + std::to_string(day + 1) + " (hours " + hours(from, decimals) + "-" + hours(to, decimals) + ")";
}

// The days of an hourly horizon: energy, water and the range of prices.
std::string days_table(const StudyResults& r, const std::vector<int>& day, const std::vector<double>& edges,
                       int hour_places) {
  struct Day {
    double from = 0, to = 0, load = 0, thermal = 0, hydro = 0, water = 0, cheapest = NAN, dearest = NAN;
    int binding = 0;
  };
  // day never decreases, so its last entry gives the number of days.
  std::vector<Day> days(static_cast<std::size_t>(day.back() + 1));
  for (std::size_t k = 0; k < r.schedule.size(); ++k) {
    const IntervalResult& x = r.schedule[k];
    Day& d = days[static_cast<std::size_t>(day[k])];
    // A Day still at its initial values takes its start from this interval; later intervals only
    // move its end.
    if (d.load == 0 && d.thermal == 0 && d.hydro == 0 && d.water == 0 && std::isnan(d.cheapest)) d.from = edges[k];
    d.to = edges[k + 1];
    d.load += x.row.load * x.row.duration;
    d.thermal += x.row.thermal * x.row.duration;
    d.hydro += x.row.hydro * x.row.duration;
    // Turbined water is already a volume per interval, so it is not multiplied by the duration.
    d.water += x.row.turbined;
    // Prices that are not finite are left out; a day without any finite price shows n/a.
    if (std::isfinite(x.price)) {
      d.cheapest = std::isnan(d.cheapest) ? x.price : std::min(d.cheapest, x.price);
      d.dearest = std::isnan(d.dearest) ? x.price : std::max(d.dearest, x.price);
    }
    if (binding_words(x) != "-") ++d.binding;
  }
  std::vector<double> energy, water;
  for (const Day& d : days) {
    energy.insert(energy.end(), {d.load, d.thermal, d.hydro});
    water.push_back(d.water);
  }
  // The three energy columns share one count of decimals (at least 0); water gets at least 2.
  const int e = decimals_for(energy, 0), w = decimals_for(water, 2);
  Table table({"Day", "Hours", "Load", "Thermal", "Hydro", "Water", "Lowest", "Highest", "Binding"},
              {"", "(h)", "(MWh)", "(MWh)", "(MWh)", "(Hm3)", "price", "price", "(intervals)"}, false);
  for (std::size_t i = 0; i < days.size(); ++i) {
    const Day& d = days[i];
    table.row({std::to_string(i + 1), hours(d.from, hour_places) + "-" + hours(d.to, hour_places), fixed(d.load, e),
               fixed(d.thermal, e), fixed(d.hydro, e), fixed(d.water, w), fixed(d.cheapest, 2), fixed(d.dearest, 2),
               std::to_string(d.binding)});
  }
  return "\nDays (prices in $/MWh)\n" + table.text();
}

std::string schedule_lines(const StudyResults& r) {
  std::vector<double> durations, load, power, losses, water, price;
  for (const IntervalResult& x : r.schedule) {
    durations.push_back(x.row.duration);
    load.push_back(x.row.load);
    power.insert(power.end(), {x.row.thermal, x.row.hydro});
    losses.push_back(x.row.losses);
    water.push_back(x.row.turbined);
    price.push_back(x.price);
  }
  const std::vector<double> edges = edges_of(durations);
  // Example: durations of 0.5 h give edges 0, 0.5, 1 and so 1 decimal.
  const int h = hour_decimals(edges);
  // Thermal and hydro share one count of decimals so the two columns match.
  const int p = decimals_for(power, 1), l = decimals_for(losses, 2), w = decimals_for(water, 2);
  const std::vector<int> day = days_of(edges);

  std::string t;
  if (!day.empty()) t += days_table(r, day, edges, h);
  Table table({"Int", "Hours", "Load", "Thermal", "Hydro", "Losses", "Turbined", "Price", "Binding limits"},
              {"", "(h)", "(MW)", "(MW)", "(MW)", "(MW)", "(Hm3)", "($/MWh)", ""}, true);
  for (std::size_t k = 0; k < r.schedule.size(); ++k) {
    const IntervalResult& x = r.schedule[k];
    // A heading goes before the first interval of each day; its range ends at the horizon's end
    // for a short last day, e.g. 48-60 for a 60 h horizon.
    if (!day.empty() && (k == 0 || day[k] != day[k - 1]))
      table.heading(day_heading(day[k], day[k] * kHoursPerDay, std::min((day[k] + 1) * kHoursPerDay, edges.back()), h));
    table.row({std::to_string(x.row.interval), hours(edges[k], h) + "-" + hours(edges[k + 1], h),
               fixed(x.row.load, decimals_for(load, 1)), fixed(x.row.thermal, p), fixed(x.row.hydro, p),
               fixed(x.row.losses, l), fixed(x.row.turbined, w), fixed(x.price, 2), binding_words(x)});
  }
  return t + "\nSchedule (price = Lambda / duration)\n" + table.text();
}

// A run that stopped has no prices, losses or water to show, only the power of each interval at
// the point it stopped.
std::string last_iterate_lines(const StudyResults& r) {
  std::vector<double> durations, load, power;
  for (const IterateRow& x : r.last_iterate) {
    durations.push_back(x.duration);
    load.push_back(x.load);
    power.insert(power.end(), {x.thermal, x.hydro});
  }
  const std::vector<double> edges = edges_of(durations);
  const int h = hour_decimals(edges);
  Table table({"Int", "Hours", "Load", "Thermal", "Hydro"}, {"", "(h)", "(MW)", "(MW)", "(MW)"}, false);
  for (std::size_t k = 0; k < r.last_iterate.size(); ++k) {
    const IterateRow& x = r.last_iterate[k];
    table.row({std::to_string(x.interval), hours(edges[k], h) + "-" + hours(edges[k + 1], h),
               fixed(x.load, decimals_for(load, 1)), fixed(x.thermal, decimals_for(power, 1)),
               fixed(x.hydro, decimals_for(power, 1))});
  }
  return "\nLast iterate: the point the run stopped at, not a solution\n" + table.text();
}

std::string warning_lines(const StudyResults& r) {
  std::string t = "\nWarnings of the data check\n";
  if (r.warnings.empty()) return t + "  none\n";
  // Each finding is a bullet after "  -"; an indent of 4 lines the continued lines up under the
  // words after "  - ".
  for (const model::Finding& f : r.warnings) t += wrapped("  -", as_ascii(model::message(f)), 4);
  return t;
}

}  // namespace

std::string text_report(const StudyResults& r) {
  std::string t = heading_lines(r);
  // Totals and the schedule need a converged run; the limits are shown either way, and the
  // warnings always come last.
  if (r.converged()) {
    t += totals_lines(r);
    t += limits_line(r);
    t += schedule_lines(r);
  } else {
    t += limits_line(r);
    t += last_iterate_lines(r);
  }
  t += warning_lines(r);
  return t;
}

}  // namespace talvore::exports
