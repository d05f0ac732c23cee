/*
 * Builds the page's HTML pieces as strings: a fixed style sheet, a section wrapper, a chart pair,
 * a scrolling table box and the inputs table. Headings and input texts pass through html_escaped,
 * while ids and given content go in as they are. The classes keep, long, group and text that these
 * helpers write are the ones the style sheet targets, so renaming one means changing both.
 */
#include "export/page_pieces.hpp"

#include "export/html_text.hpp"

namespace talvore::exports {

std::string_view page_style() {
  // Order matters: the print block follows the 600 px block with rules of equal weight, so on
  // narrow paper the later rules win and the wide chart is printed, not the narrow one.
  return R"(body { font-family: sans-serif; color: #222; margin: 24px auto; max-width: 960px; padding: 0 12px; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.15em; margin-top: 1.6em; }
p.status { font-size: 1.1em; padding: 8px 12px; border-left: 6px solid; }
p.status.converged { border-color: #1b9e77; background: #eef8f4; }
p.status.stopped { border-color: #e41a1c; background: #fdeeee; font-weight: bold; }
svg.chart { display: block; width: 100%; height: auto; border: 1px solid #ddd; box-sizing: border-box; }
svg.chart-wide { max-width: 900px; }
svg.chart-narrow { display: none; }
.table-box { overflow: auto; max-width: 100%; margin: 0.5em 0; }
.table-box.long { max-height: 70vh; }
.table-box thead th { position: sticky; top: 0; }
table { border-collapse: collapse; font-size: 0.9em; }
th, td { border: 1px solid #ccc; padding: 3px 8px; }
td { text-align: right; font-variant-numeric: tabular-nums; }
td.limits, td.text { text-align: left; }
td.limits { white-space: nowrap; }
th { background: #f3f3f3; }
tr.group th { text-align: left; background: #e8e8e8; }
dl.totals { display: grid; grid-template-columns: max-content max-content; gap: 4px 16px; }
dl.totals dt { font-weight: bold; }
dl.totals dd { margin: 0; }
@media (max-width: 600px) {
  body { margin: 12px auto; padding: 0 8px; }
  h1 { font-size: 1.3em; }
  p.status { font-size: 1em; padding: 6px 8px; }
  svg.chart-wide { display: none; }
  svg.chart-narrow { display: block; }
  table { font-size: 0.85em; }
  th, td { padding: 2px 5px; }
}
@media print {
  @page { margin: 12mm; }
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  svg.chart-wide { display: block; max-width: 100%; border: none; }
  svg.chart-narrow { display: none; }
  section.keep, svg.chart, p.status, dl.totals, tr { break-inside: avoid; page-break-inside: avoid; }
  h1, h2 { break-after: avoid; page-break-after: avoid; }
  .table-box, .table-box.long { overflow: visible; max-height: none; }
  .table-box thead th { position: static; }
  thead { display: table-header-group; }
  table { font-size: 8.5pt; }
  th, td { padding: 1px 5px; }
  p.status { background: none; }
}
)";
}

// The id goes into the attribute as given, the heading is escaped, and content is inserted as
// finished HTML.
std::string section(std::string_view id, std::string_view heading, const std::string& content, bool keep_together) {
  return "<section id=\"" + std::string(id) + "\"" + (keep_together ? " class=\"keep\"" : "") + ">\n<h2>" +
         html_escaped(heading) + "</h2>\n" + content + "</section>\n";
}

// Only joins the two drawings; which one shows is left to the style sheet's display rules, so both
// stay in the markup.
std::string chart_pair(const std::string& wide, const std::string& narrow) { return wide + narrow; }

std::string table_box(const std::string& table, bool long_table) {
  // A long box also gets the class long, which caps its height at 70vh on screen and lifts the cap
  // on paper.
  return std::string("<div class=\"table-box") + (long_table ? " long" : "") + "\">\n" + table + "</div>\n";
}

std::string inputs_table(const std::vector<InputGroup>& groups) {
  std::string t =
      "<table id=\"inputs\">\n<thead><tr><th>Quantity</th><th>Symbol</th><th>Value</th><th>Unit</th></tr></thead>\n"
      "<tbody>\n";
  // Each group opens with a heading row spanning all four columns, then its rows in order; a group
  // with no rows still gets its heading.
  for (const InputGroup& g : groups) {
    t += "<tr class=\"group\"><th colspan=\"4\">" + html_escaped(g.title) + "</th></tr>\n";
    for (const InputRow& r : g.rows) {
      // The value cell has no class, so it is right-aligned with tabular digits; the other three
      // cells are left-aligned text.
      t += "<tr><td class=\"text\">" + html_escaped(r.quantity) + "</td><td class=\"text\"><code>" +
           html_escaped(r.symbol) + "</code></td><td>" + html_escaped(r.value) + "</td><td class=\"text\">" +
           html_escaped(r.unit) + "</td></tr>\n";
    }
  }
  return t + "</tbody>\n</table>\n";
}

}  // namespace talvore::exports
