#include "recordio/input_unit.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include "recordio/io_error.hpp"
#include "recordio/units.hpp"

namespace talvore::recordio {

InputUnit::InputUnit(int number, std::string name, std::FILE* stream, bool owned)
    : number_(number), name_(std::move(name)), stream_(stream), owned_(owned) {}

InputUnit::~InputUnit() {
  if (owned_ && stream_ != nullptr) std::fclose(stream_);
}

InputUnit::InputUnit(int number, const std::string& path)
    : number_(number), name_(path), stream_(std::fopen(path.c_str(), "rb")), owned_(true) {
  if (stream_ == nullptr) {
    throw IoError{error::file_not_found, number, path,
                  std::string("  the file cannot be opened: ") + std::strerror(errno)};
  }
}

void InputUnit::next_record() {
  record_.clear();
  errno = 0;
  int c = std::getc(stream_);
  if (c == EOF) {
    // A file that refuses to be read (a folder, a device error) has no more
    // records either; the location line says why.
    const int refused = std::ferror(stream_) ? errno : 0;
    std::string where;
    if (number_ != unit::console_in) {
      where = location_line(line_number_ + 1, "", record_name_,
                            refused != 0 ? std::string("the file cannot be read: ") + std::strerror(refused)
                                         : std::string("the file has no more lines"));
    }
    throw IoError{error::end_of_file, number_, name_, where};
  }
  while (c != EOF && c != '\n') {
    record_ += static_cast<char>(c);
    c = std::getc(stream_);
  }
  if (c == '\n' && !record_.empty() && record_.back() == '\r') record_.pop_back();
  ++line_number_;
}

}  // namespace talvore::recordio
