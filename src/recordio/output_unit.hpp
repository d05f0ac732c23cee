#pragma once
// An output unit: the console (-1) or the report file (4).
//
// The unit keeps its own output buffer and builds the current line of a write
// statement in place at its end, so a line costs no copy and no allocation.
// The buffer goes to the C stream when it is full and at flush(): the report
// is never flushed line by line; the console is flushed by every statement
// written to it (write_statement.cpp). A short write or a refused flush
// raises error 38 for the unit, with the reason the system gave.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace talvore::recordio {

class InputUnit;

class OutputUnit {
 public:
  /// Takes a stream that stays open for the whole run; `owned` streams are closed by the destructor.
  OutputUnit(int number, std::string name, std::FILE* stream, bool owned);
  /// Creates or rewrites the named report of a run that reads `data`
  /// (open_file.hpp): Refusal when it is not a regular file, is the data
  /// file itself or is locked by another run; error 38 when it cannot be
  /// opened for writing.
  OutputUnit(int number, const std::string& path, const InputUnit& data);
  /// A unit whose lines are formatted as usual and then discarded (the null device).
  static OutputUnit discarding(int number);
  /// Hands what is still buffered to the stream (a refusal is not reported here).
  ~OutputUnit();
  OutputUnit(const OutputUnit&) = delete;
  OutputUnit& operator=(const OutputUnit&) = delete;

  int number() const { return number_; }
  const std::string& name() const { return name_; }

  /// Appends raw bytes to the unit (between lines, never inside one).
  void put(std::string_view bytes);
  /// Hands the buffered bytes to the device; error 38 when refused.
  void flush();
  /// Hands the finished lines to the stream (for the report, straight to
  /// the file), so that a run killed later keeps them; error 38 when refused.
  void drain();
  /// Calls `hook` before any bytes of the unit go to its stream: the console
  /// erases the progress line (progress_line.hpp) so that its lines start at
  /// the terminal's first column.
  void call_before_writing(void (*hook)() noexcept) { before_writing_ = hook; }
  /// The underlying stream (tests read a temporary file back through it, after flush()).
  std::FILE* stream() const { return stream_; }

  // The current line, for the write statements. Its columns are counted from
  // 0; it is as long as the furthest column written.

  /// Starts a blank line; what an unfinished statement left of a line is dropped.
  void start_line() { line_end_ = line_; }
  /// The columns [column, column + w) of the current line, to be written in
  /// full; columns skipped before them become blanks. `column` is never left
  /// of a column already written.
  char* line_columns(int column, int w) {
    if (static_cast<std::size_t>(column) + static_cast<std::size_t>(w) + kTerminator >
        static_cast<std::size_t>(limit_ - line_)) {
      make_room(static_cast<std::size_t>(column) + static_cast<std::size_t>(w) + kTerminator);
    }
    char* first = line_ + column;
    char* reach = first + w;
    while (line_end_ < first) *line_end_++ = ' ';
    if (reach > line_end_) line_end_ = reach;
    return first;
  }
  /// The w columns right after the current line's end, for a field that
  /// follows the previous one directly; null when the buffer lacks room for
  /// them and the terminator (line_columns makes room).
  char* next_columns(int w) {
    if (limit_ - line_end_ < static_cast<std::ptrdiff_t>(w) + static_cast<std::ptrdiff_t>(kTerminator)) return nullptr;
    char* first = line_end_;
    line_end_ += w;
    return first;
  }
  /// Ends the current line, with CR LF unless `terminator` is false.
  void end_line(bool terminator) {
    if (terminator) {
      if (limit_ - line_end_ < static_cast<std::ptrdiff_t>(kTerminator)) make_room(line_length() + kTerminator);
      line_end_[0] = '\r';
      line_end_[1] = '\n';
      line_end_ += kTerminator;
    }
    line_ = line_end_;
  }

 private:
  static constexpr std::size_t kTerminator = 2;           // CR LF
  static constexpr std::size_t kBufferSize = 64 * 1024;   // one write to the device per 64 KiB

  std::size_t line_length() const { return static_cast<std::size_t>(line_end_ - line_); }
  void allocate(std::size_t bytes);
  void make_room(std::size_t line_bytes);
  [[noreturn]] void fail(int reason) const;  // reason: the errno of the refused write, or 0

  int number_;
  std::string name_;
  std::FILE* stream_;
  bool owned_;
  // Finished bytes in [buffer_, line_), the current line in [line_, line_end_).
  std::unique_ptr<char[]> storage_;  // not cleared: only written bytes are ever read
  std::size_t capacity_ = 0;
  char* buffer_ = nullptr;
  char* line_ = nullptr;
  char* line_end_ = nullptr;
  char* limit_ = nullptr;
  void (*before_writing_)() noexcept = nullptr;
};

}  // namespace talvore::recordio
