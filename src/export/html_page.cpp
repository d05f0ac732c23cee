#include "export/html_page.hpp"

#include <cmath>

#include "export/chart_frame.hpp"
#include "export/charts.hpp"
#include "export/convergence_history.hpp"
#include "export/findings_text.hpp"
#include "export/page_pieces.hpp"
#include "export/outcome_text.hpp"
#include "export/html_text.hpp"
#include "export/number_text.hpp"
#include "export/run_status.hpp"
#include "export/text_encoding.hpp"

namespace talvore::exports {
namespace {

std::string cell(double v) { return "<td>" + rounded(v) + "</td>"; }

std::string status_paragraph(const StudyResults& r) {
  const std::string text = outcome_sentence(r);
  if (r.converged()) {
    std::string paragraph = "<p id=\"status\" class=\"status converged\">" + html_escaped(text);
    // A schedule answers the data as read: a slip the check found is said at the top.
    if (!r.warnings.empty())
      paragraph += "<br>\n<strong id=\"warned\">Check the data first: " + html_escaped(findings_words(r.warnings)) +
                   ".</strong>";
    return paragraph + "</p>\n";
  }
  std::string paragraph = "<p id=\"status\" class=\"status stopped\">" + html_escaped(text);
  if (const std::string cause = likely_cause(r); !cause.empty())
    paragraph += "<br>\n<strong id=\"likely-cause\">Likely cause, " + html_escaped(cause) + ".</strong>";
  paragraph += "<br>\n" + html_escaped("There is no schedule: the chart and the table show the last iterate, the point "
                                       "the run stopped at, which is not a solution.");
  return paragraph + "</p>\n";
}

// A value of a warning as its line shows it; a range's open end is blank.
std::string warning_value(double v) { return std::isnan(v) ? std::string() : rounded(v); }

std::string warnings_section(const StudyResults& r) {
  if (r.warnings.empty())
    return section("warnings-section", "Warnings",
                   "<p id=\"warnings\">None: the data check found nothing to warn about.</p>\n", true);
  std::string t = "<table id=\"warnings\">\n<thead><tr><th>Field</th><th>Value</th><th>Range</th>"
                  "<th>Record</th><th>Warning</th></tr></thead>\n<tbody>\n";
  for (const model::Finding& f : r.warnings) {
    std::string unit;
    if (!f.unit.empty()) unit = "&nbsp;" + html_escaped(f.unit);
    std::string value = f.kind == model::FindingKind::title_control_character ? f.text : warning_value(f.value);
    std::string range;
    if (!std::isnan(f.lowest) || !std::isnan(f.highest)) {
      range = std::isnan(f.lowest) ? "at most " : warning_value(f.lowest);
      if (!std::isnan(f.lowest)) range += std::isnan(f.highest) ? " or more" : " to ";
      range += warning_value(f.highest);
      range += unit;
    }
    t += "<tr><td class=\"text\">";
    t += html_escaped(f.field);
    t += "</td><td>";
    t += html_escaped(value);
    t += unit;
    t += "</td><td>";
    t += range;
    t += "</td><td>";
    t += std::to_string(f.record);
    t += "</td><td class=\"text\">";
    t += html_escaped(model::message(f));
    t += "</td></tr>\n";
  }
  t += "</tbody>\n</table>\n";
  return section("warnings-section", "Warnings",
                 "<p>The data check's findings, before the solve (the same lines went to standard error):</p>\n" +
                     table_box(t, false),
                 false);
}

std::string binding_limits(const IntervalResult& x) {
  static const char* const kWords[] = {"thermal max", "thermal min", "hydro max", "hydro min"};
  std::string text;
  for (std::size_t l = 0; l < kLimits.size(); ++l) {
    if (!x.limits[l].binds) continue;
    if (!text.empty()) text += ", ";
    text += kWords[l];
  }
  return text.empty() ? "none" : text;
}

std::string schedule_table(const StudyResults& r) {
  std::string t =
      "<table id=\"schedule\">\n<thead><tr><th>Interval</th><th>Duration (h)</th><th>Load (MW)</th>"
      "<th>Thermal (MW)</th><th>Hydro (MW)</th><th>Losses (MW)</th><th>Turbined (Hm3)</th>"
      "<th>Lambda ($/MW)</th><th>Price ($/MWh)</th><th>Binding limits</th></tr></thead>\n<tbody>\n";
  for (const IntervalResult& x : r.schedule) {
    t += "<tr><td>" + std::to_string(x.row.interval) + "</td>" + cell(x.row.duration) + cell(x.row.load) +
         cell(x.row.thermal) + cell(x.row.hydro) + cell(x.row.losses) + cell(x.row.turbined) + cell(x.row.lambda) +
         cell(x.price) + "<td class=\"limits\">" + binding_limits(x) + "</td></tr>\n";
  }
  return t + "</tbody>\n</table>\n";
}

std::string last_iterate_table(const StudyResults& r) {
  std::string t =
      "<table id=\"schedule\" class=\"last-iterate\">\n<thead><tr><th>Interval</th><th>Duration (h)</th>"
      "<th>Load (MW)</th><th>Thermal (MW)</th><th>Hydro (MW)</th></tr></thead>\n<tbody>\n";
  for (const IterateRow& x : r.last_iterate) {
    t += "<tr><td>" + std::to_string(x.interval) + "</td>" + cell(x.duration) + cell(x.load) + cell(x.thermal) +
         cell(x.hydro) + "</tr>\n";
  }
  return t + "</tbody>\n</table>\n";
}

std::string totals(const StudyResults& r) {
  return "<dl class=\"totals\" id=\"totals\">\n<dt>Turbined volume</dt><dd>" + rounded(r.turbined_volume) +
         " Hm3</dd>\n<dt>Thermal cost</dt><dd>" + rounded(r.thermal_cost) +
         " $</dd>\n<dt>Water value</dt><dd>" + rounded(r.water_value) + " $/Hm3</dd>\n</dl>\n";
}

// The study's data as read, in the data file's units.
std::string inputs_section(const StudyResults& r) {
  const StudyInputs& in = r.inputs;
  auto v = [](double x) { return std::isfinite(x) ? shortest(x) : rounded(x); };
  double horizon = 0, least = 0, most = 0;
  for (const double d : in.duration) horizon += d;
  finite_range(in.load, least, most);
  const std::vector<InputGroup> groups{
      {"Horizon (records 2 and 3)",
       {{"Intervals", "nint", std::to_string(r.intervals), ""},
        {"Total duration", "dur", v(horizon), "h"},
        {"Loads, lowest to highest (each interval's in the schedule)", "load", v(least) + " to " + v(most), "MW"}}},
      {"Thermal unit, cost F(pt) = c0 + c1 pt + ½ qqq pt² (record 7)",
       {{"Constant cost", "c0", v(in.c0), "$/h"},
        {"Linear cost", "c1", v(in.c1), "$/MWh"},
        {"Quadratic cost", "qqq", v(in.qqq), "$/MW²h"},
        {"Minimum", "ptmin", v(in.ptmin), "MW"},
        {"Maximum", "ptmax", v(in.ptmax), "MW"}}},
      {"Hydro unit, water q(ph) = a0 + a1 ph (record 8)",
       {{"Constant discharge", "a0", v(in.a0), "Hm3/h"},
        {"Discharge per MW", "a1", v(in.a1), "Hm3/MWh"},
        {"Minimum", "phmin", v(in.phmin), "MW"},
        {"Maximum", "phmax", v(in.phmax), "MW"},
        {"Water to turbine over the horizon", "vtot", v(in.vtot), "Hm3"}}},
      {"Losses zeta_0 + zeta_t pt + zeta_h ph + ½ gamma_t pt² + ½ gamma_h ph² (record 9)",
       {{"Constant", "zeta_0", v(in.zeta_0), "MW"},
        {"Per MW thermal", "zeta_t", v(in.zeta_t), "MW/MW"},
        {"Per MW hydro", "zeta_h", v(in.zeta_h), "MW/MW"},
        {"Quadratic, thermal", "gamma_t", v(in.gamma_t), "1/MW"},
        {"Quadratic, hydro", "gamma_h", v(in.gamma_h), "1/MW"},
        {"Base power", "pbase", v(in.pbase), "MW"}}},
      {"Solver (records 5, 15 and 16)",
       {{"Outer iterations, at most", "maxext", std::to_string(in.maxext), ""},
        {"Outer tolerance on the step", "epsext", v(in.epsext), "per unit"},
        {"QP iterations, at most", "maxit", std::to_string(in.maxit), ""},
        {"QP tolerance", "epsln", v(in.epsln), ""},
        {"Step factor", "rho", v(in.rho), ""},
        {"Centring factor", "sigma", v(in.sigma), ""},
        {"Initial barrier parameter", "mu0", v(in.mu0), ""},
        {"Zero threshold of a step", "epslnp", v(in.epslnp), ""},
        {"Givens weight tolerance", "epslngiv", v(in.epslngiv), ""},
        {"Trace level", "iprint", std::to_string(in.iprint), ""}}},
  };
  return section("inputs-section", "Inputs", table_box(inputs_table(groups), false), false);
}

}  // namespace

std::string html_page(const StudyResults& r) {
  // Names are bytes: one that is not UTF-8 is shown escaped, never decoded as Latin-1.
  const std::string shown_name = name_as_utf8(r.name);
  const std::string title = r.title.empty() ? shown_name : r.title;
  // The generator tag lets the export know its own pages (export_kinds.cpp).
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"generator\" content=\"talvore-export\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                     html_escaped(shown_name) + " \xE2\x80\x94 " + html_escaped(title) + "</title>\n<style>\n" + std::string(page_style()) +
                     "</style>\n</head>\n<body>\n";
  page += "<h1>" + html_escaped(title) + "</h1>\n";
  page += "<p>Study " + html_escaped(name_as_utf8(r.data_file)) + ": " + plural(static_cast<std::size_t>(r.intervals), "interval", "intervals") +
          ". Status: <code>" + std::string(run_status(r.outcome, r.history).name) + "</code>.</p>\n";
  page += status_paragraph(r);

  page += section("dispatch", r.converged() ? "Dispatch" : "Dispatch of the last iterate (not a solution)",
                  chart_pair(dispatch_chart(r, kWideChart), dispatch_chart(r, kNarrowChart)), true);
  if (r.converged()) {
    page += section("price", "Price",
                    "<p>The price of an interval is its Lambda divided by its duration, in $/MWh, so that intervals of "
                    "different lengths compare. Water value: <strong>" + rounded(r.water_value) + " $/Hm3</strong>.</p>\n" +
                        chart_pair(price_chart(r, kWideChart), price_chart(r, kNarrowChart)),
                    true);
  } else {
    page += section("price", "Price", "<p>No prices: the run did not converge.</p>\n", true);
  }

  const ConvergenceHistory history = convergence_history(r);
  std::string convergence;
  if (r.left_out.count > 0) convergence += "<p>" + html_escaped(left_out_words(history)) + "</p>\n";
  convergence += chart_pair(convergence_chart(history, kWideChart), convergence_chart(history, kNarrowChart));
  page += section("convergence", "Convergence", convergence, true);
  page += table_box(convergence_table(history), r.history.size() > 24);

  constexpr std::size_t kLongTable = 24;  // rows beyond which a table scrolls down within its box
  if (r.converged()) {
    page += section("schedule-section", "Schedule", table_box(schedule_table(r), r.schedule.size() > kLongTable), false);
    page += section("totals-section", "Totals", totals(r), true);
  } else {
    page += section("schedule-section", "Last iterate (not a solution)",
                    table_box(last_iterate_table(r), r.last_iterate.size() > kLongTable), false);
  }
  page += inputs_section(r);
  page += warnings_section(r);
  return page + "</body>\n</html>\n";
}

}  // namespace talvore::exports
