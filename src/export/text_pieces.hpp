#pragma once
// The plain-text pieces of the text reports (NAME.txt): numbers with a
// column's decimals, prose wrapped within a terminal's width, and tables of
// right-aligned columns.

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace talvore::exports {

/// Prose is wrapped at this many columns, within an e-mail's and a terminal's width.
constexpr std::size_t kTextWidth = 96;

/// `value` with `decimals` decimals; "n/a" when it is not a finite number.
std::string fixed(double value, int decimals);

/// The decimals a column needs: at least `least`, and enough to show three
/// significant digits of its smallest non-zero value (at most 6).
int decimals_for(const std::vector<double>& values, int least);

/// Hours as the table shows them: whole hours without decimals.
std::string hours(double h, int decimals);

/// The fewest decimals (0 to 3) that show every one of the edges exactly.
int hour_decimals(const std::vector<double>& edges);

/// `text` wrapped at kTextWidth columns: the first line starts with `first`,
/// the others with `indent` blanks.
std::string wrapped(const std::string& first, const std::string& text, std::size_t indent);

/// The times at which the intervals start and end: 0, d1, d1 + d2, ... (hours).
std::vector<double> edges_of(const std::vector<double>& durations);

/// A table with right-aligned columns (the last may be left-aligned), its
/// header over two lines: the name and the unit.
class Table {
 public:
  Table(std::vector<std::string> names, std::vector<std::string> units, bool last_left)
      : names_(std::move(names)), units_(std::move(units)), last_left_(last_left) {}

  void row(std::vector<std::string> cells) { rows_.push_back({false, std::move(cells)}); }
  /// A line of its own between rows (a day's heading).
  void heading(std::string text) { rows_.push_back({true, {std::move(text)}}); }

  std::string text() const {
    std::vector<std::size_t> width(names_.size());
    for (std::size_t c = 0; c < names_.size(); ++c) width[c] = std::max(names_[c].size(), units_[c].size());
    for (const Row& r : rows_)
      if (!r.heading)
        for (std::size_t c = 0; c < r.cells.size(); ++c) width[c] = std::max(width[c], r.cells[c].size());
    std::string out = line(names_, width) + line(units_, width);
    for (const Row& r : rows_) out += r.heading ? "  " + r.cells[0] + "\n" : line(r.cells, width);
    return out;
  }

 private:
  std::string line(const std::vector<std::string>& cells, const std::vector<std::size_t>& width) const {
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const std::size_t pad = width[c] - cells[c].size();
      out += "  ";
      if (last_left_ && c + 1 == cells.size()) {
        out += cells[c];
      } else {
        out += std::string(pad, ' ') + cells[c];
      }
    }
    out.erase(out.find_last_not_of(' ') + 1);
    return out + "\n";
  }

  struct Row {
    bool heading;
    std::vector<std::string> cells;
  };
  std::vector<std::string> names_, units_;
  bool last_left_;
  std::vector<Row> rows_;
};

}  // namespace talvore::exports
