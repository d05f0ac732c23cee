#include "recordio/output_unit.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include "recordio/io_error.hpp"

namespace talvore::recordio {

OutputUnit::OutputUnit(int number, std::string name, std::FILE* stream, bool owned)
    : number_(number), name_(std::move(name)), stream_(stream), owned_(owned) {}

OutputUnit::~OutputUnit() {
  if (owned_ && stream_ != nullptr) std::fclose(stream_);
}

OutputUnit::OutputUnit(int number, const std::string& path)
    : number_(number), name_(path), stream_(std::fopen(path.c_str(), "wb")), owned_(true) {
  if (stream_ == nullptr) {
    throw IoError{error::write_failed, number, path,
                  std::string("  the file cannot be created: ") + std::strerror(errno)};
  }
}

void OutputUnit::put(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) fail();
}

void OutputUnit::flush() {
  if (std::fflush(stream_) != 0 || std::ferror(stream_)) fail();
}

void OutputUnit::fail() const {
  throw IoError{error::write_failed, number_, name_, ""};
}

}  // namespace talvore::recordio
