// A system study's page in headless Chromium: at 1000 px the wide drawing of
// every chart is shown and the screenshot holds every unit's colour, the
// dispatch chart's bars; at 500 px, a phone held sideways, the narrow
// drawings are shown instead and the page does not scroll sideways. Skipped,
// saying why, where Chromium is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "browser_support.hpp"
#include "export/system_charts.hpp"
#include "export_support.hpp"
#include "png_image.hpp"
#include "reliability/timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// Written into the document by a copy of the page, for --dump-dom to give
// back: the charts the browser shows, and whether the page is wider than the window.
constexpr const char* kMeasure = R"(<script>
(function () {
  const shown = [];
  for (const svg of document.querySelectorAll('svg.chart'))
    if (getComputedStyle(svg).display !== 'none' && svg.getBoundingClientRect().width > 0) shown.push(svg.id);
  const out = document.createElement('pre');
  out.id = 'measured';
  out.textContent = JSON.stringify({shown: shown, page: document.documentElement.scrollWidth, view: window.innerWidth});
  document.body.appendChild(out);
})();
</script>
)";

TEST(SystemPageInBrowser, EveryUnitsColourDrawnAndTheDrawingThatFitsShown) {
  const std::string browser = testing::find_chromium();
  if (browser.empty()) GTEST_SKIP() << "chromium is not installed";
  // valley: five units, two reservoirs, the load from its CSV file.
  const fs::path dir = testing::fresh_folder("system-browser-valley");
  for (const char* file : {"valley.toml", "valley-load.csv"})
    fs::copy_file(testing::source(std::string("examples/") + file), dir / file);
  ASSERT_EQ(testing::run_export(dir, "--html valley.toml").status, 0);
  const std::string page = read_file((dir / "valley.html").string());

  ASSERT_EQ(testing::run_browser(browser, dir, "--screenshot='" + (dir / "page.png").string() + "'", "valley.html",
                                 "shot.out", 1000, 1400),
            0)
      << read_file((dir / "browser.err").string());
  const testing::Image shot = testing::decode_png(read_file((dir / "page.png").string()));
  ASSERT_EQ(shot.width, 1000);
  std::vector<std::string> colours;
  for (std::size_t i = 0; i < 2; ++i) colours.emplace_back(exports::thermal_colour(i));
  for (std::size_t j = 0; j < 3; ++j) colours.emplace_back(exports::hydro_colour(j));
  for (const std::string& colour : colours) {
    const testing::Rgb want = testing::colour_of(colour);
    long pixels = 0;
    for (const testing::Rgb& p : shot.pixels) pixels += p == want;
    // The smallest unit (the peaker, a few MW in a few intervals) still
    // fills more than its legend swatch.
    EXPECT_GT(pixels, 400) << colour << " is hardly drawn";
  }

  std::string measured = page;
  measured.insert(measured.rfind("</body>"), kMeasure);
  testing::write_bytes(dir / "measured.html", measured);
  const std::set<std::string> charts{"dispatch-chart", "reservoir-chart-1", "reservoir-chart-2", "price-chart",
                                     "water-value-chart", "convergence-chart"};
  for (const int width : {1000, 500}) {
    SCOPED_TRACE(width);
    ASSERT_EQ(testing::run_browser(browser, dir, "--dump-dom", "measured.html", "dom.html", width, 1000), 0)
        << read_file((dir / "browser.err").string());
    const std::string dom = read_file((dir / "dom.html").string());
    const std::size_t open = dom.find("<pre id=\"measured\">");
    ASSERT_NE(open, std::string::npos);
    const std::size_t from = open + 19;
    const nlohmann::json m = nlohmann::json::parse(dom.substr(from, dom.find("</pre>", from) - from));
    std::set<std::string> want;
    for (const std::string& chart : charts) want.insert(width == 1000 ? chart : chart + "-narrow");
    EXPECT_EQ(m["shown"].get<std::set<std::string>>(), want);
    EXPECT_EQ(m["shown"].size(), want.size());
    EXPECT_LE(m["page"].get<int>(), m["view"].get<int>()) << "the page scrolls sideways";
  }
}

}  // namespace
}  // namespace talvore
