// The layouts of a system study's report as docs/report.md quotes them
// ("System studies"): every layout the report's code writes is quoted there
// byte for byte, and every layout quoted there is one the code writes.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace talvore {
namespace {

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The layouts of the report's sources: the literal of every `const Layout
// kName{"..."}`, and of every layout the outer loop writes `spelled(...)`, as
// a system study's report spells it: "laco" for the data file's "la\xe7o".
std::set<std::string> source_layouts(const std::string& file) {
  static const std::regex kLayout(R"re(const Layout k\w+\{\s*"([^"]*)"\})re");
  static const std::regex kSpelled(R"re(spelled\(\s*"([^"]*)")re");
  const std::string text = read(std::string(std::string(TALVORE_SOURCE_DIR) + "/src/") + file);
  std::set<std::string> found;
  for (std::sregex_iterator i(text.begin(), text.end(), kLayout), end; i != end; ++i) found.insert((*i)[1]);
  for (std::sregex_iterator i(text.begin(), text.end(), kSpelled), end; i != end; ++i)
    found.insert(std::regex_replace((*i)[1].str(), std::regex(R"(\\xe7)"), "c"));
  return found;
}

TEST(ReportLayouts, TheGuideQuotesEveryLayoutOfASystemStudysReport) {
  const std::string guide = read(std::string(TALVORE_SOURCE_DIR) + "/docs/report.md");
  const std::size_t start = guide.find("## System studies (`NAME.toml`)");
  ASSERT_NE(start, std::string::npos);
  const std::string section = guide.substr(start);
  std::set<std::string> quoted;
  static const std::regex kQuoted(R"re(`(\([^`]*\))`)re");
  for (std::sregex_iterator i(section.begin(), section.end(), kQuoted), end; i != end; ++i) quoted.insert((*i)[1]);

  std::set<std::string> written;
  for (const char* file :
       {"system/echo.cpp", "system/outer_loop.cpp", "sqp/loop_lines.cpp", "system/results_report.cpp",
        "givens/banded_trace.cpp", "qp/banded_newton.cpp"}) {
    for (const std::string& layout : source_layouts(file)) {
      written.insert(layout);
      EXPECT_TRUE(quoted.count(layout)) << file << " writes " << layout << ", which the guide does not quote";
    }
  }
  // The solver's listing by entries, from qp/qp_trace.cpp.
  written.insert("(4(I5,D15.4))");
  // The data file's layouts the section names as the same: its trace levels.
  for (const std::string& layout : quoted) {
    EXPECT_TRUE(written.count(layout) || source_layouts("qp/qp_trace.cpp").count(layout))
        << "the guide quotes " << layout << ", which no system study's line is written with";
  }
}

}  // namespace
}  // namespace talvore
