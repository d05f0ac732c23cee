/*
 * Builds the CSV as a list of header names and a parallel list of per-interval value functions,
 * then writes the header line and one line per interval, each value formatted by csv_number in the
 * chosen style. The interval number and the binding-limits text are written around the value
 * columns, so names always holds two entries more than values.
 */
#include "export/system_csv.hpp"

#include <functional>
#include <vector>


namespace talvore::exports {

std::string csv_field(const std::string& field, char separator) {
  // Quoting happens only for the separator, a double quote or a line end; e.g. a"b becomes "a""b".
  if (field.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string system_csv_text(const SystemExport& r, CsvStyle style) {
  const bool comma = style == CsvStyle::decimal_comma;
  // In the decimal-comma style numbers carry commas, so fields are split by semicolons.
  const char separator = comma ? ';' : ',';
  auto number = [style](double v) { return csv_number(v, style); };
  const system::SystemResults& s = r.results;

  // The columns: a header and the value of each interval.
  std::vector<std::string> names{comma ? "interval (decimal comma)" : "interval", "duration_h", "load_MW"};
  // The functions hold references into r.results and are called only within this function.
  std::vector<std::function<double(std::size_t)>> values{
      [&](std::size_t t) { return s.intervals[t].duration; }, [&](std::size_t t) { return s.intervals[t].load; }};
  for (const system::ThermalResults& u : s.thermal) {
    names.push_back(u.name + "_MW");
    values.emplace_back([&u](std::size_t t) { return u.output[t]; });
  }
  for (const system::HydroResults& h : s.hydro) {
    names.push_back(h.name + "_MW");
    values.emplace_back([&h](std::size_t t) { return h.output[t]; });
  }
  for (const system::HydroResults& h : s.hydro) {
    names.push_back(h.name + "_discharge_V_per_h");
    values.emplace_back([&h](std::size_t t) { return h.discharge[t]; });
  }
  for (const system::HydroResults& h : s.hydro) {
    if (!h.reservoir) continue;
    names.push_back(h.name + "_spill_V_per_h");
    values.emplace_back([&h](std::size_t t) { return h.spill[t]; });
  }
  for (const system::HydroResults& h : s.hydro) {
    if (!h.reservoir) continue;
    names.push_back(h.name + "_volume_V");
    values.emplace_back([&h](std::size_t t) { return h.volume[t]; });
  }
  for (const system::HydroResults& h : s.hydro) {
    names.push_back(h.name + "_water_value_$_per_V");
    values.emplace_back([&h](std::size_t t) { return h.water_value[t]; });
  }
  names.insert(names.end(), {"losses_MW", "price_$_per_MWh", "binding_limits"});
  values.emplace_back([&](std::size_t t) { return s.intervals[t].losses; });
  values.emplace_back([&](std::size_t t) { return s.intervals[t].price; });

  std::string text;
  for (std::size_t c = 0; c < names.size(); ++c) {
    if (c > 0) text += separator;
    text += csv_field(names[c], separator);
  }
  text += '\n';
  for (std::size_t t = 0; t < s.intervals.size(); ++t) {
    // Intervals are numbered from 1.
    text += std::to_string(t + 1);
    for (const auto& value : values) {
      text += separator;
      text += number(value(t));
    }
    std::string limits;
    // With "; " between limits, a row with two limits holds the semicolon separator of the
    // decimal-comma style, so csv_field quotes it.
    for (const std::string& limit : r.binding[t]) {
      if (!limits.empty()) limits += "; ";
      limits += limit;
    }
    text += separator;
    text += csv_field(limits, separator);
    text += '\n';
  }
  return text;
}

}  // namespace talvore::exports
