/*
 * Reads one statement from a unit. The constructor takes the unit's next record, and each >> asks
 * the layout walker for the next data item, cutting that many columns from the record at column_
 * and converting them. Position and slash items met on the way go through ReaderSink, which moves
 * column_ or fetches a record, so columns and records advance in layout order. A bad field throws
 * IoError with its columns and text, and a real field that used implied decimals is noted in the
 * unit.
 */
#include "recordio/read_statement.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "recordio/io_error.hpp"
#include "recordio/printable.hpp"
#include "recordio/units.hpp"

namespace talvore::recordio {

// Input layouts hold no literals; a position item moves the column, a slash takes the next record.
struct ReaderSink {
  ReadStatement& s;
  void literal(const std::string&) {}
  void skip(int n) { s.column_ += n; }
  // A slash or a return to the layout's start begins a new record, read from its first column.
  void slash() { s.unit_.next_record(), s.column_ = 1; }
  void dollar() {}
  void revert() { slash(); }
  [[noreturn]] void no_data_item() {
    throw IoError{error::no_data_item, s.unit_.number(), s.unit_.name(), ""};
  }
};

namespace {

bool is_blank(char c) { return c == ' '; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (upper(text[i]) != word[i]) return false;
  return true;
}

// Iw: blanks ignored, an optional sign, digits. nullopt-like false on any other character.
bool convert_integer(std::string_view field, int& value) {
  std::size_t i = 0;
  while (i < field.size() && is_blank(field[i])) ++i;
  bool negative = false;
  // The sign is read once, before the digits; a sign after a digit is not a digit and fails the
  // conversion.
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  long long magnitude = 0;
  for (; i < field.size(); ++i) {
    char c = field[i];
    if (is_blank(c)) continue;
    if (!is_digit(c)) return false;
    magnitude = magnitude * 10 + (c - '0');
    // 2147483648 is let through so that "-2147483648" reaches INT_MIN; the check after the loop
    // refuses it when positive. The bound also keeps magnitude * 10 far from overflowing long
    // long.
    if (magnitude > 2147483648LL) return false;
  }
  long long signed_value = negative ? -magnitude : magnitude;
  if (signed_value > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(signed_value);
  return true;
}

// Dw.d, first stage: the field without its blanks, split into sign, digits,
// point position and exponent; second stage: one plain decimal string for
// std::from_chars, which gives the nearest double. `implied` tells whether
// the item's d implied decimals changed the number: no point, d > 0 and a
// digit that is not zero.
bool convert_real(std::string_view field, int d, double& value, bool& implied) {
  implied = false;
  std::size_t i = 0;
  while (i < field.size() && (is_blank(field[i]) || field[i] == '\t')) ++i;
  std::string compact;
  for (; i < field.size(); ++i)
    if (!is_blank(field[i])) compact += field[i];

  std::size_t p = 0;
  bool negative = false;
  if (p < compact.size() && (compact[p] == '+' || compact[p] == '-')) negative = compact[p++] == '-';
  std::string_view rest(compact.data() + p, compact.size() - p);
  // The sign is applied by negation, not by a product: a denormal nearest
  // value stays as converted even while denormal results are flushed to zero.
  auto with_sign = [negative](double magnitude) { return negative ? -magnitude : magnitude; };
  // A blank field, or a sign alone, reads as 0.
  if (rest.empty()) {  // blank, or a sign alone
    value = 0.0;
    return true;
  }
  if (equals_ignoring_case(rest, "INF") || equals_ignoring_case(rest, "INFINITY")) {
    value = with_sign(std::numeric_limits<double>::infinity());
    return true;
  }
  if (equals_ignoring_case(rest, "NAN")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }

  std::string digits;
  int fraction_digits = 0;
  bool point = false;
  for (; p < compact.size(); ++p) {
    char c = compact[p];
    if (is_digit(c)) {
      digits += c;
      if (point) ++fraction_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A field with a point but no digit, such as "." or "E5", is refused.
  if (digits.empty()) return false;

  long exponent = 0;
  if (p < compact.size()) {
    char c = upper(compact[p]);
    // A bare sign also opens an exponent, so "1.5-3" reads as 1.5e-3. An exponent letter or sign
    // with no digits after it is refused.
    if (c == 'E' || c == 'D' || c == 'Q') ++p;
    else if (c != '+' && c != '-') return false;
    bool exponent_negative = false;
    if (p < compact.size() && (compact[p] == '+' || compact[p] == '-')) exponent_negative = compact[p++] == '-';
    if (p == compact.size()) return false;
    for (; p < compact.size(); ++p) {
      if (!is_digit(compact[p])) return false;
      // Digits beyond 100000 are no longer added; any exponent that large already lies far outside
      // the double range.
      if (exponent < 100000) exponent = exponent * 10 + (compact[p] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  // With a point the fraction digits set the scale, otherwise the item's d does: "12345" with d =
  // 2 gives 12345e-2 = 123.45, and "1.5E2" gives 15e(2-1) = 150.
  long scale = exponent - (point ? fraction_digits : d);

  std::size_t first = digits.find_first_not_of('0');
  // All zeros give a signed zero, and implied stays false because the value cannot change.
  if (first == std::string::npos) {
    value = with_sign(0.0);
    return true;
  }
  implied = !point && d > 0;
  std::string decimal = digits.substr(first) + 'e' + std::to_string(scale);
  double magnitude = 0;
  auto result = std::from_chars(decimal.data(), decimal.data() + decimal.size(), magnitude);
  // When from_chars reports the value out of range, the decimal exponent of the leading digit
  // decides: "1" with scale 400 has exponent 401 > 0 and gives infinity; otherwise the result is
  // zero.
  if (result.ec == std::errc::result_out_of_range) {
    long magnitude_exponent = static_cast<long>(digits.size() - first) + scale;
    magnitude = magnitude_exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = with_sign(magnitude);
  return true;
}

}  // namespace

ReadStatement::ReadStatement(InputUnit& unit, const Layout& layout) : unit_(unit), walker_(layout) {
  // The first record is read here, so that record() holds it when the first field is cut.
  unit_.next_record();
}

// The walker runs position and slash items through the sink before it returns the data item, so
// column_ and the record are already where the field starts.
ReadStatement::Field ReadStatement::next_field(bool numeric) {
  ReaderSink sink{*this};
  const Item& item = walker_.next_field(sink);
  const std::string& record = unit_.record();
  Field field{&item, column_, item.w, {}};
  for (int c = column_; c < column_ + item.w; ++c) {
    // Columns past the end of the record read as blanks.
    char byte = c <= static_cast<int>(record.size()) ? record[static_cast<std::size_t>(c - 1)] : ' ';
    // In a numeric field a comma ends the field early: with I5 on "12,345" from column 1 the field
    // is "12" of width 2, and the next field starts at column 4.
    if (numeric && byte == ',') {
      field.width = c - column_;
      column_ = c + 1;  // the next field starts right after the comma
      return field;
    }
    field.text += byte;
  }
  column_ += item.w;
  return field;
}

void ReadStatement::conversion_error(const Field& field) const {
  std::string where;
  // Console input gets no location line.
  if (unit_.number() != unit::console_in) {
    std::string_view text = field.text;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // A field of width 0, with a comma at its first column, is shown as the single column
    // first-first.
    int last = field.first + (field.width > 0 ? field.width - 1 : 0);
    where = location_line(unit_.line_number(), "columns " + std::to_string(field.first) + "-" + std::to_string(last),
                          unit_.record_name(), "\"" + printable(text) + "\"");
  }
  throw IoError{error::bad_conversion, unit_.number(), unit_.name(), where};
}

ReadStatement& ReadStatement::operator>>(int& variable) {
  Field field = next_field(true);
  bool ok = field.item->kind == ItemKind::integer && convert_integer(field.text, variable);
  if (!ok) conversion_error(field);
  ++values_read_;
  return *this;
}

ReadStatement& ReadStatement::operator>>(double& variable) {
  Field field = next_field(true);
  ItemKind kind = field.item->kind;
  bool real_item = kind == ItemKind::exponent || kind == ItemKind::fixed || kind == ItemKind::general;
  bool implied = false;
  if (!real_item || !convert_real(field.text, field.item->d, variable, implied)) conversion_error(field);
  if (implied) {
    std::string_view text = field.text;
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t")));
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    // The note carries the trimmed text, the columns and values_read_ before its increment, which
    // is this value's index.
    unit_.note_field_without_point({unit_.line_number(), field.first, field.first + std::max(field.width, 1) - 1,
                                    std::string(text), variable, field.item->d, values_read_});
  }
  ++values_read_;
  return *this;
}

ReadStatement& ReadStatement::operator>>(std::string& variable) {
  ReaderSink sink{*this};
  const Item& item = walker_.next_field(sink);
  const std::size_t length = variable.size();
  // A strings ignore commas and are not counted in values_read_.
  const int w = item.w == 0 ? static_cast<int>(length) : item.w;  // A: the variable's length
  const std::string& record = unit_.record();
  std::string field;
  for (int c = column_; c < column_ + w; ++c)
    field += c <= static_cast<int>(record.size()) ? record[static_cast<std::size_t>(c - 1)] : ' ';
  column_ += w;
  // A wider field keeps its rightmost characters and a narrower one is padded with blanks on the
  // right: for a 4-character variable, A6 on "abcdef" gives "cdef" and A2 on "ab" gives "ab  ".
  if (static_cast<std::size_t>(w) >= length) {
    variable = field.substr(field.size() - length);
  } else {
    variable = field + std::string(length - field.size(), ' ');
  }
  return *this;
}

ReadStatement& ReadStatement::operator>>(std::span<double> variables) {
  // Each element takes its own item from the walker, so a span may run through several items and
  // records.
  for (double& v : variables) *this >> v;
  return *this;
}

ReadStatement& ReadStatement::operator>>(std::span<int> variables) {
  for (int& v : variables) *this >> v;
  return *this;
}

}  // namespace talvore::recordio
