/*
 * Parses the layout notation into a flat vector of Items by recursive descent. Parser moves one
 * pointer through the text: parse_list reads items up to a closing parenthesis, and parse_item
 * chooses the item kind by its first byte. A group becomes a group_start and group_end pair, each
 * holding the other's index. D and G items also get their zero field computed here. Any syntax
 * error aborts through malformed, with the byte offset reached.
 */
#include "recordio/layout.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "recordio/render.hpp"

namespace talvore::recordio {
namespace {

// A malformed layout is treated as a programming error, so there is no error return, only the
// offset and the whole text on stderr.
[[noreturn]] void malformed(std::string_view text, std::size_t at) {
  std::fprintf(stderr, "talvore: malformed layout at %zu: %.*s\n", at,
               static_cast<int>(text.size()), text.data());
  std::abort();
}

// Reads an unsigned decimal number at p; precondition: p < end. Returns -1 when no digit is there.
int parse_count(const char*& p, const char* end) {
  // Returns -1 without moving p, so callers can tell an absent count from a count of 0.
  if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
  int value = 0;
  while (p != end && std::isdigit(static_cast<unsigned char>(*p))) value = value * 10 + (*p++ - '0');
  return value;
}

// The field of a zero value under a D or G item: the same for both signs, so
// the writer copies it instead of rendering the report's many zeros.
std::string zero_field(const Item& item) {
  std::string field(static_cast<std::size_t>(item.w), ' ');
  if (item.kind == ItemKind::exponent) render_exponent(field.data(), item.w, item.d, 0.0);
  if (item.kind == ItemKind::general) render_general(field.data(), item.w, item.d, 0.0);
  return field;
}

Item make_item(ItemKind kind, int repeat = 1, int w = 0) {
  Item item;
  item.kind = kind;
  item.repeat = repeat;
  item.w = w;
  return item;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text), p_(text.data()), end_(text.data() + text.size()) {}

  // The whole text must be one parenthesized list, and trailing bytes fail: "(I5) X" is rejected
  // at offset 5.
  std::vector<Item> parse() {
    skip_blanks();
    expect('(');
    parse_list(')');
    skip_blanks();
    if (p_ != end_) fail();
    return std::move(items_);
  }

 private:
  void parse_list(char closer) {
    for (;;) {
      skip_blanks();
      if (p_ == end_) fail();
      if (*p_ == closer) { ++p_; return; }
      parse_item();
      skip_blanks();
      // The comma is optional: "(I5'x')" parses the same as "(I5,'x')".
      if (p_ != end_ && *p_ == ',') ++p_;
    }
  }

  void parse_item() {
    if (*p_ == '\'') return parse_literal();
    if (*p_ == '/') { ++p_; items_.push_back(make_item(ItemKind::slash)); return; }
    if (*p_ == '$') { ++p_; items_.push_back(make_item(ItemKind::dollar)); return; }
    // -1 marks a missing count, which later becomes 1 for X, groups and data items; a count at the
    // text's end fails just below.
    int count = parse_count(p_, end_);
    if (p_ == end_) fail();
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*p_)));
    if (c == 'X') {
      ++p_;
      items_.push_back(make_item(ItemKind::skip, 1, count < 0 ? 1 : count));
      return;
    }
    if (c == '(') {
      ++p_;
      // The eighth nested group fails here.
      if (++depth_ > kMaxDepth) fail();
      std::size_t start = items_.size();
      items_.push_back(make_item(ItemKind::group_start, count < 0 ? 1 : count));
      parse_list(')');
      --depth_;
      Item close = make_item(ItemKind::group_end);
      // For "(2(I3))" the start sits at 0, I3 at 1 and the end at 2, so items[0].partner is 2 and
      // items[2].partner is 0.
      close.partner = static_cast<int>(start);
      items_[start].partner = static_cast<int>(items_.size());
      items_.push_back(close);
      return;
    }
    Item item = make_item(kind_of(c));
    ++p_;
    item.repeat = count < 0 ? 1 : count;
    // At the text's end the width counts as absent.
    item.w = (p_ != end_) ? parse_count(p_, end_) : -1;
    if (item.w < 0) {
      if (item.kind != ItemKind::text) fail();
      item.w = 0;  // A: the value's own length
    }
    // D, F and G also need ".d": "(F8)" fails at the missing point, and "(F8.)" fails at the
    // missing digits.
    if (item.kind == ItemKind::exponent || item.kind == ItemKind::fixed || item.kind == ItemKind::general) {
      expect('.');
      item.d = parse_count(p_, end_);
      if (item.d < 0) fail();
    }
    // An explicit count of 0, as in "0I5", fails here, after the width has been read.
    if (item.repeat < 1) fail();
    if (item.kind == ItemKind::exponent || item.kind == ItemKind::general) item.zero = zero_field(item);
    items_.push_back(item);
  }

  ItemKind kind_of(char c) {
    switch (c) {
      case 'I': return ItemKind::integer;
      case 'D': return ItemKind::exponent;
      case 'F': return ItemKind::fixed;
      case 'G': return ItemKind::general;
      case 'A': return ItemKind::text;
      // fail never returns, so an unknown letter yields no kind.
      default: fail();
    }
  }

  void parse_literal() {
    // Two quotes in a row stand for one quote byte, so 'it''s' gives it's; a text that ends before
    // the closing quote fails.
    ++p_;  // opening quote
    std::string bytes;
    for (;;) {
      if (p_ == end_) fail();
      if (*p_ == '\'') {
        if (p_ + 1 != end_ && p_[1] == '\'') {
          bytes += '\'';
          p_ += 2;
          continue;
        }
        ++p_;
        break;
      }
      bytes += *p_++;
    }
    Item item = make_item(ItemKind::literal);
    item.text = std::move(bytes);
    items_.push_back(std::move(item));
  }

  // Only the space byte counts as blank; a tab is read as an item letter and fails in kind_of.
  void skip_blanks() {
    while (p_ != end_ && *p_ == ' ') ++p_;
  }
  void expect(char c) {
    if (p_ == end_ || *p_ != c) fail();
    ++p_;
  }
  [[noreturn]] void fail() { malformed(text_, static_cast<std::size_t>(p_ - text_.data())); }

  static constexpr int kMaxDepth = 7;  // the walker keeps one counter per open group, 8 at most

  std::string_view text_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
  std::vector<Item> items_;
};

}  // namespace

// The items are parsed from the argument, and text_ keeps its own copy of the text.
Layout::Layout(std::string_view text) : text_(text), items_(Parser(text).parse()) {}

}  // namespace talvore::recordio
