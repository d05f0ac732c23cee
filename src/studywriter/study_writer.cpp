#include "studywriter/study_writer.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "studywriter/data_file_text.hpp"
#include "studywriter/feasibility.hpp"
#include "studywriter/recipe.hpp"

namespace talvore::studywriter {
namespace {

std::string read_description(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw StudyRefused("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

WrittenStudy study_text(const std::string& description, const std::filesystem::path& where, std::string& text) {
  const StudyDescription study = parse_description(description, where);
  const WaterRange range = water_range(study);
  check_water_target(study, range);
  text = data_file_text(apply_recipe(study));
  WrittenStudy written;
  written.intervals = static_cast<int>(study.dur.size());
  // At an end of the range every interval's hydro output is forced: the
  // study converges, but there is nothing left to schedule.
  const double width = range.high - range.low;
  if (study.vtot <= range.low + 1e-3 * width) {
    written.warnings.push_back("vtot is at the low end of the reachable range: every interval turbines the least it can");
  } else if (study.vtot >= range.high - 1e-3 * width) {
    written.warnings.push_back("vtot is at the high end of the reachable range: every interval turbines the most it can");
  }
  return written;
}

WrittenStudy write_study(const std::filesystem::path& description, const std::filesystem::path& output, bool force) {
  std::string text;
  const WrittenStudy written = study_text(read_description(description), description, text);
  // "x": the file is created here or not at all, so an existing one is
  // never touched, even if it appears after the check above.
  std::FILE* file = std::fopen(output.c_str(), force ? "wb" : "wbx");
  if (file == nullptr) {
    if (errno == EEXIST) throw StudyRefused(output.string() + " exists; give --force to overwrite it");
    throw StudyRefused("cannot create " + output.string() + ": " + std::strerror(errno));
  }
  const bool wrote = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  if (!wrote || !closed) throw StudyRefused("cannot write " + output.string());
  return written;
}

}  // namespace talvore::studywriter
