#include "studywriter/study_writer.hpp"

#include <sys/stat.h>

#include <string>

#include "recordio/open_file.hpp"
#include "recordio/refusal.hpp"
#include "recordio/whole_file.hpp"
#include "studywriter/data_file_text.hpp"
#include "studywriter/feasibility.hpp"
#include "studywriter/recipe.hpp"
#include "studywriter/study_file.hpp"

namespace talvore::studywriter {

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
  const WrittenStudy written = study_text(read_study_file(description, "the description"), description, text);
  write_output(output, text, force);
  return written;
}

void write_output(const std::filesystem::path& output, const std::string& text, bool force) {
  const std::string name = output.string();
  struct stat existing {};
  if (::stat(name.c_str(), &existing) == 0 || ::lstat(name.c_str(), &existing) == 0) {
    if (!force) throw StudyRefused(name + " exists; " + std::string(recordio::kGiveForce));
    // Only a regular file is replaced: a FIFO, a device or a folder of that
    // name is no study, and is left alone.
    if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
      throw StudyRefused(recordio::not_a_regular_file("the output", name, existing.st_mode) +
                         ": nothing was written; remove or rename it and run again");
  }
  // The whole text goes to a temporary file first and then takes the
  // output's name: a full disk or a file-size limit leaves the old file as it
  // was. Without --force a file that appears meanwhile is never replaced.
  recordio::write_whole_file(name, text, force ? recordio::Existing::replace : recordio::Existing::keep);
}

}  // namespace talvore::studywriter
