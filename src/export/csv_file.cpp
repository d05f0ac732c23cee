/*
 * Writes a converged run's schedule as CSV text. The header holds fixed column names, then two
 * columns per limit in kLimits order. Each interval's row holds eight numbers and, for each limit,
 * a 0/1 binds flag and its dual. The decimal-comma style changes only the separator to ';' and the
 * decimal point in each number.
 */
#include "export/csv_file.hpp"

#include <algorithm>
#include <vector>

#include "export/number_text.hpp"

namespace talvore::exports {

std::string csv_number(double value, CsvStyle style) {
  std::string text = shortest(value);
  // Swaps the decimal point of the shortest text, so 1.5 becomes 1,5.
  if (style == CsvStyle::decimal_comma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string csv_text(const StudyResults& results, CsvStyle style) {
  const bool comma = style == CsvStyle::decimal_comma;
  const char separator = comma ? ';' : ',';
  auto number = [style](double v) { return csv_number(v, style); };
  // The header must begin exactly as kCsvMarker or kDecimalCommaCsvMarker. Otherwise the export no
  // longer knows its earlier CSV files, and replacing them needs --force.
  std::vector<std::string> names{comma ? "interval (decimal comma)" : "interval", "duration_h", "load_MW",
                                 "thermal_MW", "hydro_MW", "losses_MW", "turbined_Hm3", "lambda_$_per_MW",
                                 "price_$_per_MWh"};
  for (const Limit limit : kLimits) {
    const std::string name(limit_name(limit));
    names.push_back(name + "_binds");
    names.push_back(name + "_dual_$_per_MW");
  }
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += separator;
    text += name;
  }
  text += '\n';
  for (const IntervalResult& r : results.schedule) {
    text += std::to_string(r.row.interval);
    for (const double v : {r.row.duration, r.row.load, r.row.thermal, r.row.hydro, r.row.losses, r.row.turbined,
                           r.row.lambda, r.price}) {
      text += separator;
      text += number(v);
    }
    // Each row writes r.limits in its own order, so that order must match kLimits for the fields
    // to sit under their header names.
    for (const LimitState& limit : r.limits) {
      text += separator;
      text += limit.binds ? '1' : '0';
      text += separator;
      text += number(limit.dual);
    }
    text += '\n';
  }
  return text;
}

}  // namespace talvore::exports
