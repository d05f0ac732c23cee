#pragma once
// An input unit: the data file (3) or the console (-4), read record by record.
// A record is the bytes up to a line feed, less one carriage return before it;
// a last line without a line feed is a record too.
//
// A unit keeps at most kKeptBytes of a record, more than any layout reads
// (the widest data record takes 80 columns, a typed name at most 255), so
// memory does not grow with the length of a line: the rest of a longer line
// is skipped unread-into-memory before the next record is taken.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recordio/open_file.hpp"

namespace talvore::recordio {

/// A real field written without a decimal point whose item has implied
/// decimals (D10.4: "20" reads 0.002): what was written and what was read,
/// where, and which value of its read statement it filled.
struct FieldWithoutPoint {
  long line = 0;          ///< line number in the file, from 1
  int first_column = 0;   ///< the field's columns, from 1
  int last_column = 0;
  std::string written;    ///< the field without its leading and trailing blanks
  double read = 0.0;      ///< the value it gave
  int decimals = 0;       ///< the item's implied decimals (the d of Dw.d)
  int value_index = 0;    ///< which value of its read statement, from 0
};

class InputUnit {
 public:
  /// The bytes of a record that are kept; columns beyond them read as blanks.
  static constexpr std::size_t kKeptBytes = 256;

  InputUnit(int number, std::string name, std::FILE* stream, bool owned);
  /// Opens an existing regular file for reading; Refusal when it is not a
  /// regular file, error 29 when it cannot be opened.
  InputUnit(int number, const std::string& path);
  ~InputUnit();
  InputUnit(const InputUnit&) = delete;
  InputUnit& operator=(const InputUnit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }
  /// The file opened by name (zero for a unit made from a stream).
  const FileIdentity& identity() const { return identity_; }

  /// Makes the next record current; error 24 when there is none. A safe
  /// point: Interrupted when a signal was noted, before or while waiting.
  void next_record();
  /// The current record, at most its first kKeptBytes bytes.
  const std::string& record() const { return record_; }
  /// Whether the current line went on beyond the bytes kept.
  bool line_cut() const { return cut_; }
  /// Line number of the current record in the file, from 1.
  long line_number() const { return line_number_; }

  /// Names what is being read ("record 7: thermal unit (c0, c1, qqq, ptmin,
  /// ptmax)") for the location line of a diagnostic; empty names nothing.
  /// The text must outlive the reads it names.
  void name_record(std::string_view record) { record_name_ = record; }
  std::string_view record_name() const { return record_name_; }

  /// The read statements note here every real field that took implied
  /// decimals (a field without a point under an item with d > 0 whose digits
  /// are not all zero): the value read differs from the number written.
  void note_field_without_point(FieldWithoutPoint field) { without_point_.push_back(std::move(field)); }
  /// The fields noted since the last call, in reading order; the list is emptied.
  std::vector<FieldWithoutPoint> take_fields_without_point() { return std::exchange(without_point_, {}); }

 private:
  void skip_rest_of_line();
  [[noreturn]] void no_more_records(int refused) const;
  /// The next byte; the console's only once it has one to give (a safe point while it waits).
  int next_byte();

  int number_;
  std::string name_;
  FileIdentity identity_;  // before stream_: the opening fills it
  std::FILE* stream_;
  bool owned_;
  std::string record_;
  bool cut_ = false;  // the current line is longer than kKeptBytes; its rest is still in the stream
  long line_number_ = 0;
  std::string_view record_name_;
  std::vector<FieldWithoutPoint> without_point_;
};

}  // namespace talvore::recordio
