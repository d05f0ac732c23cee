// talvore-study: writes a complete data file (NAME.dad) for a study described
// by its physical data alone. See docs/data-file.md, "Writing a study with
// talvore-study".
//
//   talvore-study [--force] DESCRIPTION [OUTPUT.dad]
//   talvore-study --version
//
// Exit status 0 when the file is written, 1 when the study is refused or the
// file exists (without --force) or cannot be written, 2 for a usage error.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "studywriter/study_writer.hpp"

namespace {

constexpr const char* kUsage =
    "usage: talvore-study [--force] DESCRIPTION [OUTPUT.dad]\n"
    "       talvore-study --version\n";

}  // namespace

int main(int argc, char** argv) {
  bool force = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--force") {
      force = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--version") {
      std::cout << "talvore-study " TALVORE_VERSION "\n" << std::flush;
      return std::cout ? 0 : 1;
    } else if (arg.starts_with("-") && arg != "-") {
      std::cerr << "talvore-study: unknown option " << arg << "\n" << kUsage;
      return 2;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty() || paths.size() > 2) {
    std::cerr << kUsage;
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path description = paths[0];
  const fs::path output = paths.size() == 2 ? fs::path(paths[1]) : fs::path(description).replace_extension(".dad");
  try {
    if (fs::exists(output) && fs::equivalent(output, description)) {
      throw talvore::studywriter::StudyRefused("the output " + output.string() + " is the description itself");
    }
    const talvore::studywriter::WrittenStudy written = talvore::studywriter::write_study(description, output, force);
    for (const std::string& warning : written.warnings) std::cerr << "talvore-study: warning: " << warning << "\n";
    std::cout << "talvore-study: wrote " << output.string() << " (" << written.intervals << " intervals)\n";
    return 0;
  } catch (const talvore::studywriter::StudyRefused& e) {
    std::cerr << "talvore-study: " << e.what() << "\n";
    return 1;
  }
}
