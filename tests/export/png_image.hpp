/*
 * Decodes a PNG held in a string into top-down RGB pixels, and turns "#rrggbb" text into an Rgb so
 * a screenshot's pixels of one colour can be counted. decode_png walks the chunks after the
 * signature, reads the size and format from IHDR and joins every IDAT payload. It then inflates
 * the joined data with zlib in one call into a buffer of exactly one filter byte plus one row of
 * samples per row. Each row is unfiltered against the row above it, and its pixels are appended
 * without alpha.
 */
#pragma once
// A PNG screenshot decoded into RGB pixels, with zlib for the inflate step:
// 8-bit RGB or RGBA, not interlaced (what the browser writes). Enough to
// count the pixels of a colour; not a general decoder.

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvore::testing {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  ///< row by row from the top
  // Row-major index y * width + x; at width 1000, pixel (3, 2) is element 2003.
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

/// "#d95f02" as a colour.
inline Rgb colour_of(const std::string& hex) {
  // Skips the first character, the '#', and parses the rest as hex, so "#d95f02" gives 0xd95f02,
  // which is r 217, g 95, b 2.
  const unsigned long v = std::strtoul(hex.c_str() + 1, nullptr, 16);
  return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

inline Image decode_png(const std::string& file) {
  // Reads four bytes as a big-endian number, the order PNG uses for lengths and sizes.
  auto u32 = [&](std::size_t at) {
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(file[at + 3]));
  };
  if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) throw std::runtime_error("not a PNG");
  Image image;
  int channels = 0;
  std::string compressed;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence the step of 12 +
  // length.
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::size_t length = u32(at);
    const std::string type = file.substr(at + 4, 4);
    if (at + 12 + length > file.size()) throw std::runtime_error("cut PNG chunk");
    const std::string data = file.substr(at + 8, length);
    if (type == "IHDR") {
      image.width = static_cast<int>(u32(at + 8));
      image.height = static_cast<int>(u32(at + 12));
      // IHDR holds the width at 0, the height at 4, the depth at 8, the colour type at 9 and the
      // interlace method at 12.
      const int depth = static_cast<std::uint8_t>(data[8]), colour_type = static_cast<std::uint8_t>(data[9]);
      const int interlace = static_cast<std::uint8_t>(data[12]);
      if (depth != 8 || (colour_type != 2 && colour_type != 6) || interlace != 0)
        throw std::runtime_error("unsupported PNG form");
      channels = colour_type == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      compressed += data;
    }
    at += 12 + length;
  }
  const std::size_t stride = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(channels);
  // For an RGBA width of 1000, a row is 1 + 4000 bytes.
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(image.height));
  uLongf raw_size = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      raw_size != raw.size())
    throw std::runtime_error("bad PNG data");

  // Undo the filter of every row: none, sub, up, average or Paeth.
  std::vector<std::uint8_t> previous(stride, 0), row(stride);
  image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* line = &raw[static_cast<std::size_t>(y) * (stride + 1)];
    const int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // a is the unfiltered byte one pixel to the left, b the byte above and c the byte
      // above-left. These are 0 at the left edge, and in the first row they come from the zeroed
      // previous row.
      const int a = i >= static_cast<std::size_t>(channels) ? row[i - static_cast<std::size_t>(channels)] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<std::size_t>(channels) ? previous[i - static_cast<std::size_t>(channels)] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: predictor = 0; break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          // On a tie, the Paeth predictor prefers a, then b.
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw std::runtime_error("bad PNG filter");
      }
      // The cast wraps the sum modulo 256.
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predictor);
    }
    for (int x = 0; x < image.width; ++x) {
      const std::size_t p = static_cast<std::size_t>(x) * static_cast<std::size_t>(channels);
      image.pixels.push_back({row[p], row[p + 1], row[p + 2]});
    }
    // The next row's up, average and Paeth filters read this unfiltered row.
    previous = row;
  }
  return image;
}

}  // namespace talvore::testing
