/*
 * Typed reads of one study-file table, each refusing a bad value by throwing StudyError with the
 * file, a line and the key's dotted path. Every read starts at required() or find(), turns a
 * toml++ node into a checked C++ value, and reports failure through fail() or a direct throw
 * carrying line_of() of the node at fault. Paths grow as tables nest: table() and csv_column()
 * build child StudyTables whose path is the parent's path_of(key), so errors deep inside read like
 * "hydro[2].reservoir.min[3]". Per-interval and list values come from a number, an array or a {
 * csv, column } table, the last read through read_csv_column.
 */
#include "study/study_table.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "recordio/printable.hpp"
#include "study/csv_column.hpp"
#include "study/message_text.hpp"
#include "study/study_error.hpp"

namespace talvore::study {
namespace {

int line_of_source(const toml::source_region& source) { return static_cast<int>(source.begin.line); }

// Entries are numbered from 1 in messages: index 0 of "load" becomes "load[1]".
std::string element_path(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index + 1) + "]";
}

}  // namespace

// Names the node's type with its article so a message reads "must be a number, not a string"; a
// node of type none gives "nothing".
std::string type_name(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "an array";
    case toml::node_type::string: return "a string";
    case toml::node_type::integer: return "an integer";
    case toml::node_type::floating_point: return "a floating-point number";
    case toml::node_type::boolean: return "a boolean";
    case toml::node_type::date: return "a date";
    case toml::node_type::time: return "a time";
    case toml::node_type::date_time: return "a date-time";
    case toml::node_type::none: break;
  }
  return "nothing";
}

// Keeps references to the toml table and the file name, not copies, so both must outlive this
// object and every child table made from it.
StudyTable::StudyTable(const toml::table& table, std::string path, const std::string& file)
    : table_(table), path_(std::move(path)), file_(file) {}

// The key passes through printable() before joining; at the top level (empty path) the result is
// the bare key, e.g. "load", otherwise e.g. "hydro[2].reservoir.min".
std::string StudyTable::path_of(std::string_view key) const {
  const std::string shown = recordio::printable(key);
  return path_.empty() ? shown : path_ + "." + shown;
}

int StudyTable::line() const { return path_.empty() ? 0 : line_of_source(table_.source()); }

// A node whose line is 0, or no node at all, falls back to the table's own line, so a missing key
// is reported at its table's header.
int StudyTable::line_of(const toml::node* node) const {
  if (node != nullptr && line_of_source(node->source()) > 0) return line_of_source(node->source());
  return line();
}

void StudyTable::fail(std::string_view key, const toml::node* at, const std::string& problem) const {
  throw StudyError{file_, line_of(at), path_of(key), problem};
}

// The error uses the table's own path as the key and the table's line.
void StudyTable::fail_here(const std::string& problem) const { throw StudyError{file_, line(), path_, problem}; }

void StudyTable::refuse_unknown_keys(std::initializer_list<std::string_view> allowed,
                                     std::string_view table_name) const {
  const toml::key* first = nullptr;
  for (auto&& [key, value] : table_) {
    if (std::find(allowed.begin(), allowed.end(), key.str()) != allowed.end()) continue;
    const auto& at = key.source().begin;
    if (first == nullptr || at.line < first->source().begin.line ||
        (at.line == first->source().begin.line && at.column < first->source().begin.column))
      first = &key;
  }
  if (first == nullptr) return;
  std::string known;
  for (std::string_view k : allowed) known += (known.empty() ? "" : ", ") + std::string(k);
  throw StudyError{file_, line_of_source(first->source()), path_of(first->str()),
                   "unknown key; " + std::string(table_name) + " takes " + known};
}

// fail() never returns, so the dereference below only runs for a key that was found.
const toml::node& StudyTable::required(std::string_view key) const {
  const toml::node* node = find(key);
  if (node == nullptr) fail(key, nullptr, "missing key");
  return *node;
}

// Integers are widened to double and accepted wherever a number is; the finite check then refuses
// the inf and nan that TOML floats may hold.
double StudyTable::number_at(const toml::node& node, const std::string& path) const {
  double value = 0.0;
  if (const auto* i = node.as_integer()) {
    value = static_cast<double>(i->get());
  } else if (const auto* f = node.as_floating_point()) {
    value = f->get();
  } else {
    throw StudyError{file_, line_of(&node), path, "must be a number, not " + type_name(node)};
  }
  if (!std::isfinite(value))
    throw StudyError{file_, line_of(&node), path, number_text(value) + " is not a finite number"};
  return value;
}

double StudyTable::number(std::string_view key) const { return number_at(required(key), path_of(key)); }

// Absent gives no value, but a present key of the wrong type or with a non-finite value still
// throws.
std::optional<double> StudyTable::optional_number(std::string_view key) const {
  if (!has(key)) return std::nullopt;
  return number(key);
}

// Checks type, then range: with lo 0, hi 4 and range "0 to 4", a value of 7 gives "7 is outside 0
// to 4"; a float such as 2.0 is refused, not rounded.
std::int64_t StudyTable::integer(std::string_view key, std::int64_t lo, std::int64_t hi,
                                 std::string_view range) const {
  const toml::node& node = required(key);
  const auto* i = node.as_integer();
  if (i == nullptr) fail(key, &node, "must be a whole number (no decimal point), not " + type_name(node));
  if (i->get() < lo || i->get() > hi)
    fail(key, &node, std::to_string(i->get()) + " is outside " + std::string(range));
  return i->get();
}

std::string StudyTable::text(std::string_view key) const {
  const toml::node& node = required(key);
  const auto* s = node.as_string();
  if (s == nullptr) fail(key, &node, "must be a string (in quotes), not " + type_name(node));
  return s->get();
}

// Only absence takes the fallback; a present value that is not a boolean, such as 1, is refused.
bool StudyTable::flag(std::string_view key, bool fallback) const {
  const toml::node* node = find(key);
  if (node == nullptr) return fallback;
  const auto* b = node->as_boolean();
  if (b == nullptr) fail(key, node, "must be true or false, not " + type_name(*node));
  return b->get();
}

// Exactly three entries are required; each is checked as a finite number under its own 1-based
// path, e.g. "cost[3]".
std::array<double, 3> StudyTable::coefficients(std::string_view key) const {
  const toml::node& node = required(key);
  const auto* array = node.as_array();
  if (array == nullptr) fail(key, &node, "must be an array of 3 numbers, not " + type_name(node));
  if (array->size() != 3) fail(key, &node, "must be an array of 3 numbers, has " + std::to_string(array->size()));
  std::array<double, 3> c{};
  for (std::size_t i = 0; i < 3; ++i) c[i] = number_at(*array->get(i), element_path(path_of(key), i));
  return c;
}

// Written as !(value > 0.0) so zero and negative durations are refused; ValueRule::any adds
// nothing beyond the finite check already made.
void StudyTable::check_rule(const std::string& path, const toml::node* at, double value, ValueRule rule) const {
  if (rule == ValueRule::duration && !(value > 0.0))
    throw StudyError{file_, line_of(at), path, number_text(value) + " h is not positive"};
}

// Each entry is checked for being a finite number before its rule, and the first bad one throws
// with its element path and its own line.
std::vector<double> StudyTable::array_values(std::string_view key, const toml::array& array, ValueRule rule) const {
  std::vector<double> values;
  values.reserve(array.size());
  for (std::size_t i = 0; i < array.size(); ++i) {
    const std::string path = element_path(path_of(key), i);
    values.push_back(number_at(*array.get(i), path));
    check_rule(path, array.get(i), values.back(), rule);
  }
  return values;
}

// The inline table is read as a child StudyTable under the key's path, so a missing entry reports
// as e.g. "load.csv". The request carries the study's file, the table's line and the key, plus the
// line of the csv entry, for read_csv_column's own messages.
std::vector<double> StudyTable::csv_column(std::string_view key, const toml::table& csv_source, std::size_t intervals,
                                           ValueRule rule) const {
  const StudyTable csv(csv_source, path_of(key), file_);
  csv.refuse_unknown_keys({"csv", "column"}, "a CSV column { csv = \"FILE\", column = \"NAME\" }");
  CsvRequest request;
  request.study_file = file_;
  request.line = line_of(&csv_source);
  request.key = path_of(key);
  request.csv = csv.text("csv");
  request.csv_line = csv.line_of(csv.find("csv"));
  request.column = csv.text("column");
  // Zero intervals means no horizon to match: the whole column is read with no limit, as list()
  // asks.
  const bool whole = intervals == 0;
  CsvColumn column = read_csv_column(request, whole ? std::numeric_limits<std::size_t>::max() : intervals);
  // Only a short column is refused here; 20 values for a 24-interval horizon gives "has 20 values,
  // the horizon has 24 intervals".
  if (!whole && column.values.size() < intervals)
    fail(key, &csv_source,
         "CSV column " + in_quotes(request.column) + " of " + in_quotes(column.path) + " has " +
             count_text(column.values.size(), "value", "values") + ", the horizon has " +
             count_text(intervals, "interval", "intervals"));
  // Duration errors from a CSV column name the CSV file and the value's own line there, not the
  // study file.
  for (std::size_t i = 0; i < column.values.size(); ++i) {
    if (rule == ValueRule::duration && !(column.values[i] > 0.0))
      throw StudyError{column.path, column.lines[i], request.key,
                       "column " + in_quotes(request.column) + ": " + number_text(column.values[i]) +
                           " h is not positive"};
  }
  return std::move(column.values);
}

// A single number is copied into every interval, so load = 500 over 24 intervals gives 24 values
// of 500. An array must hold exactly one value per interval, while a CSV column is refused only
// when it is shorter than the horizon.
std::vector<double> StudyTable::per_interval(std::string_view key, int intervals, bool number_allowed,
                                             ValueRule rule) const {
  const toml::node& node = required(key);
  const auto count = static_cast<std::size_t>(intervals);
  if (node.is_number()) {
    if (!number_allowed)
      fail(key, &node, "must be an array of one value per interval or a CSV column, not a single number");
    const double value = number_at(node, path_of(key));
    check_rule(path_of(key), &node, value, rule);
    return std::vector<double>(count, value);
  }
  if (const auto* array = node.as_array()) {
    if (array->size() != count)
      fail(key, &node,
           "has " + count_text(array->size(), "value", "values") + ", the horizon has " +
               count_text(count, "interval", "intervals"));
    return array_values(key, *array, rule);
  }
  if (const auto* csv_source = node.as_table()) {
    return csv_column(key, *csv_source, count, rule);
  }
  // The message lists only the forms this key accepts, leaving out the single number when
  // number_allowed is false.
  fail(key, &node,
       std::string(number_allowed ? "must be a number, an array of one value per interval"
                                  : "must be an array of one value per interval") +
           " or a CSV column { csv = \"FILE\", column = \"NAME\" }, not " + type_name(node));
}

// Passes 0 as the interval count so the whole CSV column is taken; an empty array gives an empty
// vector.
std::vector<double> StudyTable::list(std::string_view key, ValueRule rule) const {
  const toml::node& node = required(key);
  if (const auto* array = node.as_array()) return array_values(key, *array, rule);
  if (const auto* csv_source = node.as_table()) {
    return csv_column(key, *csv_source, 0, rule);
  }
  fail(key, &node, "must be an array of numbers or a CSV column { csv = \"FILE\", column = \"NAME\" }, not " +
                       type_name(node));
}

// The child shares this table's file name and extends the path, so its errors read e.g.
// "hydro[2].reservoir.min"; a key that is present but not a table throws rather than reading as
// absent.
std::optional<StudyTable> StudyTable::table(std::string_view key) const {
  const toml::node* node = find(key);
  if (node == nullptr) return std::nullopt;
  const auto* t = node->as_table();
  if (t == nullptr) fail(key, node, "must be a table, not " + type_name(*node));
  return StudyTable(*t, path_of(key), file_);
}

}  // namespace talvore::study
