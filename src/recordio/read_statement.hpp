#pragma once
// A read statement: the next record of a unit, cut into fixed-column fields
// by a layout and converted into a list of variables.
//
//   static const Layout kRecord{"(8D10.4)"};
//   read(data, kRecord, std::span<double>(xext, 6 * n));
//
// Text variables are std::string objects whose size is their fixed length.
// A real field written without a decimal point that takes the item's implied
// decimals is noted in the unit (InputUnit::take_fields_without_point).

#include <span>
#include <string>

#include "recordio/input_unit.hpp"
#include "recordio/layout.hpp"
#include "recordio/layout_walker.hpp"

namespace talvore::recordio {

class ReadStatement {
 public:
  /// Starts at the next record of the unit.
  ReadStatement(InputUnit& unit, const Layout& layout);
  ReadStatement(const ReadStatement&) = delete;
  ReadStatement& operator=(const ReadStatement&) = delete;

  ReadStatement& operator>>(int& variable);
  ReadStatement& operator>>(double& variable);
  ReadStatement& operator>>(std::string& variable);  ///< fixed length: its size
  ReadStatement& operator>>(std::span<double> variables);
  ReadStatement& operator>>(std::span<int> variables);

  /// Ends the statement; the rest of the record is ignored.
  void end() {}

 private:
  friend struct ReaderSink;
  struct Field {
    const Item* item;
    int first;   // 1-based first column
    int width;   // columns taken (the comma excluded)
    std::string text;
  };
  Field next_field(bool numeric);
  [[noreturn]] void conversion_error(const Field& field) const;

  InputUnit& unit_;
  LayoutWalker walker_;
  int column_ = 1;
  int values_read_ = 0;  // numeric values filled so far: the index of the next one
};

template <class... Variables>
void read(InputUnit& unit, const Layout& layout, Variables&&... variables) {
  ReadStatement statement(unit, layout);
  ((statement >> variables), ...);
  statement.end();
}

}  // namespace talvore::recordio
