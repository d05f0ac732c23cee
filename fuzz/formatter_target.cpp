// Fuzz target: arbitrary integers, doubles and texts through every layout the
// program uses, and every field of those layouts rendered on its own and
// compared with an independent rendering.
//
// The independent rendering takes its digits from the C library's %e and %f
// conversions, which round the exact binary value to nearest, ties to even,
// and builds each field by the rules of the report's items: D (exponent form),
// F (fixed form), G (fixed form in w-4 columns and 4 blanks for exponents 0 to
// d after rounding, else exponent form with E), I and A; infinities and NaN
// right-justified as Infinity, -Infinity, NaN (Inf, -Inf when too narrow);
// asterisks for what does not fit.

#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "harness.hpp"
#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"
#include "recordio/layout_walker.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/render.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::fuzz {
namespace {

using recordio::Item;
using recordio::ItemKind;
using recordio::Layout;

const char* const kLayoutTexts[] = {
#include "program_layouts.inc"
};

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> all = [] {
    std::vector<Layout> v;
    for (const char* text : kLayoutTexts) v.emplace_back(text);
    return v;
  }();
  return all;
}

// Every real output field of the program's layouts, plus a few fixed-form items.
struct RealField {
  ItemKind kind;
  int w, d;
};
const std::vector<RealField>& real_fields() {
  static const std::vector<RealField> all = [] {
    std::vector<RealField> v{{ItemKind::fixed, 10, 4}, {ItemKind::fixed, 8, 2}, {ItemKind::fixed, 6, 0},
                             {ItemKind::fixed, 12, 6}};
    for (const Layout& layout : layouts())
      for (const Item& item : layout.items()) {
        if (item.kind != ItemKind::exponent && item.kind != ItemKind::general) continue;
        if (item.d < 1) continue;  // D10.0 only reads (record 2): no output form without digits
        bool known = false;
        for (const RealField& f : v) known = known || (f.kind == item.kind && f.w == item.w && f.d == item.d);
        if (!known) v.push_back({item.kind, item.w, item.d});
      }
    return v;
  }();
  return all;
}

// ---- The independent rendering ----------------------------------------------

std::string right_justified(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

std::string non_finite(double v, int w) {
  if (std::isnan(v)) return right_justified("NaN", w);
  std::string name = v < 0 ? "-Infinity" : "Infinity";
  if (static_cast<int>(name.size()) > w) name = v < 0 ? "-Inf" : "Inf";
  return right_justified(name, w);
}

// |v| rounded to d significant digits: the digits and the exponent e of 0.d1d2... x 10^e.
void significant_digits(double v, int d, std::string& digits, int& e) {
  if (v == 0) {
    digits.assign(static_cast<std::size_t>(d), '0');
    e = 0;
    return;
  }
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(v));
  digits.clear();
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  e = std::atoi(p + 1) + 1;
}

std::string exponent_form(double v, int w, int d, char letter) {
  if (!std::isfinite(v)) return non_finite(v, w);
  std::string digits;
  int e = 0;
  significant_digits(v, d, digits, e);
  const bool negative = std::signbit(v) && v != 0;
  char exponent[24];
  if (std::abs(e) <= 99) {
    std::snprintf(exponent, sizeof exponent, "%c%c%02d", letter, e < 0 ? '-' : '+', std::abs(e));
  } else {
    std::snprintf(exponent, sizeof exponent, "%c%03d", e < 0 ? '-' : '+', std::abs(e));
  }
  std::string bare = std::string(negative ? "-" : "") + "." + digits + exponent;
  if (static_cast<int>(bare.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  if (static_cast<int>(bare.size()) < w) bare = std::string(negative ? "-0" : "0") + bare.substr(negative ? 1 : 0);
  return right_justified(bare, w);
}

std::string fixed_form(double v, int w, int d) {
  if (!std::isfinite(v)) return non_finite(v, w);
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(v));
  std::string text = buf;
  if (d == 0) text += '.';
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  const std::string sign = (std::signbit(v) && !zero) ? "-" : "";
  if (static_cast<int>(sign.size() + text.size()) > w && text[0] == '0') text.erase(0, 1);
  return right_justified(sign + text, w);
}

std::string general_form(double v, int w, int d) {
  if (!std::isfinite(v)) return non_finite(v, w);
  auto fixed_then_blanks = [&](int fraction) {
    std::string f = fixed_form(v, w - 4, fraction);
    if (f.find_first_not_of('*') == std::string::npos) return std::string(static_cast<std::size_t>(w), '*');
    return f + "    ";
  };
  if (v == 0) return fixed_then_blanks(d - 1);
  std::string digits;
  int e = 0;
  significant_digits(v, d, digits, e);
  if (e >= 0 && e <= d) return fixed_then_blanks(d - e);
  return exponent_form(v, w, d, 'E');
}

std::string rendered(const RealField& f, double v) {
  std::string out(static_cast<std::size_t>(f.w), '\0');
  switch (f.kind) {
    case ItemKind::exponent: recordio::render_exponent(out.data(), f.w, f.d, v); break;
    case ItemKind::fixed: recordio::render_fixed(out.data(), f.w, f.d, v); break;
    default: recordio::render_general(out.data(), f.w, f.d, v); break;
  }
  return out;
}

std::string expected(const RealField& f, double v) {
  switch (f.kind) {
    case ItemKind::exponent: return exponent_form(v, f.w, f.d, 'D');
    case ItemKind::fixed: return fixed_form(v, f.w, f.d);
    default: return general_form(v, f.w, f.d);
  }
}

void check_real(double v) {
  for (const RealField& f : real_fields()) {
    std::string got = rendered(f, v);
    std::string want = expected(f, v);
    if (got != want) {
      char detail[256];
      std::snprintf(detail, sizeof detail, "%c%d.%d of %.17g (%a): \"%s\", expected \"%s\"",
                    f.kind == ItemKind::exponent ? 'D' : f.kind == ItemKind::fixed ? 'F' : 'G', f.w, f.d, v, v,
                    got.c_str(), want.c_str());
      check(false, "real field", detail);
    }
  }
}

void check_integer(int v) {
  for (int w : {2, 3, 5, 10}) {
    std::string got(static_cast<std::size_t>(w), '\0');
    recordio::render_integer(got.data(), w, v);
    check(got == right_justified(std::to_string(v), w), "integer field", std::to_string(v));
  }
}

// ---- Values from the input ----------------------------------------------------

double next_real(Bytes& in) {
  switch (in.byte() % 4) {
    case 0: return in.raw<double>();
    case 1: {  // a decimal near the boundaries of rounding and of the G choice
      const long long mantissa = in.raw<std::int32_t>();
      const int exponent = static_cast<int>(static_cast<std::int8_t>(in.byte())) % 24;
      char text[64];
      std::snprintf(text, sizeof text, "%llde%d", mantissa, exponent);
      return std::strtod(text, nullptr);
    }
    case 2: {
      static const double kSpecial[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::denorm_min(),
                                        std::numeric_limits<double>::max(),
                                        -std::numeric_limits<double>::min(), 1e-320, 0.099996, 99.996,
                                        9999.6, 0.125, 12345.0, -1e-101};
      return kSpecial[in.byte() % (sizeof kSpecial / sizeof kSpecial[0])];
    }
    default: {  // a power of ten, nudged
      const int exponent = static_cast<int>(static_cast<std::int8_t>(in.byte()));
      const int nudge = static_cast<int>(static_cast<std::int8_t>(in.byte()));
      double v = std::pow(10.0, exponent % 40);
      for (int k = 0; k < std::abs(nudge) % 4; ++k) v = std::nextafter(v, nudge < 0 ? 0.0 : 1e308);
      return nudge & 1 ? -v : v;
    }
  }
}

std::string next_text(Bytes& in) {
  std::string text(in.byte() % 100, ' ');
  for (char& c : text) c = static_cast<char>(0x20 + in.byte() % 0x5f);
  return text;
}

// A sink that only follows the walk, to learn the kind of each next data item.
struct PeekSink {
  bool no_data = false;
  void literal(const std::string&) {}
  void skip(int) {}
  void slash() {}
  void dollar() {}
  void revert() {}
  void no_data_item() { no_data = true; throw 0; }
};

}  // namespace

int formatter_one(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const Layout& layout = layouts()[in.byte() % layouts().size()];
  const int count = in.byte() % 64;

  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* stream = open_memstream(&buffer, &length);
  bool refused = false;
  {
    recordio::OutputUnit unit(4, "fuzz.res", stream, false);
    recordio::LayoutWalker peek(layout);
    PeekSink sink;
    try {
      recordio::WriteStatement statement(unit, layout);
      for (int k = 0; k < count; ++k) {
        const Item* item = nullptr;
        try {
          item = &peek.next_field(sink);
        } catch (int) {
          statement << 0;  // no data item in the layout: error 105
          check(false, "value placed without a data item");
        }
        switch (item->kind) {
          case ItemKind::integer: {
            const int v = in.raw<std::int32_t>();
            check_integer(v);
            statement << v;
            break;
          }
          case ItemKind::text: statement << next_text(in); break;
          default: {
            const double v = next_real(in);
            check_real(v);
            statement << v;
            break;
          }
        }
      }
      statement.end();
      unit.flush();
    } catch (const recordio::IoError& e) {
      check(e.number == recordio::error::no_data_item && sink.no_data, "write error", e.message());
      refused = true;
    }
  }
  std::fclose(stream);
  const std::string out(buffer, length);
  std::free(buffer);

  if (!refused) {
    for (std::size_t i = 0; i < out.size(); ++i)
      if (out[i] == '\n') check(i > 0 && out[i - 1] == '\r', "line feed without carriage return");
    const bool dollar = layout.text().find(",$)") != std::string::npos;
    const bool terminated = out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0;
    check(dollar != terminated, "statement end", layout.text());
  }
  // Whatever is left: more reals against the independent rendering.
  while (!in.empty()) check_real(next_real(in));
  return 0;
}

}  // namespace talvore::fuzz

#ifndef TALVORE_FUZZ_NO_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return talvore::fuzz::formatter_one(data, size);
}
#endif
