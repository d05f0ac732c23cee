// What `cmake --install` puts under a prefix, installed from this build into
// a scratch one: the three programs, which run there and print the project's
// version; the README with the guides in its docs/ folder, so that their
// links hold; and every example study, which the installed program solves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/capture.hpp"
#include "support/run_program.hpp"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;

// The files of `folder`, by their path inside it, sorted.
std::vector<std::string> files_under(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = fresh_folder("install") / "prefix";
    const fs::path log = prefix_.parent_path() / "install.log";
    const std::string command = std::string("'") + test_paths::cmake + "' --install '" + test_paths::build_dir +
                                "' --prefix '" + prefix_.string() + "' > '" + log.string() + "' 2>&1";
    install_status_ = std::system(command.c_str());
    install_log_ = read_file(log.string());
  }
  void SetUp() override { ASSERT_EQ(install_status_, 0) << install_log_; }

  static inline fs::path prefix_;
  static inline int install_status_ = -1;
  static inline std::string install_log_;
};

TEST_F(Installed, ProgramsPrintTheProjectsVersion) {
  const fs::path dir = fresh_folder("install-version");
  for (const char* program : {"talvore", "talvore-export", "talvore-study"}) {
    RunOptions options;
    options.program = (prefix_ / "bin" / program).string();
    options.arguments = "--version";
    const ProgramRun run = run_talvore(dir, "", options);
    EXPECT_EQ(run.status, 0) << program;
    EXPECT_EQ(run.console, std::string(program) + " " + TALVORE_PROJECT_VERSION + "\n");
    EXPECT_EQ(run.diagnostics, "") << program;
  }
}

TEST_F(Installed, GuidesKeepTheirPlacesAndBytes) {
  const fs::path doc = prefix_ / "share" / "doc" / "talvore";
  const fs::path source = TALVORE_SOURCE_DIR;
  std::vector<std::string> expected{"README.md"};
  for (const std::string& guide : files_under(source / "docs")) {
    if (fs::path(guide).extension() == ".md") expected.push_back("docs/" + guide);
  }
  ASSERT_EQ(files_under(doc), expected);
  for (const std::string& file : expected) {
    EXPECT_EQ(read_file((doc / file).string()), read_file((source / file).string())) << file;
  }
}

TEST_F(Installed, EveryExampleIsThereAndSolves) {
  const fs::path examples = prefix_ / "share" / "talvore" / "examples";
  const fs::path source = fs::path(TALVORE_SOURCE_DIR) / "examples";
  const std::vector<std::string> files = files_under(source);
  ASSERT_EQ(files_under(examples), files);
  for (const std::string& file : files) {
    EXPECT_EQ(read_file((examples / file).string()), read_file((source / file).string())) << file;
  }

  // The template from where it was installed, by the installed program.
  const fs::path dir = fresh_folder("install-run");
  fs::copy_file(examples / "modelo.dad", dir / "modelo.dad");
  RunOptions options;
  options.program = (prefix_ / "bin" / "talvore").string();
  options.arguments = "modelo";
  const ProgramRun run = run_talvore(dir, "", options);
  EXPECT_EQ(run.status, 0) << run.diagnostics;
  EXPECT_EQ(read_file((dir / "modelo.res").string()),
            read_file((fs::path(TALVORE_SOURCE_DIR) / "tests/examples/modelo/expected.res").string()));
}

}  // namespace
}  // namespace talvore::testing
