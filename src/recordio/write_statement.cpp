#include "recordio/write_statement.hpp"

#include <algorithm>
#include <cstring>

#include "recordio/io_error.hpp"
#include "recordio/render.hpp"
#include "recordio/units.hpp"

namespace talvore::recordio {

// What the walker meets between data fields, done on the current line.
struct WriterSink {
  WriteStatement& s;
  void literal(const std::string& text) { s.place(text); }
  void skip(int n) { s.column_ += n; }
  void slash() { s.emit_line(true); }
  void dollar() { s.no_terminator_ = true; }
  void revert() { s.emit_line(true); }
  [[noreturn]] void no_data_item() {
    throw IoError{error::no_data_item, s.unit_.number(), s.unit_.name(), ""};
  }
};

WriteStatement::WriteStatement(OutputUnit& unit, const Layout& layout) : unit_(unit), walker_(layout) {
  unit_.start_line();
}

void WriteStatement::place(std::string_view bytes) {
  const int n = static_cast<int>(bytes.size());
  char* out = unit_.line_columns(column_, n);
  if (n > 0) std::memcpy(out, bytes.data(), bytes.size());
  column_ += n;
}

void WriteStatement::emit_line(bool terminator) {
  unit_.end_line(terminator);
  column_ = 0;
}

const Item& WriteStatement::walk_to_item() {
  WriterSink sink{*this};
  return walker_.walk_to_field(sink);
}

char* WriteStatement::reserve(int w) {
  char* out = unit_.line_columns(column_, w);
  column_ += w;
  return out;
}

// A value whose kind does not match its item is a pairing no layout of the
// program makes; its field shows asterisks.
WriteStatement& WriteStatement::operator<<(int value) {
  const Item& item = next_item();
  char* out = reserve(item.w);
  if (item.kind == ItemKind::integer) {
    render_integer(out, item.w, value);
  } else {
    std::fill(out, out + item.w, '*');
  }
  return *this;
}

// Zeros of D and G items are a copy of the field prepared with the layout.
WriteStatement& WriteStatement::put_real(const Item& item, char* out, double value) {
  switch (item.kind) {
    case ItemKind::exponent:
      if (value == 0) {
        copy_field(out, item.zero.data(), item.w);
      } else {
        render_exponent(out, item.w, item.d, value);
      }
      break;
    case ItemKind::general:
      if (value == 0) {
        copy_field(out, item.zero.data(), item.w);
      } else {
        render_general(out, item.w, item.d, value);
      }
      break;
    case ItemKind::fixed: render_fixed(out, item.w, item.d, value); break;
    default: std::fill(out, out + item.w, '*'); break;
  }
  return *this;
}

// The next data item of the layout, past literals, skips and line ends. At a
// line's start (the statement's first field, or the first after a reversion)
// the field goes at the line's end, as a repeated one does.
[[gnu::noinline]] WriteStatement& WriteStatement::put_real_at_next_item(double value) {
  const Item& item = walk_to_item();
  char* out = column_ == 0 ? unit_.next_columns(item.w) : nullptr;
  if (out == nullptr) return put_real_elsewhere(item, value);
  column_ += item.w;
  return put_real(item, out, value);
}

// A field where the buffer must make room first, or after a skip.
[[gnu::noinline]] WriteStatement& WriteStatement::put_real_elsewhere(const Item& item, double value) {
  return put_real(item, reserve(item.w), value);
}

WriteStatement& WriteStatement::operator<<(std::string_view value) {
  const Item& item = next_item();
  int w = item.w == 0 ? static_cast<int>(value.size()) : item.w;  // A: the text's own length
  char* out = reserve(w);
  if (item.kind == ItemKind::text) {
    render_text(out, w, value);
  } else {
    std::fill(out, out + w, '*');
  }
  return *this;
}

WriteStatement& WriteStatement::operator<<(std::span<const double> values) {
  for (double v : values) *this << v;
  return *this;
}

WriteStatement& WriteStatement::operator<<(std::span<const int> values) {
  for (int v : values) *this << v;
  return *this;
}

void WriteStatement::end() {
  WriterSink sink{*this};
  walker_.finish(sink);
  emit_line(!no_terminator_);
  if (unit_.number() == unit::console_out) unit_.flush();  // the user sees prompts and progress at once
}

void write_free(OutputUnit& unit, std::string_view text) {
  unit.start_line();
  char* out = unit.line_columns(0, static_cast<int>(text.size()) + 1);
  out[0] = ' ';
  if (!text.empty()) std::memcpy(out + 1, text.data(), text.size());
  unit.end_line(true);
}

}  // namespace talvore::recordio
