#pragma once
// One table of a study file with its key path ("hydro[2].reservoir"), and
// the typed reads every key goes through, each failing with the file, the
// line and the key's path. The reader's own helper: the rest of the program
// never sees toml++.

#include <toml++/toml.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvore::study {

/// What a value must be, beyond a finite number.
enum class ValueRule {
  any,
  duration,  ///< positive, in hours
};

class StudyTable {
 public:
  /// `path` is empty for the file's top level.
  StudyTable(const toml::table& table, std::string path, const std::string& file);

  /// The path of a key of this table, e.g. "hydro[2].reservoir" + "min".
  std::string path_of(std::string_view key) const;
  const std::string& path() const { return path_; }
  const std::string& file() const { return file_; }
  /// The line of the table's header (or first key); 0 for the top level.
  int line() const;
  /// The line of a node; the table's own for none.
  int line_of(const toml::node* node) const;

  const toml::node* find(std::string_view key) const { return table_.get(key); }
  bool has(std::string_view key) const { return table_.get(key) != nullptr; }

  /// Refuses the first key, in file order, that is not in `allowed`;
  /// `table_name` says which table it is, e.g. "[[thermal]]".
  void refuse_unknown_keys(std::initializer_list<std::string_view> allowed, std::string_view table_name) const;

  /// Throws StudyError for `key` of this table at the line of `at` (the
  /// table's own line when null).
  [[noreturn]] void fail(std::string_view key, const toml::node* at, const std::string& problem) const;
  /// Throws StudyError for the table itself.
  [[noreturn]] void fail_here(const std::string& problem) const;

  /// A required key's node: "missing key" when absent.
  const toml::node& required(std::string_view key) const;

  double number(std::string_view key) const;
  std::optional<double> optional_number(std::string_view key) const;
  /// A whole number within [lo, hi]; `range` says it when it is not, e.g. "0 to 4".
  std::int64_t integer(std::string_view key, std::int64_t lo, std::int64_t hi, std::string_view range) const;
  std::string text(std::string_view key) const;
  bool flag(std::string_view key, bool fallback) const;
  /// [a, b, c] of three numbers (cost and discharge coefficients).
  std::array<double, 3> coefficients(std::string_view key) const;
  /// One value per interval: an array of `intervals` numbers, a CSV column of
  /// at least that many (the first `intervals` taken), or, when
  /// `number_allowed`, one number for every interval.
  std::vector<double> per_interval(std::string_view key, int intervals, bool number_allowed,
                                   ValueRule rule = ValueRule::any) const;
  /// As many values as given: an array of numbers or a whole CSV column.
  std::vector<double> list(std::string_view key, ValueRule rule = ValueRule::any) const;
  /// A sub-table, or none when absent ("must be a table" for another type).
  std::optional<StudyTable> table(std::string_view key) const;
  /// A finite number held by `node` (an entry of an array), `path` its key's path.
  double number_at(const toml::node& node, const std::string& path) const;

 private:
  // The column a { csv, column } table names: its first `intervals` values
  // (fewer refused), or all of it when `intervals` is 0.
  std::vector<double> csv_column(std::string_view key, const toml::table& csv_source, std::size_t intervals,
                                 ValueRule rule) const;
  std::vector<double> array_values(std::string_view key, const toml::array& array, ValueRule rule) const;
  void check_rule(const std::string& path, const toml::node* at, double value, ValueRule rule) const;

  const toml::table& table_;
  std::string path_;
  const std::string& file_;
};

/// "a string", "an array", ... for "must be a number, not a string".
std::string type_name(const toml::node& node);

}  // namespace talvore::study
