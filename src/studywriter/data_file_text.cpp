/*
 * Turns DataFileValues into the sixteen records of a data file, one value per right-justified
 * 10-column field from fields.hpp. Reals go through exact_real so the text reads back as the same
 * number, and integers through integer(); either refuses a value wider than its field. Records are
 * appended in their fixed order, since the reader takes them by position. The records 10 to 14
 * vectors arrive already as texts and are only laid out, eight to a line.
 */
#include "studywriter/data_file_text.hpp"

#include <vector>

#include "studywriter/fields.hpp"

namespace talvore::studywriter {
namespace {

constexpr int kFieldsPerLine = 8;
constexpr int kDurationsOnFirstLine = 7;  // record 2: nint takes the first field

std::string integer(int v, const std::string& what) {
  const std::string text = std::to_string(v);
  // Refuses an integer longer than the field, e.g. -2147483648, which is 11 characters.
  if (static_cast<int>(text.size()) > kFieldWidth) throw StudyRefused(what + " does not fit a 10-column field");
  return text;
}

// The texts as fields, eight to a line.
void append_lines(std::string& out, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out += field(texts[i]);
    // Ends a line after every eighth field and after the last one: 10 texts give a line of 8 and a
    // line of 2. An empty vector writes no line at all.
    if ((i + 1) % kFieldsPerLine == 0 || i + 1 == texts.size()) out += '\n';
  }
}

std::vector<std::string> exact(const std::vector<double>& values, const std::string& what) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < values.size(); ++i) {
    texts.push_back(exact_real(values[i], what + " of interval " + std::to_string(i + 1)));
  }
  return texts;
}

}  // namespace

std::string data_file_text(const DataFileValues& f) {
  const StudyDescription& s = f.study;
  // The interval count comes from the durations alone.
  const int n = static_cast<int>(s.dur.size());
  std::string out;
  // Record 1: the title.
  out += s.title + '\n';
  // Record 2: nint and the durations, the first 7 after nint.
  const std::vector<std::string> durations = exact(s.dur, "the duration");
  out += field(integer(n, "nint"));
  // The k < n bound handles studies of fewer than 7 intervals: with n = 3, record 2 is nint
  // followed by 3 fields.
  for (int k = 0; k < n && k < kDurationsOnFirstLine; ++k) out += field(durations[static_cast<std::size_t>(k)]);
  out += '\n';
  // With n = 24, record 2 holds the first 7 durations and the other 17 follow on lines of 8, 8 and
  // 1.
  if (n > kDurationsOnFirstLine) {
    append_lines(out, std::vector<std::string>(durations.begin() + kDurationsOnFirstLine, durations.end()));
  }
  // Record 3: the loads.
  append_lines(out, exact(s.load, "the load"));
  // Records 4 to 9.
  out += field(integer(f.ncdim, "ncdim")) + field(integer(f.nrdim, "nrdim")) + '\n';
  out += field(integer(f.maxext, "maxext")) + field(exact_real(f.epsext, "epsext")) +
         field(exact_real(f.rhoext, "rhoext")) + '\n';
  append_lines(out, {exact_real(s.pbase, "pbase")});
  append_lines(out, {exact_real(s.c0, "c0"), exact_real(s.c1, "c1"), exact_real(s.qqq, "qqq"),
                     exact_real(s.ptmin, "ptmin"), exact_real(s.ptmax, "ptmax")});
  append_lines(out, {exact_real(s.a0, "a0"), exact_real(s.a1, "a1"), exact_real(s.phmin, "phmin"),
                     exact_real(s.phmax, "phmax"), exact_real(s.vtot, "vtot")});
  append_lines(out, {exact_real(s.zeta_0, "zeta_0"), exact_real(s.zeta_t, "zeta_t"), exact_real(s.zeta_h, "zeta_h"),
                     exact_real(s.gamma_t, "gamma_t"), exact_real(s.gamma_h, "gamma_h")});
  // Records 10 to 14: starting points, bounds, duals and dual slacks.
  append_lines(out, f.xext);
  append_lines(out, f.xini);
  append_lines(out, f.xlowbd);
  append_lines(out, f.yini);
  append_lines(out, f.zini);
  // Records 15 and 16: solver settings and trace level.
  out += field(exact_real(f.rho, "rho")) + field(exact_real(f.epsln, "epsln")) + field(integer(f.maxit, "maxit")) +
         field(exact_real(f.bigm, "bigm")) + field(exact_real(f.sigma, "sigma")) +
         field(exact_real(f.epslnp, "epslnp")) + field(exact_real(f.epslngiv, "epslngiv")) +
         field(exact_real(f.mu0, "mu0")) + '\n';
  out += field(integer(f.iprint, "iprint")) + '\n';
  return out;
}

}  // namespace talvore::studywriter
