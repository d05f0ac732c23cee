#pragma once
// Shared pieces of the fuzz targets: memory streams and the check that turns
// a broken promise into a crash the fuzzer keeps.
//
// Each target defines its one-input function in talvore::fuzz and, unless
// TALVORE_FUZZ_NO_ENTRY is defined, the libFuzzer entry point calling it. The
// test suite compiles the targets with TALVORE_FUZZ_NO_ENTRY and replays the
// seed corpora and the kept findings through the same functions.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace talvore::fuzz {

/// Aborts with a message when a promise of the program does not hold.
inline void check(bool ok, const char* what, const std::string& detail = "") {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s %s\n", what, detail.c_str());
  std::abort();
}

/// A read-only stream over the bytes (an empty stream for no bytes).
inline std::FILE* open_bytes(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return std::fopen("/dev/null", "rb");
  return fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

/// Consumes the input from the front, giving zeros once it is used up.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return size_ == 0; }
  std::uint8_t byte() {
    if (size_ == 0) return 0;
    --size_;
    return *data_++;
  }
  template <class T>
  T raw() {
    T value{};
    auto* out = reinterpret_cast<std::uint8_t*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = byte();
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

int reader_one(const std::uint8_t* data, std::size_t size);
int formatter_one(const std::uint8_t* data, std::size_t size);
int whole_run_one(const std::uint8_t* data, std::size_t size);
int description_one(const std::uint8_t* data, std::size_t size);

}  // namespace talvore::fuzz
