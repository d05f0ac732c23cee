/*
 * Turns a SystemStudy into the text of a study file. study_file_text first runs Writability, which
 * throws UnwritableStudy for the first key the reader would refuse. StudyText then appends the
 * sections in a fixed order: header notes, title, horizon, losses, thermal units, hydro plants,
 * solver. Numbers are written by float_text in the shortest form std::to_chars gives, always with
 * a point or exponent. identical compares two studies field by field, with doubles matched bit for
 * bit.
 */
#include "study/write_study.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>

#include "recordio/printable.hpp"
#include "study/message_text.hpp"
#include "study/read_study.hpp"

namespace talvore::study {
namespace {

// A column of comments, so that they line up under one another.
constexpr std::size_t kCommentColumn = 36;
// Values per line of a long array.
constexpr std::size_t kValuesPerLine = 8;
// The largest loss coefficient written: the reader takes the mean of the two
// halves of B, and their sum must not overflow.
constexpr double kLargestLossCoefficient = 1e300;

bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Vectors of different sizes differ, before any element is compared.
bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](double x, double y) {
           return same_bits(x, y);
         });
}

// Two absent values are equal; one present and one absent are not.
bool same_bits(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || same_bits(*a, *b));
}

// --- What the reader would refuse ---------------------------------------------

class Writability {
 public:
  explicit Writability(const SystemStudy& s) : s_(s) {}

  // Checks run in the order the file is written and stop at the first problem, because refuse
  // throws. names_ takes the thermal names before the hydro ones, so a name used in both is
  // reported on the hydro key.
  void check() {
    const auto T = s_.durations.size();
    // The horizon length is checked first, since every per-interval size below is compared with
    // it.
    if (T == 0 || T > static_cast<std::size_t>(kMaxStudyIntervals))
      refuse("horizon.durations", "has " + std::to_string(T) + " values: a study has 1 to " +
                                      std::to_string(kMaxStudyIntervals) + " intervals");
    // The negated test also refuses NaN, which a plain "<= 0" test would let through.
    for (std::size_t t = 0; t < T; ++t)
      if (!(std::isfinite(s_.durations[t]) && s_.durations[t] > 0.0))
        refuse("horizon.durations[" + std::to_string(t + 1) + "]", number_text(s_.durations[t]) + " h is not positive");
    per_interval(s_.load, "horizon.load");
    text(s_.title, "title");
    if (s_.units() == 0) refuse("thermal", "the study has no units");
    for (std::size_t i = 0; i < s_.thermal.size(); ++i) {
      const ThermalUnit& u = s_.thermal[i];
      const std::string key = "thermal[" + std::to_string(i + 1) + "]";
      name(u.name, key);
      numbers({u.c0, u.c1, u.c2}, key + ".cost");
      per_interval(u.min, key + ".min");
      per_interval(u.max, key + ".max");
    }
    for (std::size_t j = 0; j < s_.hydro.size(); ++j) plant(j);
    if (s_.losses) losses(*s_.losses);
    solver(s_.solver);
  }

 private:
  // Throws, so callers can treat every check as a guard with no return path after it.
  [[noreturn]] void refuse(const std::string& key, const std::string& problem) const {
    throw UnwritableStudy{key + ": " + problem};
  }

  void number(double x, const std::string& key) const {
    if (!std::isfinite(x)) refuse(key, number_text(x) + " is not a finite number");
  }
  void numbers(const std::vector<double>& v, const std::string& key) const {
    for (std::size_t k = 0; k < v.size(); ++k) number(v[k], key + "[" + std::to_string(k + 1) + "]");
  }
  // For example, 23 values over a 24-interval horizon are refused with "has 23 values, the horizon
  // has 24 intervals".
  void per_interval(const std::vector<double>& v, const std::string& key) const {
    if (v.size() != s_.durations.size())
      refuse(key, "has " + std::to_string(v.size()) + " values, the horizon has " +
                      std::to_string(s_.durations.size()) + " intervals");
    numbers(v, key);
  }
  void text(const std::string& t, const std::string& key) const {
    if (!valid_utf8(t)) refuse(key, in_quotes(t) + " is not UTF-8 text");
    if (recordio::holds_control_byte(t))
      refuse(key, in_quotes(t) + " holds a control character (such as a tab or a line break)");
  }
  void name(const std::string& n, const std::string& key) {
    text(n, key + ".name");
    if (n.empty()) refuse(key + ".name", "is empty");
    // emplace leaves the map unchanged on a duplicate and returns the existing entry, whose value
    // is the key of the earlier holder of the name.
    const auto [other, fresh] = names_.emplace(n, key);
    if (!fresh) refuse(key + ".name", in_quotes(n) + " is already the name of " + other->second);
  }

  void plant(std::size_t j) {
    const HydroPlant& h = s_.hydro[j];
    const std::string key = "hydro[" + std::to_string(j + 1) + "]";
    name(h.name, key);
    numbers({h.q0, h.q1, h.q2}, key + ".discharge");
    per_interval(h.min, key + ".min");
    per_interval(h.max, key + ".max");
    // Exactly one of water and reservoir must be set; having both, or neither, is refused.
    if (h.water.has_value() == h.reservoir.has_value())
      refuse(key, "needs water or a reservoir, one of the two");
    if (h.water) {
      number(*h.water, key + ".water");
      return;
    }
    const Reservoir& r = *h.reservoir;
    const std::string rkey = key + ".reservoir";
    number(r.initial, rkey + ".initial");
    if (r.final) number(*r.final, rkey + ".final");
    per_interval(r.min, rkey + ".min");
    per_interval(r.max, rkey + ".max");
    per_interval(r.inflow, rkey + ".inflow");
    // Without a downstream plant, a delay or past releases would have nothing to feed, so either
    // one is refused.
    if (!r.downstream) {
      if (r.delay != 0 || !r.past_release.empty()) refuse(rkey + ".delay", "needs downstream");
      return;
    }
    const int d = *r.downstream;
    // The downstream index must name a plant that has a reservoir. This is checked before the
    // delay and the loop walk, both of which depend on it.
    if (d < 0 || d >= static_cast<int>(s_.hydro.size()) || !s_.hydro[static_cast<std::size_t>(d)].reservoir)
      refuse(rkey + ".downstream", "names no hydro plant with a reservoir");
    if (r.delay < 0 || r.delay > s_.intervals())
      refuse(rkey + ".delay", std::to_string(r.delay) + " is outside 0 to the " +
                                  std::to_string(s_.intervals()) + " intervals of the horizon");
    // One past release is needed per interval of delay: a delay of 2 needs exactly two values.
    if (r.past_release.size() != static_cast<std::size_t>(r.delay))
      refuse(rkey + ".past_release", "has " + std::to_string(r.past_release.size()) +
                                         " values, one per interval of the delay (" + std::to_string(r.delay) + ")");
    numbers(r.past_release, rkey + ".past_release");
    // A chain from j longer than the number of plants has come round.
    int k = static_cast<int>(j);
    // Follows downstream links from j for at most one step more than there are plants. Coming back
    // to j means a loop: with 1→2→1, checking plant 1 reaches plant 2 and then plant 1, and is
    // refused. A loop that does not pass through j is not refused here; it is refused when one of
    // its own plants is checked.
    for (std::size_t steps = 0; steps <= s_.hydro.size(); ++steps) {
      const auto& next = s_.hydro[static_cast<std::size_t>(k)].reservoir;
      if (!next || !next->downstream) return;
      k = *next->downstream;
      if (k < 0 || k >= static_cast<int>(s_.hydro.size())) return;  // refused when that plant is checked
      if (k == static_cast<int>(j)) refuse(rkey + ".downstream", "the releases flow round in a loop");
    }
  }

  void losses(const Losses& l) const {
    const auto K = static_cast<std::size_t>(s_.units());
    // B is held flat, row by row, with entry (k, m) at k·K + m, so it needs exactly K·K values.
    if (l.B.size() != K * K) refuse("losses.B", "is not " + std::to_string(K) + " by " + std::to_string(K));
    if (l.B0.size() != K) refuse("losses.B0", "has " + std::to_string(l.B0.size()) + " values, not " + std::to_string(K));
    for (std::size_t k = 0; k < K; ++k) {
      for (std::size_t m = 0; m < K; ++m) {
        const std::string key = "losses.B[" + std::to_string(k + 1) + "][" + std::to_string(m + 1) + "]";
        const double b = l.B[k * K + m];
        number(b, key);
        if (std::fabs(b) > kLargestLossCoefficient) refuse(key, number_text(b) + " is too large to be written");
        // The mirror is compared by bits, so even a difference in the last bit, or a 0.0 against a
        // -0.0, is refused. The first of each pair in row order is the one reported.
        if (!same_bits(b, l.B[m * K + k])) refuse(key, "differs from its mirror: B must be symmetric");
      }
    }
    numbers(l.B0, "losses.B0");
    number(l.B00, "losses.B00");
  }

  void solver(const SolverSettings& g) const {
    // trace must lie in 0 to 4. The loops below pair each optional setting with its key, and
    // settings that are absent pass unchecked.
    if (g.trace < 0 || g.trace > 4) refuse("solver.trace", std::to_string(g.trace) + " is outside 0 to 4");
    for (const auto& [value, key] : {std::pair{g.maxext, "solver.maxext"}, std::pair{g.maxit, "solver.maxit"}})
      if (value && (*value < 0 || *value > kMostSolverIterations))
        refuse(key, std::to_string(*value) + " is outside 0 to " + std::to_string(kMostSolverIterations));
    for (const auto& [value, key] :
         {std::pair{g.epsext, "solver.epsext"}, std::pair{g.epsln, "solver.epsln"}, std::pair{g.rho, "solver.rho"},
          std::pair{g.sigma, "solver.sigma"}, std::pair{g.mu0, "solver.mu0"}, std::pair{g.epslngiv, "solver.epslngiv"},
          std::pair{g.epslnp, "solver.epslnp"}})
      if (value) number(*value, key);
  }

  const SystemStudy& s_;
  std::map<std::string, std::string> names_;
};

// --- The text ------------------------------------------------------------------

std::string quoted(const std::string& text) {
  // Only the quote and the backslash are escaped. Every string quoted by this writer has already
  // passed Writability::text, which refuses control bytes, so no other escapes are needed.
  std::string q = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

// Gives true for an empty vector without reading front(). Writability ensures at least one value,
// so the v.front() that callers use has an element.
bool all_the_same(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [&](double x) { return same_bits(x, v.front()); });
}

class StudyText {
 public:
  StudyText(const SystemStudy& s, const StudyFileNotes& notes) : s_(s), vol_(notes.volume_unit) {
    // Each header line becomes a comment, an empty one becomes a bare "#", and a blank line
    // separates the block from the title.
    for (const std::string& line : notes.header) text_ += line.empty() ? "#\n" : "# " + line + "\n";
    if (!notes.header.empty()) text_ += "\n";
  }

  std::string make() {
    line("title = " + quoted(s_.title));
    horizon();
    if (s_.losses) losses(*s_.losses);
    for (const ThermalUnit& u : s_.thermal) thermal(u);
    for (const HydroPlant& h : s_.hydro) hydro(h);
    solver(s_.solver);
    // Moves the text out, so each StudyText's make is called only once.
    return std::move(text_);
  }

 private:
  void line(const std::string& content, const std::string& comment = "") {
    text_ += content;
    if (!comment.empty()) {
      // Pads the content to column 36 so comments line up. Content already at or past that column
      // gets two spaces instead. "title = \"x\"" (11 characters) gets 25 spaces.
      text_.append(content.size() < kCommentColumn ? kCommentColumn - content.size() : 2, ' ');
      text_ += "# " + comment;
    }
    text_ += "\n";
  }

  // "[a, b, c]", or for more than kValuesPerLine values one line per
  // kValuesPerLine of them under the key, `indent` deeper than it.
  static std::string array(const std::vector<double>& v, const std::string& indent, bool& multiline) {
    // Three values give "[1.0, 2.0, 3.0]". Ten values start a new line, indented two past
    // `indent`, before the 1st and 9th value. Each value then carries a comma, and the bracket
    // closes on its own line at `indent`.
    multiline = v.size() > kValuesPerLine;
    std::string a = "[";
    for (std::size_t k = 0; k < v.size(); ++k) {
      const bool starts_line = k % kValuesPerLine == 0;
      if (multiline && starts_line) a += "\n" + indent + "  ";
      if (!starts_line || (!multiline && k > 0)) a += " ";
      a += float_text(v[k]);
      if (multiline || k + 1 < v.size()) a += ",";
    }
    return a + (multiline ? "\n" + indent + "]" : "]");
  }

  // key = value, the comment after it (or after the opening bracket of a long array).
  void numbers(const std::string& key, const std::vector<double>& v, const std::string& comment) {
    bool multiline = false;
    const std::string a = array(v, "", multiline);
    if (!multiline) return line(key + " = " + a, comment);
    // Splits at the first line break, so the comment sits after "key = [" and the value lines
    // follow below it.
    const std::size_t open = a.find('\n');
    line(key + " = " + a.substr(0, open), comment);
    text_ += a.substr(open + 1) + "\n";
  }

  // One value per interval: a number when every interval holds the same bits.
  void per_interval(const std::string& key, const std::vector<double>& v, const std::string& comment) {
    // A column whose values share the same bits is written as one number, e.g. "min = 50.0";
    // otherwise the full array is written and the comment gains ", one per interval".
    if (all_the_same(v)) return line(key + " = " + float_text(v.front()), comment);
    numbers(key, v, comment + ", one per interval");
  }

  void horizon() {
    text_ += "\n[horizon]\n";
    // Equal durations are written as a count and one duration; otherwise the durations are written
    // as an array.
    if (all_the_same(s_.durations)) {
      line("intervals = " + std::to_string(s_.intervals()));
      line("duration = " + float_text(s_.durations.front()), "h, each interval");
    } else {
      numbers("durations", s_.durations, "h, one per interval");
    }
    numbers("load", s_.load, "MW, one per interval");
  }

  std::string unit_names() const {
    std::string names;
    for (const ThermalUnit& u : s_.thermal) names += (names.empty() ? "" : ", ") + u.name;
    for (const HydroPlant& h : s_.hydro) names += (names.empty() ? "" : ", ") + h.name;
    return names;
  }

  void losses(const Losses& l) {
    text_ += "\n[losses]\n";
    // The content is itself a comment line, naming the unit order behind the rows and columns of
    // B, thermal units first.
    line("# P_L = P'·B·P + B0'·P + B00 in MW, over " + unit_names());
    const auto K = static_cast<std::size_t>(s_.units());
    line("B = [", "1/MW, symmetric");
    // Each row of B goes on its own line inside the outer brackets, followed by a comma. A row of
    // more than eight values breaks across lines, indented under the row.
    for (std::size_t k = 0; k < K; ++k) {
      bool multiline = false;
      const std::vector<double> row(l.B.begin() + static_cast<std::ptrdiff_t>(k * K),
                                    l.B.begin() + static_cast<std::ptrdiff_t>((k + 1) * K));
      text_ += "  " + array(row, "  ", multiline) + ",\n";
    }
    text_ += "]\n";
    numbers("B0", l.B0, "MW/MW");
    line("B00 = " + float_text(l.B00), "MW");
  }

  void thermal(const ThermalUnit& u) {
    text_ += "\n[[thermal]]\n";
    line("name = " + quoted(u.name));
    numbers("cost", {u.c0, u.c1, u.c2}, "F(P) = c0 + c1·P + c2·P² in $/h, P in MW");
    per_interval("min", u.min, "MW");
    per_interval("max", u.max, "MW");
  }

  void hydro(const HydroPlant& h) {
    text_ += "\n[[hydro]]\n";
    line("name = " + quoted(h.name));
    numbers("discharge", {h.q0, h.q1, h.q2}, "q(P) = q0 + q1·P + q2·P² in " + vol_ + "/h, P in MW");
    per_interval("min", h.min, "MW");
    per_interval("max", h.max, "MW");
    // A plant with water ends here. The reservoir keys follow under the [hydro.reservoir]
    // subtable, after the plant's own keys.
    if (h.water) return line("water = " + float_text(*h.water), vol_ + " over the horizon");
    const Reservoir& r = *h.reservoir;
    text_ += "[hydro.reservoir]\n";
    line("initial = " + float_text(r.initial), vol_ + " at the start");
    if (r.final) line("final = " + float_text(*r.final), vol_ + " at the end");
    per_interval("min", r.min, vol_ + " at the end of the interval");
    per_interval("max", r.max, vol_ + " at the end of the interval");
    per_interval("inflow", r.inflow, vol_ + "/h");
    if (r.spill) line("spill = true");
    if (!r.downstream) return;
    // The downstream plant is written by its name, not its index. Names are unique by Writability,
    // so the name picks out one plant.
    line("downstream = " + quoted(s_.hydro[static_cast<std::size_t>(*r.downstream)].name),
         "its releases flow into that plant's reservoir");
    line("delay = " + std::to_string(r.delay), "intervals later");
    // Writability has ensured that past_release holds exactly delay values, so a delay of 0 leaves
    // it empty and it is left out.
    if (r.delay > 0) numbers("past_release", r.past_release, vol_ + "/h, the intervals before the start, oldest first");
  }

  void solver(const SolverSettings& g) {
    text_ += "\n[solver]\n";
    // trace is always written; every other setting is written only when set.
    line("trace = " + std::to_string(g.trace));
    if (g.maxext) line("maxext = " + std::to_string(*g.maxext));
    if (g.epsext) line("epsext = " + float_text(*g.epsext));
    if (g.maxit) line("maxit = " + std::to_string(*g.maxit));
    if (g.epsln) line("epsln = " + float_text(*g.epsln));
    if (g.rho) line("rho = " + float_text(*g.rho));
    if (g.sigma) line("sigma = " + float_text(*g.sigma));
    if (g.mu0) line("mu0 = " + float_text(*g.mu0));
    if (g.epslngiv) line("epslngiv = " + float_text(*g.epslngiv));
    if (g.epslnp) line("epslnp = " + float_text(*g.epslnp));
  }

  const SystemStudy& s_;
  const std::string& vol_;
  std::string text_;
};

}  // namespace

bool valid_utf8(std::string_view text) {
  // The lead byte fixes how many continuation bytes follow and how many of its own bits begin the
  // code point.
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int more = 0;
    std::uint32_t code = 0;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if ((byte & 0xE0) == 0xC0) {
      more = 1, code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      more = 2, code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      more = 3, code = byte & 0x07;
    } else {
      return false;
    }
    // All continuation bytes must lie inside the text: a two-byte lead at the last position gives
    // i + 1 == size and is refused.
    if (i + static_cast<std::size_t>(more) >= text.size()) return false;
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (a code point below the least its length needs, e.g. 0xC0 0x80
    // decoding to 0), values past U+10FFFF, and UTF-16 surrogates.
    if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// Writes the shortest digits std::to_chars gives for the double, which fit well within 40
// characters.
std::string float_text(double value) {
  char digits[40];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string text(digits, end);
  // A whole number is written with a point: TOML reads "150" as an integer.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string study_file_text(const SystemStudy& s, const StudyFileNotes& notes) {
  // The check runs before any text is made, so a refused study yields an exception and no partial
  // text.
  Writability(s).check();
  return StudyText(s, notes).make();
}

bool identical(const SystemStudy& a, const SystemStudy& b) {
  // Shared by thermal units and hydro plants; units are compared by position, so the same units in
  // another order differ.
  const auto same_units = [](const auto& x, const auto& y) {
    return x.name == y.name && same_bits(x.min, y.min) && same_bits(x.max, y.max);
  };
  // Strings and integers are compared with ==, while every double, vector and optional double is
  // compared by its bits.
  if (a.title != b.title || !same_bits(a.durations, b.durations) || !same_bits(a.load, b.load)) return false;
  if (a.thermal.size() != b.thermal.size() || a.hydro.size() != b.hydro.size()) return false;
  for (std::size_t i = 0; i < a.thermal.size(); ++i) {
    const ThermalUnit &x = a.thermal[i], &y = b.thermal[i];
    if (!same_units(x, y) || !same_bits({x.c0, x.c1, x.c2}, {y.c0, y.c1, y.c2})) return false;
  }
  for (std::size_t j = 0; j < a.hydro.size(); ++j) {
    const HydroPlant &x = a.hydro[j], &y = b.hydro[j];
    if (!same_units(x, y) || !same_bits({x.q0, x.q1, x.q2}, {y.q0, y.q1, y.q2}) || !same_bits(x.water, y.water) ||
        x.reservoir.has_value() != y.reservoir.has_value())
      return false;
    if (!x.reservoir) continue;
    const Reservoir &r = *x.reservoir, &q = *y.reservoir;
    if (!same_bits(r.initial, q.initial) || !same_bits(r.final, q.final) || !same_bits(r.min, q.min) ||
        !same_bits(r.max, q.max) || !same_bits(r.inflow, q.inflow) || r.spill != q.spill ||
        r.downstream != q.downstream || r.delay != q.delay || !same_bits(r.past_release, q.past_release))
      return false;
  }
  if (a.losses.has_value() != b.losses.has_value()) return false;
  if (a.losses && (!same_bits(a.losses->B, b.losses->B) || !same_bits(a.losses->B0, b.losses->B0) ||
                   !same_bits(a.losses->B00, b.losses->B00)))
    return false;
  const SolverSettings &g = a.solver, &h = b.solver;
  return g.trace == h.trace && g.maxext == h.maxext && g.maxit == h.maxit && same_bits(g.epsext, h.epsext) &&
         same_bits(g.epsln, h.epsln) && same_bits(g.rho, h.rho) && same_bits(g.sigma, h.sigma) &&
         same_bits(g.mu0, h.mu0) && same_bits(g.epslngiv, h.epslngiv) && same_bits(g.epslnp, h.epslnp);
}

}  // namespace talvore::study
