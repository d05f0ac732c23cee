#pragma once
// Headless Chromium for the page tests: found on the PATH (the tests that
// need it skip, saying why, where it is not installed), run on a page with a
// fresh profile and nothing that reaches the network.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace talvore::testing {

/// The first of `names` on the PATH, or empty.
inline std::string find_program(std::initializer_list<const char*> names) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    for (const char* name : names) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
  }
  return "";
}

/// The browser on the PATH, or empty.
inline std::string find_chromium() { return find_program({"chromium", "chromium-browser"}); }

/// Runs the browser headless on `page` in `dir` with `mode` ("--dump-dom",
/// "--screenshot=...", "--print-to-pdf=..."), its output to `out` in `dir`,
/// in a window `width` x `height` CSS pixels at one device pixel each.
inline int run_browser(const std::string& browser, const std::filesystem::path& dir, const std::string& mode,
                       const std::string& page, const std::string& out, int width = 1000, int height = 1800) {
  static int profile = 0;
  const std::string command = "timeout -s KILL 90 '" + browser +
                              "' --headless --no-sandbox --disable-gpu --disable-background-networking"
                              " --disable-component-update --disable-sync --no-first-run --hide-scrollbars"
                              " --no-pdf-header-footer --force-device-scale-factor=1 --window-size=" +
                              std::to_string(width) + "," + std::to_string(height) + " --user-data-dir='" +
                              (dir / ("profile" + std::to_string(++profile))).string() + "' " + mode + " 'file://" +
                              (dir / page).string() + "' > '" + (dir / out).string() + "' 2> '" +
                              (dir / "browser.err").string() + "'";
  return std::system(command.c_str());
}

}  // namespace talvore::testing
