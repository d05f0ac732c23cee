#pragma once
// A write statement: one layout walked against a list of values.
//
//   static const Layout kVector{"(5D16.4)"};
//   write(report, kVector, std::span<const double>(x, n));
//
// Values may be handed over one at a time (operator<<) and the statement is
// closed by end(); write() does both. The bytes are the same either way.

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "recordio/layout.hpp"
#include "recordio/layout_walker.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::recordio {

class WriteStatement {
 public:
  WriteStatement(OutputUnit& unit, const Layout& layout);
  WriteStatement(const WriteStatement&) = delete;
  WriteStatement& operator=(const WriteStatement&) = delete;

  WriteStatement& operator<<(int value);
  WriteStatement& operator<<(double value);
  WriteStatement& operator<<(std::string_view value);
  WriteStatement& operator<<(const char* value) { return *this << std::string_view(value); }
  WriteStatement& operator<<(const std::string& value) { return *this << std::string_view(value); }
  WriteStatement& operator<<(std::span<const double> values);
  WriteStatement& operator<<(std::span<const int> values);

  /// Walks on to the statement end and writes the last line.
  void end();

 private:
  friend struct WriterSink;
  const Item& next_item() { return walker_.take_repeat() ? walker_.last_item() : walk_to_item(); }
  const Item& walk_to_item();
  // A real value: rendered at `out`; at the next data item of the layout; in
  // columns that need room made or follow a skip (write_statement.cpp).
  WriteStatement& put_real(const Item& item, char* out, double value);
  WriteStatement& put_real_at_next_item(double value);
  WriteStatement& put_real_elsewhere(const Item& item, double value);
  char* reserve(int w);  // the next w columns of the unit's current line, for a field
  void emit_line(bool terminator);
  void place(std::string_view bytes);

  OutputUnit& unit_;   // holds the current line (output_unit.hpp)
  LayoutWalker walker_;
  int column_ = 0;
  bool no_terminator_ = false;
};

// Copies a prepared field of w columns. The report's fields are 8 to 16
// columns wide: two overlapping 8-byte copies take them without a call.
inline void copy_field(char* out, const char* field, int w) {
  if (w >= 8 && w <= 16) {
    std::memcpy(out, field, 8);
    std::memcpy(out + w - 8, field + w - 8, 8);
  } else {
    std::memcpy(out, field, static_cast<std::size_t>(w));
  }
}

// The common case, inline where the values are handed over: a further field
// of the data item being repeated ((5D16.4), (11D12.4)...) goes right after
// its predecessor, where the buffer has room, and a zero there, most of the
// report's numbers, is a copy of the field prepared with the layout.
// Everything else takes the general road, out of line.
inline WriteStatement& WriteStatement::operator<<(double value) {
  if (!walker_.take_repeat()) return put_real_at_next_item(value);
  const Item& item = walker_.last_item();
  char* out = unit_.next_columns(item.w);
  if (out == nullptr) return put_real_elsewhere(item, value);
  column_ += item.w;
  // Zero of either sign by its bits, cheaper than a comparison; a subnormal
  // that the comparison would call zero (operands flushed to zero) is
  // rendered as zero by put_real as well.
  if (item.kind == ItemKind::exponent && (std::bit_cast<std::uint64_t>(value) << 1) == 0) {
    copy_field(out, item.zero.data(), item.w);
    return *this;
  }
  return put_real(item, out, value);
}

template <class... Values>
void write(OutputUnit& unit, const Layout& layout, const Values&... values) {
  WriteStatement statement(unit, layout);
  ((statement << values), ...);
  statement.end();
}

/// Free-form statement with one text item: a line of one blank and the text.
void write_free(OutputUnit& unit, std::string_view text);

}  // namespace talvore::recordio
