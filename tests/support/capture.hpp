#pragma once
// Output units on temporary files, read back as bytes.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "recordio/output_unit.hpp"

namespace talvore::testing {

/// A report unit (number 4) on an anonymous temporary file.
class CapturedUnit {
 public:
  explicit CapturedUnit(int number = 4) : unit_(number, "capture.res", std::tmpfile(), true) {}
  recordio::OutputUnit& unit() { return unit_; }

  /// Everything written so far.
  std::string bytes() {
    unit_.flush();
    std::FILE* f = unit_.stream();
    long end = std::ftell(f);
    std::string out(static_cast<std::size_t>(end), '\0');
    std::rewind(f);
    std::size_t got = std::fread(out.data(), 1, out.size(), f);
    out.resize(got);
    std::fseek(f, 0, SEEK_END);
    return out;
  }

 private:
  recordio::OutputUnit unit_;
};

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace talvore::testing
