/*
 * Builds the HTML page of a system study as one string. system_page writes the head with its
 * inline style, a title and a summary line, then the status paragraph and the sections in a fixed
 * order: dispatch, reservoirs, prices, convergence, schedule tables, inputs and warnings. Each
 * section helper branches on r.converged(): a stopped run shows its last iterate, marked as not a
 * solution, and drops prices, water values and totals. Charts come in pairs, a wide and a narrow
 * drawing of the same data, and tables longer than kLongTable rows are boxed so they scroll.
 */
#include "export/system_page.hpp"

#include "export/charts.hpp"
#include "export/convergence_history.hpp"
#include "export/findings_text.hpp"
#include "export/html_text.hpp"
#include "export/outcome_text.hpp"
#include "export/page_pieces.hpp"
#include "export/run_status.hpp"
#include "export/system_charts.hpp"
#include "export/system_page_parts.hpp"
#include "export/text_encoding.hpp"

namespace talvore::exports {
namespace {

// A table of 24 rows stays open, while 25 intervals or 25 history entries make it scroll.
constexpr std::size_t kLongTable = 24;  // rows beyond which a table scrolls down within its box

std::string status_paragraph(const SystemExport& r) {
  const std::string text = outcome_sentence(r);
  if (r.converged()) {
    std::string paragraph = "<p id=\"status\" class=\"status converged\">" + html_escaped(text);
    // A schedule answers the data as read: a slip the check found is said at the top.
    if (!r.warnings.empty())
      paragraph += "<br>\n<strong id=\"warned\">Check the data first: " + html_escaped(system_findings_words(r)) +
                   ".</strong>";
    return paragraph + "</p>\n";
  }
  // For a stopped run the likely cause comes first when one was found, then the reminder that the
  // figures below are a last iterate.
  std::string paragraph = "<p id=\"status\" class=\"status stopped\">" + html_escaped(text);
  if (const std::string cause = system_likely_cause(r); !cause.empty())
    paragraph += "<br>\n<strong id=\"likely-cause\">Likely cause, " + html_escaped(cause) + ".</strong>";
  paragraph += "<br>\n" + html_escaped("There is no schedule: the charts and the tables show the last iterate, the "
                                       "point the run stopped at, which is not a solution.");
  return paragraph + "</p>\n";
}

std::string dispatch_section(const SystemExport& r) {
  std::string words = "<p>Each unit's generation stacked per interval, the thermal units first; a bar is as wide as "
                      "its interval is long.";
  // The sentence about the dashed line is added only for a converged run whose study has losses.
  if (r.converged() && r.study.losses) words += " The dashed line is the load plus the losses the units must also meet.";
  words += "</p>\n";
  return section("dispatch", r.converged() ? "Dispatch" : "Dispatch of the last iterate (not a solution)",
                 words + chart_pair(system_dispatch_chart(r, kWideChart), system_dispatch_chart(r, kNarrowChart)),
                 true);
}

// One section per reservoir, in the study's order of plants.
std::string reservoir_sections(const SystemExport& r) {
  std::string sections;
  // ordinal counts reservoirs only, so the ids run reservoir-1, reservoir-2 and so on with no
  // gaps. With plants A (no reservoir) and B (reservoir), B gets reservoir-1, while j, the plant
  // index, still picks B's data for the chart.
  int ordinal = 0;
  for (std::size_t j = 0; j < r.study.hydro.size(); ++j) {
    if (!r.study.hydro[j].reservoir) continue;
    ++ordinal;
    const std::string heading = "Reservoir " + r.study.hydro[j].name + (r.converged() ? "" : " in the last iterate (not a solution)");
    sections += section("reservoir-" + std::to_string(ordinal), heading,
                        "<p>The volume at the end of every interval (V, the study's volume unit), from the initial "
                        "volume at time 0, between the minimum and the maximum (dotted).</p>\n" +
                            chart_pair(reservoir_chart(r, j, ordinal, kWideChart),
                                       reservoir_chart(r, j, ordinal, kNarrowChart)),
                        true);
  }
  // With no reservoir at all, one placeholder section says why, telling a study with no hydro
  // plant apart from one whose plants all carry a water volume.
  if (ordinal > 0) return sections;
  return section("reservoirs", "Reservoirs",
                 r.study.hydro.empty()
                     ? "<p>No reservoirs: the study has no hydro plant.</p>\n"
                     : "<p>No reservoirs: every hydro plant of the study has a volume of water to turn over the "
                       "horizon.</p>\n",
                 true);
}

std::string price_sections(const SystemExport& r) {
  // A stopped run has no prices, so one placeholder section takes the id price in their place.
  if (!r.converged())
    return section("price", "Prices and water values",
                   "<p>No prices and no water values: the run did not converge.</p>\n", true);
  std::string sections =
      section("price", "Price",
              "<p>What one more MW of load held through an interval would cost, per hour, in $/MWh.</p>\n" +
                  chart_pair(system_price_chart(r, kWideChart), system_price_chart(r, kNarrowChart)),
              true);
  // The water value section is added only when there is at least one hydro plant.
  if (r.study.hydro.empty()) return sections;
  return sections +
         section("water-value", "Water values",
                 "<p>What one more volume unit of water would save, per plant and interval, in $ per volume unit: "
                 "flowing into a reservoir in that interval, or added to a plant's volume to turn over the "
                 "horizon.</p>\n" +
                     chart_pair(water_value_chart(r, kWideChart), water_value_chart(r, kNarrowChart)),
                 true);
}

std::string convergence_section(const SystemExport& r) {
  const ConvergenceHistory history = convergence_history(r);
  std::string convergence;
  // The note on left-out iterations appears only when some were left out. The table scrolls by the
  // length of the history, not by the number of intervals.
  if (r.left_out.count > 0) convergence += "<p>" + html_escaped(left_out_words(history)) + "</p>\n";
  convergence += chart_pair(convergence_chart(history, kWideChart), convergence_chart(history, kNarrowChart));
  return section("convergence", "Convergence", convergence, true) +
         table_box(convergence_table(history), r.history.size() > kLongTable);
}

std::string schedule_sections(const SystemExport& r) {
  // One decision, based on the number of intervals, sets scrolling for every table in this part.
  const bool long_table = static_cast<std::size_t>(r.intervals()) > kLongTable;
  if (!r.converged())
    return section("schedule-section", "Last iterate (not a solution)",
                   "<p>Each unit's output and each reservoir's volume at the end of every interval, at the point "
                   "the run stopped: not a solution.</p>\n" +
                       table_box(last_iterate_table(r), long_table),
                   false);
  // A converged run gets the schedule, then the water table when there are hydro plants, then the
  // totals.
  std::string sections = section("schedule-section", "Schedule", table_box(system_schedule_table(r), long_table), false);
  if (!r.study.hydro.empty())
    sections += section("water-section", "Water",
                        "<p>Each hydro plant's discharge per interval and its water value; a reservoir's spill and "
                        "its volume at the end of the interval.</p>\n" +
                            table_box(water_table(r), long_table),
                        false);
  return sections + section("totals-section", "Totals", system_totals(r), true);
}

std::string warnings_section(const SystemExport& r) {
  // With no warnings the paragraph still carries the id warnings, so that id is present either
  // way.
  if (r.warnings.empty())
    return section("warnings-section", "Warnings",
                   "<p id=\"warnings\">None: the data check found nothing to warn about.</p>\n", true);
  std::string items;
  for (const std::string& warning : r.warnings) items += "<li>" + html_escaped(warning) + "</li>\n";
  return section("warnings-section", "Warnings",
                 "<p>The data check's findings, before the solve (the same lines went to standard error):</p>\n"
                 "<ul id=\"warnings\">\n" + items + "</ul>\n",
                 false);
}

}  // namespace

std::string system_page(const SystemExport& r) {
  // Names are bytes: one that is not UTF-8 is shown escaped, never decoded as Latin-1.
  const std::string shown_name = name_as_utf8(r.name);
  // The study's title heads the page, or the name when the study gives no title.
  const std::string title = r.study.title.empty() ? shown_name : r.study.title;
  // The generator tag lets the export know its own pages (export_kinds.cpp).
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"generator\" content=\"talvore-export\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                     html_escaped(shown_name) + " \xE2\x80\x94 " + html_escaped(title) + "</title>\n<style>\n" +
                     std::string(page_style()) + "</style>\n</head>\n<body>\n";
  page += "<h1>" + html_escaped(title) + "</h1>\n";
  // The interval and unit counts are cast to size_t for plural. run_status turns the outcome and
  // the history into the status name shown in the code tag.
  page += "<p>Study " + html_escaped(name_as_utf8(r.study_file)) + ": " +
          plural(static_cast<std::size_t>(r.intervals()), "interval", "intervals") + ", " +
          plural(static_cast<std::size_t>(r.study.units()), "unit", "units") + ". Status: <code>" +
          std::string(run_status(r.outcome, r.history).name) + "</code>.</p>\n";
  page += status_paragraph(r);
  page += dispatch_section(r);
  page += reservoir_sections(r);
  page += price_sections(r);
  page += convergence_section(r);
  page += schedule_sections(r);
  // The inputs table is never boxed to scroll, however long it is.
  page += section("inputs-section", "Inputs", table_box(system_inputs_table(r), false), false);
  page += warnings_section(r);
  return page + "</body>\n</html>\n";
}

}  // namespace talvore::exports
