#pragma once
// The pieces of a results page that any page of the export uses, whatever
// the study: the style sheet for a screen, a phone and paper; a chart in its
// two sizes; a table in a box of its own; the table of a study's inputs.
//
// The style sheet: charts scale with the page; below 600 px the narrow
// drawing of each chart is shown instead of the wide one, so that its texts
// keep their size; a table scrolls in its box rather than the page; on paper
// (A4 or Letter, whatever the printer has) the wide charts fill the width, no
// chart or heading is parted from what it heads, tables repeat their heads.

#include <string>
#include <string_view>
#include <vector>

namespace talvore::exports {

/// The style sheet, for the page's <style> element.
std::string_view page_style();

/// A section of the page: its heading with what comes under it, kept together
/// on paper when `keep_together` (a chart and its words; not a long table).
std::string section(std::string_view id, std::string_view heading, const std::string& content, bool keep_together);

/// A chart in its wide and narrow drawings (one <svg> each), the page shows one.
std::string chart_pair(const std::string& wide, const std::string& narrow);

/// A table in a box that scrolls on its own; a long one also scrolls down within the box.
std::string table_box(const std::string& table, bool long_table);

/// One row of the inputs table: what it is, its symbol in the data file, its value and unit (texts as shown).
struct InputRow {
  std::string quantity, symbol, value, unit;
};
struct InputGroup {
  std::string title;  ///< "Thermal unit", ...
  std::vector<InputRow> rows;
};

/// The inputs as one table, a heading row per group (id "inputs").
std::string inputs_table(const std::vector<InputGroup>& groups);

}  // namespace talvore::exports
