#include "recordio/input_unit.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include "recordio/interruption.hpp"
#include "recordio/io_error.hpp"
#include "recordio/units.hpp"

namespace talvore::recordio {

InputUnit::InputUnit(int number, std::string name, std::FILE* stream, bool owned)
    : number_(number), name_(std::move(name)), stream_(stream), owned_(owned) {
  record_.reserve(kKeptBytes);
}

InputUnit::~InputUnit() {
  if (owned_ && stream_ != nullptr) std::fclose(stream_);
}

InputUnit::InputUnit(int number, const std::string& path)
    : number_(number), name_(path), stream_(open_for_reading(path, number, identity_)), owned_(true) {
  record_.reserve(kKeptBytes);
}

// A read that returned because a signal came while it waited (EINTR) ends
// the run at this safe point; any other end is the end of the records.
[[noreturn]] void InputUnit::no_more_records(int refused) const {
  stop_if_interrupted();
  // A file that refuses to be read (a folder, a device error) has no more
  // records either; the location line says why.
  std::string where;
  if (number_ != unit::console_in) {
    where = location_line(line_number_ + 1, "", record_name_,
                          refused != 0 ? std::string("the file cannot be read: ") + std::strerror(refused)
                                       : std::string("the file has no more lines"));
  }
  throw IoError{error::end_of_file, number_, name_, where};
}

// Reads up to the line feed that ends the current line, storing nothing. A
// line without end (a device that never sends one) still gives way to a signal.
void InputUnit::skip_rest_of_line() {
  constexpr unsigned kBytesBetweenLooks = 1u << 16;
  unsigned unlooked = 0;
  for (int c = getc_unlocked(stream_); c != '\n'; c = getc_unlocked(stream_)) {
    if (c == EOF) {
      if (std::ferror(stream_)) stop_if_interrupted();
      break;
    }
    if (++unlooked == kBytesBetweenLooks) {
      unlooked = 0;
      stop_if_interrupted();
    }
  }
  cut_ = false;
}

void InputUnit::next_record() {
  stop_if_interrupted();
  if (cut_) skip_rest_of_line();
  record_.clear();
  errno = 0;
  int c = getc_unlocked(stream_);
  if (c == EOF) no_more_records(std::ferror(stream_) ? errno : 0);
  while (c != EOF && c != '\n') {
    if (record_.size() == kKeptBytes) {  // the byte in c belongs to the rest, which is skipped
      cut_ = true;
      break;
    }
    record_ += static_cast<char>(c);
    c = getc_unlocked(stream_);
  }
  if (c == EOF && std::ferror(stream_)) stop_if_interrupted();
  if (c == '\n' && !record_.empty() && record_.back() == '\r') record_.pop_back();
  ++line_number_;
}

}  // namespace talvore::recordio
