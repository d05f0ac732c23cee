#include "recordio/output_unit.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include "recordio/input_unit.hpp"
#include "recordio/interruption.hpp"
#include "recordio/io_error.hpp"

namespace talvore::recordio {

OutputUnit::OutputUnit(int number, std::string name, std::FILE* stream, bool owned)
    : number_(number), name_(std::move(name)), stream_(stream), owned_(owned) {
  allocate(kBufferSize);
}

OutputUnit::OutputUnit(int number, const std::string& path, const InputUnit& data)
    : number_(number), name_(path), stream_(open_report(path, number, data.identity(), data.name())), owned_(true) {
  // The unit's own buffer is the only one: its chunks go straight to the file.
  std::setvbuf(stream_, nullptr, _IONBF, 0);
  try {
    allocate(kBufferSize);
  } catch (...) {  // the destructor does not run: the file and its lock are let go here
    std::fclose(stream_);
    throw;
  }
}

OutputUnit OutputUnit::discarding(int number) {
  static const std::string kNullDevice = "/dev/null";
  std::FILE* null_device = std::fopen(kNullDevice.c_str(), "wb");
  if (null_device == nullptr) {
    throw IoError{error::write_failed, number, kNullDevice,
                  std::string("  the file cannot be created: ") + std::strerror(errno)};
  }
  std::setvbuf(null_device, nullptr, _IONBF, 0);
  return OutputUnit(number, kNullDevice, null_device, true);
}

OutputUnit::~OutputUnit() {
  if (stream_ == nullptr) return;
  if (line_ != buffer_) std::fwrite(buffer_, 1, static_cast<std::size_t>(line_ - buffer_), stream_);
  if (owned_) std::fclose(stream_);
}

// Storage of `bytes` holding the current line (at most `bytes`) at its start.
void OutputUnit::allocate(std::size_t bytes) {
  const std::size_t kept = storage_ ? line_length() : 0;
  std::unique_ptr<char[]> grown(new char[bytes]);
  if (kept > 0) std::memcpy(grown.get(), line_, kept);
  storage_ = std::move(grown);
  capacity_ = bytes;
  buffer_ = line_ = storage_.get();
  line_end_ = line_ + kept;
  limit_ = buffer_ + capacity_;
}

void OutputUnit::put(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(limit_ - line_)) {
    drain();
    if (bytes.size() > static_cast<std::size_t>(limit_ - line_)) {
      if (before_writing_ != nullptr) before_writing_();
      errno = 0;
      if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) fail(errno);
      return;
    }
  }
  if (!bytes.empty()) std::memcpy(line_, bytes.data(), bytes.size());
  line_ += bytes.size();
  line_end_ = line_;
}

// Makes room for a current line of `line_bytes`: the finished bytes go to the
// stream and the line moves to the buffer's start; a line longer than the
// whole buffer makes the buffer grow.
void OutputUnit::make_room(std::size_t line_bytes) {
  drain();
  if (line_bytes > capacity_) allocate(line_bytes);
}

// The finished bytes to the stream, the current line to the buffer's start.
void OutputUnit::drain() {
  const std::size_t finished = static_cast<std::size_t>(line_ - buffer_);
  if (finished == 0) return;
  if (before_writing_ != nullptr) before_writing_();
  errno = 0;
  const bool written = std::fwrite(buffer_, 1, finished, stream_) == finished;
  const int reason = errno;
  const std::size_t kept = line_length();
  std::memmove(buffer_, line_, kept);
  line_ = buffer_;
  line_end_ = buffer_ + kept;
  if (!written) fail(reason);
}

void OutputUnit::flush() {
  drain();
  errno = 0;
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) fail(errno);
}

// A write to the console that a signal cut short (EINTR) is the signal's
// safe point, not a refusal of the device.
void OutputUnit::fail(int reason) const {
  if (reason == EINTR) stop_if_interrupted();
  throw IoError{error::write_failed, number_, name_,
                std::string("  the device refused the write") +
                    (reason != 0 ? std::string(": ") + std::strerror(reason) : std::string(" (no reason given)"))};
}

}  // namespace talvore::recordio
