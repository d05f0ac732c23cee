#pragma once
// Input units over given file contents, for the reader's tests.

#include <cstdio>
#include <memory>
#include <string>

#include "recordio/input_unit.hpp"

namespace talvore::testing {

/// An input unit (number 3) over the given file contents.
inline std::unique_ptr<recordio::InputUnit> unit_over(const std::string& bytes,
                                                      const std::string& name = "study.dad") {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  return std::make_unique<recordio::InputUnit>(3, name, f, true);
}

}  // namespace talvore::testing
