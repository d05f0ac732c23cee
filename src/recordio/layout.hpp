#pragma once
// A record layout, parsed once into a flat list of items.
//
// The notation: (item,item,...) with 'text' literals ('' for a quote), nX,
// /, $, r(...) groups and the data items rIw, rDw.d, rFw.d, rGw.d, rAw, A.
// The writer and the reader walk the same item list (see layout_walker.hpp).

#include <string>
#include <string_view>
#include <vector>

namespace talvore::recordio {

enum class ItemKind {
  literal,      ///< text bytes
  skip,         ///< nX: move n columns to the right
  slash,        ///< /: end the line (or read the next record)
  dollar,       ///< $: the statement's last line gets no terminator
  group_start,  ///< r(
  group_end,    ///< )
  integer,      ///< Iw
  exponent,     ///< Dw.d
  fixed,        ///< Fw.d
  general,      ///< Gw.d
  text,         ///< Aw, or A when w is 0
};

struct Item {
  ItemKind kind = ItemKind::literal;
  int repeat = 1;    ///< data items: how many consecutive fields; groups: repeat count
  int w = 0;         ///< field width (skip: the column count; A without width: 0)
  int d = 0;         ///< digits after the point / significant digits
  std::string text;  ///< literal bytes
  std::string zero;  ///< D and G items: the field of a zero value (either sign), w bytes
  int partner = -1;  ///< group start: index of its end; group end: index of its start
};

inline bool is_data(ItemKind k) {
  return k == ItemKind::integer || k == ItemKind::exponent || k == ItemKind::fixed ||
         k == ItemKind::general || k == ItemKind::text;
}

class Layout {
 public:
  /// Parses the layout text; a malformed text is a programming error and aborts.
  explicit Layout(std::string_view text);

  const std::vector<Item>& items() const { return items_; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::vector<Item> items_;
};

}  // namespace talvore::recordio
