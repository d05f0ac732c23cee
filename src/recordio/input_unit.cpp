#include "recordio/input_unit.hpp"

#include <poll.h>
#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "recordio/interruption.hpp"
#include "recordio/io_error.hpp"
#include "recordio/units.hpp"

namespace talvore::recordio {

namespace {

// Waits until the console has a byte to give, or its end, or a signal came.
// The signals are held back while the noted one is looked at and let through
// only inside ppoll, atomically: one that comes just after the look still
// ends the wait, where a read begun after the look would wait for the user
// forever. A signal the program was started ignoring stays ignored.
void wait_for_console(std::FILE* stream) {
  const int fd = fileno(stream);
  if (fd < 0) return;  // a stream in memory: its bytes are there
  sigset_t held, previous;
  sigemptyset(&held);
  sigaddset(&held, SIGINT);
  sigaddset(&held, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &held, &previous);
  pollfd console{fd, POLLIN, 0};
  while (pending_interrupt() == 0 && ppoll(&console, 1, nullptr, &previous) < 0 && errno == EINTR) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  stop_if_interrupted();
}

}  // namespace

InputUnit::InputUnit(int number, std::string name, std::FILE* stream, bool owned)
    : number_(number), name_(std::move(name)), stream_(stream), owned_(owned) {
  record_.reserve(kKeptBytes);
  // The console is read a byte at a time, so that no byte waits in a buffer
  // when the program waits for the next: a byte that has not come is then
  // always waited for by wait_for_console. What is typed is a few bytes.
  if (number_ == unit::console_in) std::setvbuf(stream_, nullptr, _IONBF, 0);
}

int InputUnit::next_byte() {
  if (number_ == unit::console_in) wait_for_console(stream_);
  return getc_unlocked(stream_);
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
  for (int c = next_byte(); c != '\n'; c = next_byte()) {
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
  int c = next_byte();
  if (c == EOF) no_more_records(std::ferror(stream_) ? errno : 0);
  while (c != EOF && c != '\n') {
    if (record_.size() == kKeptBytes) {  // the byte in c belongs to the rest, which is skipped
      cut_ = true;
      break;
    }
    record_ += static_cast<char>(c);
    c = next_byte();
  }
  if (c == EOF && std::ferror(stream_)) stop_if_interrupted();
  if (c == '\n' && !record_.empty() && record_.back() == '\r') record_.pop_back();
  ++line_number_;
}

}  // namespace talvore::recordio
