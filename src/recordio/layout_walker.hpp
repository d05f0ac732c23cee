#pragma once
// The walk of one statement through its layout, shared by writer and reader.
//
// The walker hands out one data field at a time. On its way it reports the
// other items to a sink: literal(text), skip(n), slash(), dollar(); at the
// layout end with a value still to place it calls revert() (new line or next
// record) and goes on at the reversion point, or no_data_item() when no data
// item was met since the last group start or the layout start.

#include "recordio/layout.hpp"

namespace talvore::recordio {

class LayoutWalker {
 public:
  explicit LayoutWalker(const Layout& layout)
      : first_(layout.items().data()), end_(first_ + layout.items().size()), cursor_(first_), reversion_(first_) {}

  /// The next data item, for a value that remains.
  template <class Sink>
  const Item& next_field(Sink& sink) {
    if (take_repeat()) return last_item();
    return walk_to_field(sink);
  }

  /// Takes one more field of the last data item when its repeat count has
  /// fields left (the fields of 5D16.4 after the first): the common case,
  /// without a walk.
  bool take_repeat() {
    if (repeat_left_ == 0) return false;
    --repeat_left_;
    return true;
  }
  /// The data item of the last field handed out.
  const Item& last_item() const { return *last_item_; }

  /// The walk from the cursor to the next data item, reporting what it passes.
  template <class Sink>
  const Item& walk_to_field(Sink& sink) {
    for (;;) {
      if (cursor_ == end_) {
        if (!data_met_) sink.no_data_item();
        sink.revert();
        cursor_ = reversion_;
        depth_ = 0;
        data_met_ = false;
        continue;
      }
      const Item& item = *cursor_++;
      if (is_data(item.kind)) {
        data_met_ = true;
        repeat_left_ = item.repeat - 1;
        last_item_ = &item;
        return item;
      }
      pass(item, sink);
    }
  }

  /// Walks to the end of the statement: up to the next data item or the layout end.
  template <class Sink>
  void finish(Sink& sink) {
    if (repeat_left_ > 0) return;
    while (cursor_ != end_) {
      const Item& item = *cursor_++;
      if (is_data(item.kind)) return;
      pass(item, sink);
    }
  }

 private:
  template <class Sink>
  void pass(const Item& item, Sink& sink) {
    switch (item.kind) {
      case ItemKind::literal: sink.literal(item.text); break;
      case ItemKind::skip: sink.skip(item.w); break;
      case ItemKind::slash: sink.slash(); break;
      case ItemKind::dollar: sink.dollar(); break;
      case ItemKind::group_start:
        if (depth_ == 0) reversion_ = cursor_ - 1;
        counters_[depth_++] = item.repeat;
        data_met_ = false;
        break;
      case ItemKind::group_end:
        if (counters_[depth_ - 1] == 1) {
          --depth_;
        } else {
          --counters_[depth_ - 1];
          cursor_ = first_ + item.partner + 1;
        }
        break;
      default: break;
    }
  }

  static constexpr int kMaxDepth = 8;  // deeper nesting is rejected by the parser

  // The layout's items in [first_, end_); walked by pointer, they cost no
  // indexing on the way from one line to the next.
  const Item* first_;
  const Item* end_;
  const Item* cursor_;
  const Item* reversion_;
  int repeat_left_ = 0;
  const Item* last_item_ = nullptr;
  bool data_met_ = false;
  int depth_ = 0;
  int counters_[kMaxDepth] = {};
};

}  // namespace talvore::recordio
