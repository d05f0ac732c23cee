#pragma once
// An output unit: the console (-1) or the report file (4).
//
// Bytes go out through one buffered C stream; a short write or a refused
// flush raises error 38 for the unit.

#include <cstdio>
#include <string>
#include <string_view>

namespace talvore::recordio {

class OutputUnit {
 public:
  /// Takes a stream that stays open for the whole run; `owned` streams are closed by the destructor.
  OutputUnit(int number, std::string name, std::FILE* stream, bool owned);
  /// Creates or rewrites the named file; error 38 when it cannot be opened for writing.
  OutputUnit(int number, const std::string& path);
  ~OutputUnit();
  OutputUnit(const OutputUnit&) = delete;
  OutputUnit& operator=(const OutputUnit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }

  /// Appends raw bytes to the unit.
  void put(std::string_view bytes);
  /// Hands the buffered bytes to the device; error 38 when refused.
  void flush();
  /// The underlying stream (tests read a temporary file back through it).
  std::FILE* stream() const { return stream_; }

 private:
  [[noreturn]] void fail() const;

  int number_;
  std::string name_;
  std::FILE* stream_;
  bool owned_;
};

}  // namespace talvore::recordio
