/*
 * Reads an engineer's plain-text description line by line into a StudyDescription. Each `name =
 * value` line is matched against the Keys tables, whose pointers-to-member say which field takes
 * the value. A set of the names seen catches repeats, and a final pass demands every required key.
 * Intervals come either from an `intervals:` block, which takes every later line, or from a CSV
 * file read through parse_intervals_csv. Both paths feed add_interval, which holds the
 * 168-interval limit.
 */
#include "studywriter/description.hpp"

#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "recordio/printable.hpp"
#include "studywriter/study_file.hpp"

namespace talvore::studywriter {
namespace {

// Also drops a trailing CR, so CRLF text reads like LF text.
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

[[noreturn]] void refuse(const std::string& where, int line, const std::string& what) {
  throw StudyRefused(where + ":" + std::to_string(line) + ": " + what);
}

// The whole text as one finite number, or nothing.
std::optional<double> to_number(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A value outside the int range fails with result_out_of_range and gives nothing.
std::optional<int> to_integer(const std::string& text) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

// The program's limit: a week of hours.
constexpr std::size_t kMostIntervals = 168;

// A line longer than any study needs is refused before it is looked at.
void check_line_length(const std::string& raw, const std::string& where, int number) {
  // The length is measured on the raw line, comments and blanks included.
  if (raw.size() > kLongestLine)
    refuse(where, number, "the line has " + std::to_string(raw.size()) + " characters; a line holds at most " +
                              std::to_string(kLongestLine));
}

// "duration load", separated by blanks or a comma.
void add_interval(const std::string& line, const std::string& where, int number, StudyDescription& study) {
  // The count is tested before the line is parsed, so the 169th interval line is refused whatever
  // it holds.
  if (study.dur.size() == kMostIntervals)
    refuse(where, number, "more than " + std::to_string(kMostIntervals) + " intervals: a study has 1 to 168");
  // Commas and tabs become blanks, so "1.0,140.0" and "1.0 140.0" both split into two words. An
  // empty field such as "1.0,,140.0" simply vanishes.
  std::string spaced = line;
  for (char& c : spaced) {
    if (c == ',' || c == '\t') c = ' ';
  }
  std::istringstream in(spaced);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  if (words.size() != 2) refuse(where, number, "an interval is two numbers, duration_h and load_MW: \"" + line + "\"");
  const auto dur = to_number(words[0]);
  const auto load = to_number(words[1]);
  if (!dur || !load) refuse(where, number, "not a number in \"" + line + "\"");
  study.dur.push_back(*dur);
  study.load.push_back(*load);
}

// Every key a description may hold, with the place its value goes.
struct Keys {
  // pbase is not in this table because it may be left out and keep its default of 100.
  std::map<std::string, double StudyDescription::*> required{
      {"c0", &StudyDescription::c0},         {"c1", &StudyDescription::c1},
      {"qqq", &StudyDescription::qqq},       {"ptmin", &StudyDescription::ptmin},
      {"ptmax", &StudyDescription::ptmax},   {"a0", &StudyDescription::a0},
      {"a1", &StudyDescription::a1},         {"phmin", &StudyDescription::phmin},
      {"phmax", &StudyDescription::phmax},   {"vtot", &StudyDescription::vtot},
      {"zeta_0", &StudyDescription::zeta_0}, {"zeta_t", &StudyDescription::zeta_t},
      {"zeta_h", &StudyDescription::zeta_h}, {"gamma_t", &StudyDescription::gamma_t},
      {"gamma_h", &StudyDescription::gamma_h}};
  // Settings may be left out; a given one fills its optional and a missing one stays empty.
  std::map<std::string, std::optional<double> SettingsGiven::*> real_settings{
      {"epsext", &SettingsGiven::epsext}, {"rhoext", &SettingsGiven::rhoext},
      {"rho", &SettingsGiven::rho},       {"epsln", &SettingsGiven::epsln},
      {"bigm", &SettingsGiven::bigm},     {"sigma", &SettingsGiven::sigma},
      {"epslnp", &SettingsGiven::epslnp}, {"epslngiv", &SettingsGiven::epslngiv},
      {"mu0", &SettingsGiven::mu0}};
  std::map<std::string, std::optional<int> SettingsGiven::*> integer_settings{
      {"ncdim", &SettingsGiven::ncdim},   {"nrdim", &SettingsGiven::nrdim},
      {"maxext", &SettingsGiven::maxext}, {"maxit", &SettingsGiven::maxit},
      {"iprint", &SettingsGiven::iprint}};
};

}  // namespace

// This text gets no '#' stripping, and blank lines are skipped before the header as well as after
// it.
void parse_intervals_csv(const std::string& text, const std::string& where, StudyDescription& study) {
  std::istringstream in(text);
  int number = 0;
  bool header = false;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    check_line_length(raw, where, number);
    const std::string line = trim(raw);
    if (line.empty()) continue;
    if (!header) {
      // Blanks are removed before the header is compared, so " duration_h , load_MW " is accepted.
      std::string compact;
      for (char c : line) {
        if (c != ' ' && c != '\t') compact += c;
      }
      if (compact != "duration_h,load_MW") refuse(where, number, "the first line must be the header duration_h,load_MW");
      header = true;
      continue;
    }
    add_interval(line, where, number, study);
  }
  // Reached for an empty text or one holding only blank lines.
  if (!header) throw StudyRefused(where + ": empty; the first line must be the header duration_h,load_MW");
}

StudyDescription parse_description(const std::string& text, const std::filesystem::path& where) {
  const Keys keys;
  const std::string name = where.string();
  StudyDescription study;
  // Holds every `name =` key, including title and intervals. The `intervals:` form is tracked only
  // by intervals_given.
  std::set<std::string> seen;
  std::istringstream in(text);
  int number = 0;
  bool in_intervals = false;
  bool intervals_given = false;
  for (std::string raw; std::getline(in, raw);) {
    ++number;
    check_line_length(raw, name, number);
    std::string line = raw;
    // A comment is kept in a line that starts with "title", so a title may hold '#'. The test runs
    // before trimming, so an indented title line still loses its comment.
    if (const auto hash = line.find('#'); hash != std::string::npos && !line.starts_with("title")) line.resize(hash);
    line = trim(line);
    if (line.empty()) continue;
    // Once the block has started, every non-blank line is an interval. A `name = value` after it
    // is refused as a malformed interval, not read as a key.
    if (in_intervals) {
      add_interval(line, name, number, study);
      continue;
    }
    if (line == "intervals:") {
      if (intervals_given) refuse(name, number, "the intervals are given twice");
      in_intervals = intervals_given = true;
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos) refuse(name, number, "expected `name = value` or `intervals:`: \"" + line + "\"");
    const std::string key = trim(line.substr(0, eq));
    const std::string value = trim(line.substr(eq + 1));
    // Repeats are caught before the key is validated, so an unknown name given twice is reported
    // as given twice.
    if (!seen.insert(key).second) refuse(name, number, key + " is given twice");
    if (key == "title") {
      // size() counts bytes, so the 80-column limit applies to the encoded text.
      if (value.size() > 80) refuse(name, number, "the title has " + std::to_string(value.size()) + " characters; the data file holds 80");
      // The data file and the report's two banners would carry it to a terminal.
      if (recordio::first_terminal_control(value) != std::string::npos)
        refuse(name, number, "the title holds a control character: \"" + recordio::printable(value) +
                                 "\"; write it in printable characters");
      study.title = value;
    } else if (key == "intervals") {
      if (intervals_given) refuse(name, number, "the intervals are given twice");
      intervals_given = true;
      // The file name is taken relative to the description's folder. An absolute name replaces the
      // folder, as path's operator/ does.
      const std::filesystem::path csv = where.parent_path() / value;
      parse_intervals_csv(read_study_file(csv, "the loads file"), csv.string(), study);
    } else if (auto r = keys.required.find(key); r != keys.required.end() || key == "pbase") {
      const auto v = to_number(value);
      if (!v) refuse(name, number, key + " is not a number: \"" + value + "\"");
      if (key == "pbase") {
        study.pbase = *v;
      } else {
        study.*(r->second) = *v;
      }
    } else if (auto s = keys.real_settings.find(key); s != keys.real_settings.end()) {
      const auto v = to_number(value);
      if (!v) refuse(name, number, key + " is not a number: \"" + value + "\"");
      study.settings.*(s->second) = *v;
    } else if (auto i = keys.integer_settings.find(key); i != keys.integer_settings.end()) {
      const auto v = to_integer(value);
      if (!v) refuse(name, number, key + " is not an integer: \"" + value + "\"");
      study.settings.*(i->second) = *v;
    } else {
      refuse(name, number, "unknown name \"" + key + "\"");
    }
  }
  // Only the required keys are checked. pbase and the settings may be absent.
  for (const auto& [key, member] : keys.required) {
    if (!seen.contains(key)) throw StudyRefused(name + ": " + key + " is missing");
  }
  if (!intervals_given) throw StudyRefused(name + ": the intervals are missing (`intervals:` and one line per interval, or `intervals = FILE.csv`)");
  return study;
}

}  // namespace talvore::studywriter
