#pragma once
// A line with one count in an I3 field, whose field widens when the count
// would not fit: three columns hold 999 at most and 1000 would print "***".
// The console's counts of inner steps and outer iterations widen this way
// (the report keeps its fields: its every byte is fixed).

#include <array>
#include <memory>

#include "recordio/layout.hpp"

namespace talvore::recordio {

class WideningCount {
 public:
  /// `layout` holds one I3 item, the count.
  explicit WideningCount(const Layout& layout) : narrow_(layout) {}

  /// `layout` for a count that fits three columns; otherwise the same layout
  /// with the field as wide as the count (I4 for 1000 to 9999, ...), made the
  /// first time it is needed.
  const Layout& for_count(int count) const;

 private:
  const Layout& narrow_;
  mutable std::array<std::unique_ptr<Layout>, 12> wide_;  // by width; an int takes at most 11 columns
};

}  // namespace talvore::recordio
