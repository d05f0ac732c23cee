#pragma once
// An input unit: the data file (3) or the console (-4), read record by record.
// A record is the bytes up to a line feed, less one carriage return before it;
// a last line without a line feed is a record too.

#include <cstdio>
#include <string>
#include <string_view>

namespace talvore::recordio {

class InputUnit {
 public:
  InputUnit(int number, std::string name, std::FILE* stream, bool owned);
  /// Opens an existing file for reading; error 29 when it cannot be opened.
  InputUnit(int number, const std::string& path);
  ~InputUnit();
  InputUnit(const InputUnit&) = delete;
  InputUnit& operator=(const InputUnit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }

  /// Makes the next record current; error 24 when there is none.
  void next_record();
  const std::string& record() const { return record_; }
  /// Line number of the current record in the file, from 1.
  long line_number() const { return line_number_; }

  /// Names what is being read ("record 7: thermal unit (c0, c1, qqq, ptmin,
  /// ptmax)") for the location line of a diagnostic; empty names nothing.
  /// The text must outlive the reads it names.
  void name_record(std::string_view record) { record_name_ = record; }
  std::string_view record_name() const { return record_name_; }

 private:
  int number_;
  std::string name_;
  std::FILE* stream_;
  bool owned_;
  std::string record_;
  long line_number_ = 0;
  std::string_view record_name_;
};

}  // namespace talvore::recordio
