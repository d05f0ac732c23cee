#include "export/text_pieces.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace talvore::exports {

// ---- Numbers ------------------------------------------------------------------------

// `value` with `decimals` decimals; "n/a" when it is not a finite number.
std::string fixed(double value, int decimals) {
  if (!std::isfinite(value)) return "n/a";
  if (value == 0.0) value = 0.0;  // no "-0.0"
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string s(text, end);
  if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-') s.erase(0, 1);  // -0.00
  return s;
}

// The decimals a column needs: at least `least`, and enough to show three
// significant digits of its smallest non-zero value (at most 6).
int decimals_for(const std::vector<double>& values, int least) {
  double smallest = 0.0;
  for (const double v : values)
    if (std::isfinite(v) && v != 0.0 && (smallest == 0.0 || std::fabs(v) < smallest)) smallest = std::fabs(v);
  if (smallest == 0.0) return least;
  const int wanted = 2 - static_cast<int>(std::floor(std::log10(smallest)));
  return std::clamp(wanted, least, 6);
}

// Hours as the table shows them: whole hours without decimals.
std::string hours(double h, int decimals) { return fixed(h, decimals); }

int hour_decimals(const std::vector<double>& edges) {
  for (int decimals = 0; decimals < 3; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    if (std::all_of(edges.begin(), edges.end(), [&](double h) {
          return !std::isfinite(h) || std::fabs(h * scale - std::round(h * scale)) < 1e-9 * scale;
        }))
      return decimals;
  }
  return 3;
}

// ---- Text ---------------------------------------------------------------------------

// `text` wrapped at kTextWidth columns: the first line starts with `first`, the
// others with `indent` blanks; a blank goes before every word but the first
// of a continued line.
std::string wrapped(const std::string& first, const std::string& text, std::size_t indent) {
  std::string out = first;
  std::size_t column = first.size();
  bool fresh = true, continued = false;
  std::size_t at = 0;
  while (at <= text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view word(text.data() + at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!fresh && column + 1 + word.size() > kTextWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      fresh = continued = true;
    }
    if (!(fresh && continued)) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    fresh = false;
  }
  return out + "\n";
}

std::vector<double> edges_of(const std::vector<double>& durations) {
  std::vector<double> edges{0.0};
  for (const double d : durations) edges.push_back(edges.back() + d);
  return edges;
}

}  // namespace talvore::exports
