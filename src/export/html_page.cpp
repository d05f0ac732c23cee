#include "export/html_page.hpp"

#include <cmath>

#include "export/charts.hpp"
#include "export/findings_text.hpp"
#include "export/outcome_text.hpp"
#include "export/html_text.hpp"
#include "export/number_text.hpp"
#include "export/run_status.hpp"
#include "export/text_encoding.hpp"

namespace talvore::exports {
namespace {

constexpr const char* kStyle = R"(body { font-family: sans-serif; color: #222; margin: 24px auto; max-width: 960px; padding: 0 12px; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.15em; margin-top: 1.6em; }
p.status { font-size: 1.1em; padding: 8px 12px; border-left: 6px solid; }
p.status.converged { border-color: #1b9e77; background: #eef8f4; }
p.status.stopped { border-color: #e41a1c; background: #fdeeee; font-weight: bold; }
svg.chart { display: block; max-width: 100%; height: auto; border: 1px solid #ddd; }
table { border-collapse: collapse; font-size: 0.9em; }
th, td { border: 1px solid #ccc; padding: 3px 8px; }
td { text-align: right; font-variant-numeric: tabular-nums; }
td.limits, td.text { text-align: left; }
th { background: #f3f3f3; }
dl.totals { display: grid; grid-template-columns: max-content max-content; gap: 4px 16px; }
dl.totals dt { font-weight: bold; }
dl.totals dd { margin: 0; }
)";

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
  std::string t = "<h2 id=\"warnings-heading\">Warnings</h2>\n";
  if (r.warnings.empty()) return t + "<p id=\"warnings\">None: the data check found nothing to warn about.</p>\n";
  t += "<p>The data check's findings, before the solve (the same lines went to standard error):</p>\n"
       "<div class=\"table-box\">\n<table id=\"warnings\">\n<thead><tr><th>Field</th><th>Value</th><th>Range</th>"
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
  return t + "</tbody>\n</table>\n</div>\n";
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

// The middle of a long run, left out of the chart and the table.
std::string left_out_words(const StudyResults& r) {
  const model::LeftOutIterations& out = r.left_out;
  return "Outer iterations " + std::to_string(out.first_kext) + " to " + std::to_string(out.last_kext) + " (" +
         plural(static_cast<std::size_t>(out.count), "iteration", "iterations") + ", " +
         std::to_string(out.qp_iterations) + " QP iterations, step norms " + rounded(out.smallest_step) + " to " +
         rounded(out.largest_step) + ") are left out of the chart and the table.";
}

std::string convergence_table(const StudyResults& r) {
  std::string t =
      "<table id=\"iterations\">\n<thead><tr><th>Outer iteration</th><th>QP iterations</th><th>QP</th>"
      "<th>Step norm (per unit)</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < r.history.size(); ++i) {
    const model::OuterIteration& it = r.history[i];
    if (r.left_out.count > 0 && i == model::OuterState::kKeptAtEachEnd)
      t += "<tr><td colspan=\"4\">" + html_escaped(left_out_words(r)) + "</td></tr>\n";
    const char* qp = it.not_finite ? "results not finite" : it.qp_converged ? "converged" : "stopped at its limit";
    const bool step = it.qp_converged && !it.not_finite;
    t += "<tr><td>" + std::to_string(it.kext) + "</td><td>" + std::to_string(it.k) + "</td><td>" + qp + "</td>" +
         (step ? cell(it.xnorm) : std::string("<td>none</td>")) + "</tr>\n";
  }
  return t + "</tbody>\n</table>\n";
}

}  // namespace

std::string html_page(const StudyResults& r) {
  // Names are bytes: one that is not UTF-8 is shown escaped, never decoded as Latin-1.
  const std::string shown_name = name_as_utf8(r.name);
  const std::string title = r.title.empty() ? shown_name : r.title;
  // The generator tag lets the export know its own pages (export_kinds.cpp).
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"generator\" content=\"talvore-export\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                     html_escaped(shown_name) + " \xE2\x80\x94 " + html_escaped(title) + "</title>\n<style>\n" + kStyle +
                     "</style>\n</head>\n<body>\n";
  page += "<h1>" + html_escaped(title) + "</h1>\n";
  page += "<p>Study " + html_escaped(name_as_utf8(r.data_file)) + ": " + plural(static_cast<std::size_t>(r.intervals), "interval", "intervals") +
          ". Status: <code>" + std::string(run_status(r.outcome, r.history).name) + "</code>.</p>\n";
  page += status_paragraph(r);

  page += r.converged() ? "<h2>Dispatch</h2>\n" : "<h2>Dispatch of the last iterate (not a solution)</h2>\n";
  page += dispatch_chart(r);

  page += "<h2>Price</h2>\n";
  if (r.converged()) {
    page += "<p>The price of an interval is its Lambda divided by its duration, in $/MWh, so that intervals of "
            "different lengths compare. Water value: <strong>" + rounded(r.water_value) + " $/Hm3</strong>.</p>\n";
    page += price_chart(r);
  } else {
    page += "<p>No prices: the run did not converge.</p>\n";
  }

  page += "<h2>Convergence</h2>\n";
  if (r.left_out.count > 0) page += "<p>" + html_escaped(left_out_words(r)) + "</p>\n";
  page += convergence_chart(r);
  page += convergence_table(r);

  if (r.converged()) {
    page += "<h2>Schedule</h2>\n" + schedule_table(r);
    page += "<h2>Totals</h2>\n" + totals(r);
  } else {
    page += "<h2>Last iterate (not a solution)</h2>\n" + last_iterate_table(r);
  }
  page += warnings_section(r);
  return page + "</body>\n</html>\n";
}

}  // namespace talvore::exports
