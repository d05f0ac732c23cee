#pragma once
// Study files written into a fresh folder for one test, and read back.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "study/read_study.hpp"

namespace talvore::testing {

/// A folder of its own under the system's temporary folder, removed with the object.
class StudyFolder {
 public:
  explicit StudyFolder(const std::string& name)
      : path_(std::filesystem::temp_directory_path() /
              ("talvore-study-test-" + std::to_string(getpid())) / name) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~StudyFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::remove(path_.parent_path(), ignored);  // only when empty
  }
  StudyFolder(const StudyFolder&) = delete;
  StudyFolder& operator=(const StudyFolder&) = delete;

  /// Writes `text` as the file `name` of the folder (sub-folders made) and returns its path.
  std::string write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// What reading gave: the message of the error thrown with the folder taken
/// out of the names ("s.toml, line 3: ..."), or empty when the study was read.
inline std::string reading_error(const StudyFolder& folder, const std::string& study,
                                 const std::map<std::string, std::string>& others = {}) {
  for (const auto& [name, text] : others) folder.write(name, text);
  const std::string path = folder.write("s.toml", study);
  try {
    study::read_study(path);
  } catch (const study::StudyError& e) {
    std::string message = e.message();
    const std::string prefix = folder.path().string() + "/";
    for (std::size_t at; (at = message.find(prefix)) != std::string::npos;) message.erase(at, prefix.size());
    return message;
  }
  return "";
}

}  // namespace talvore::testing
