#pragma once
// Runs of talvore-export and the readers its tests share: the studies with
// their expected outputs, the CSV cut into numbers, the first records of a
// data file read independently of the program's reader.

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.hpp"

namespace talvore::testing {

inline std::string source(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

/// Runs talvore-export in `dir` with the given arguments (as the shell reads them), standard input empty.
inline ProgramRun run_export(const std::filesystem::path& dir, const std::string& arguments, int seconds = 60) {
  RunOptions options;
  options.program = TALVORE_EXPORT_EXE;
  options.arguments = arguments;
  options.seconds = seconds;
  return run_talvore(dir, "", options);
}

struct ExportStudy {
  const char* name;      ///< base name of the data file
  const char* data;      ///< data file, from the project's root
  const char* expected;  ///< folder of talvore's expected.res, .console and .exit, or empty
};

/// Every example and shared case, with talvore's outputs; a study whose
/// thermal maximum binds and one of 100 hourly intervals whose hydro minimum
/// binds every night (tests/export/data; both schedules confirmed by an
/// independent nonlinear solver).
inline const std::vector<ExportStudy>& export_studies() {
  static const std::vector<ExportStudy> studies{
      {"caso1", "tests/cases/caso1/caso1.dad", "tests/cases/caso1"},
      {"caso5", "tests/cases/caso5/caso5.dad", "tests/cases/caso5"},
      {"semana", "tests/cases/semana7/semana.dad", "tests/cases/semana7"},
      {"giv1", "tests/cases/givens1/giv1.dad", "tests/cases/givens1"},
      {"falhapq", "tests/cases/falhapq/falhapq.dad", "tests/cases/falhapq"},
      {"limite", "tests/cases/limite/limite.dad", "tests/cases/limite"},
      {"um", "examples/um.dad", "tests/examples/um"},
      {"tres", "examples/tres.dad", "tests/examples/tres"},
      {"cinco", "examples/cinco.dad", "tests/examples/cinco"},
      {"semana", "examples/semana.dad", "tests/examples/semana"},
      {"modelo", "examples/modelo.dad", "tests/examples/modelo"},
      {"dia6", "examples/dia6.dad", "tests/examples/dia6"},
      {"termmax", "tests/export/data/termmax.dad", ""},
      {"cem", "tests/export/data/cem.dad", ""},
  };
  return studies;
}

/// A double read back exactly (std::from_chars); NaN for an empty field.
inline double number(const std::string& field) {
  double v = std::numeric_limits<double>::quiet_NaN();
  if (!field.empty()) std::from_chars(field.data(), field.data() + field.size(), v);
  return v;
}

struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  /// Column `name` of row `r` as a number.
  double at(std::size_t r, const std::string& name) const {
    for (std::size_t c = 0; c < header.size(); ++c)
      if (header[c] == name) return number(rows[r][c]);
    ADD_FAILURE() << "no column " << name;
    return 0;
  }
};

inline std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (std::size_t next; (next = line.find(separator, at)) != std::string::npos; at = next + 1)
    fields.push_back(line.substr(at, next - at));
  fields.push_back(line.substr(at));
  return fields;
}

/// The CSV's lines (each ended by LF), cut at the commas.
inline Csv read_csv(const std::string& text) {
  Csv csv;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  csv.header = split(line, ',');
  while (std::getline(in, line)) csv.rows.push_back(split(line, ','));
  return csv;
}

/// Records 2, 3 and 6 to 9 of a data file, read apart from the program:
/// fields separated by blanks (the studies write every number with its
/// point); record 2's durations go on over further lines of eight after the
/// first seven, record 3's loads take lines of eight.
struct StudyData {
  int n = 0;
  std::vector<double> dur, load;
  double pbase = 0, c0 = 0, c1 = 0, qqq = 0, ptmin = 0, ptmax = 0;
  double a0 = 0, a1 = 0, phmin = 0, phmax = 0, vtot = 0;
  double zeta_0 = 0, zeta_t = 0, zeta_h = 0, gamma_t = 0, gamma_h = 0;
};

inline std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (std::string word; in >> word;) v.push_back(std::stod(word));
  return v;
}

inline StudyData read_study(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  StudyData d;
  std::size_t at = 1;
  // `count` values from the lines starting at `at`, which moves past them.
  auto values = [&](std::size_t count) {
    std::vector<double> v;
    while (v.size() < count) {
      const std::vector<double> more = numbers(lines.at(at++));
      v.insert(v.end(), more.begin(), more.end());
    }
    v.resize(count);
    return v;
  };
  d.n = static_cast<int>(numbers(lines.at(at)).at(0));
  const auto n = static_cast<std::size_t>(d.n);
  const std::vector<double> r2 = values(n + 1);
  d.dur.assign(r2.begin() + 1, r2.end());
  d.load = values(n);
  at += 2;  // records 4 and 5
  d.pbase = values(1)[0];
  const auto r7 = values(5), r8 = values(5), r9 = values(5);
  d.c0 = r7[0], d.c1 = r7[1], d.qqq = r7[2], d.ptmin = r7[3], d.ptmax = r7[4];
  d.a0 = r8[0], d.a1 = r8[1], d.phmin = r8[2], d.phmax = r8[3], d.vtot = r8[4];
  d.zeta_0 = r9[0], d.zeta_t = r9[1], d.zeta_h = r9[2], d.gamma_t = r9[3], d.gamma_h = r9[4];
  return d;
}

}  // namespace talvore::testing
