// Every example's page opened in a real browser (headless Chromium): the
// rendered DOM holds the schedule table with the CSV's rows and the three
// charts with their bars, and a screenshot shows the charts drawn in their
// colours, one below the other. Skipped only when Chromium is not installed
// (CI installs it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "export/charts.hpp"
#include "browser_support.hpp"
#include "export_support.hpp"
#include "png_image.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// The text between `open` (its first occurrence from `from`) and `close`.
std::string between(const std::string& text, const std::string& open, const std::string& close, std::size_t from = 0) {
  // If `from` is npos (no schedule table), find returns npos and the result is empty; a missing
  // `close` gives the rest of the text.
  const std::size_t start = text.find(open, from);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find(close, start + open.size());
  return text.substr(start + open.size(), end == std::string::npos ? std::string::npos : end - start - open.size());
}

// Each piece starts after the first '>' following `open`, so the tag's attributes are skipped; the
// search moves on one byte past each match.
std::vector<std::string> pieces(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> all;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const std::size_t content = text.find('>', at) + 1;
    all.push_back(text.substr(content, text.find(close, content) - content));
  }
  return all;
}

// Matches may overlap, because the search resumes one byte after each match, not after its end.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class BrowserPage : public ::testing::TestWithParam<const char*> {};

TEST_P(BrowserPage, TableChartsAndPixels) {
  const std::string browser = testing::find_chromium();
  // Without a browser on the PATH the test is skipped rather than failed.
  if (browser.empty()) GTEST_SKIP() << "chromium is not installed";
  const std::string name = GetParam();
  const fs::path dir = testing::fresh_folder("browser-" + name);
  fs::copy_file(testing::source("examples/" + name + ".dad"), dir / (name + ".dad"));
  ASSERT_EQ(testing::run_export(dir, name).status, 0);
  const testing::Csv csv = testing::read_csv(read_file((dir / (name + ".csv")).string()));

  // The DOM as the browser built it.
  ASSERT_EQ(testing::run_browser(browser, dir, "--dump-dom", name + ".html", "dom.html"), 0) << read_file((dir / "browser.err").string());
  const std::string dom = read_file((dir / "dom.html").string());
  // The search for tbody starts at the schedule table, so the body of any table placed earlier on
  // the page is not picked up.
  const std::string body = between(dom, "<tbody>", "</tbody>", dom.find("<table id=\"schedule\""));
  const std::vector<std::string> rows = pieces(body, "<tr", "</tr>");
  ASSERT_EQ(rows.size(), csv.rows.size());
  const char* const kColumns[] = {"duration_h", "load_MW", "thermal_MW", "hydro_MW", "losses_MW", "turbined_Hm3",
                                  "lambda_$_per_MW", "price_$_per_MWh"};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> cells = pieces(rows[r], "<td", "</td>");
    // Ten cells per row: the interval number, the eight values in kColumns order, then the note
    // naming the binding limits.
    ASSERT_EQ(cells.size(), 10u) << rows[r];
    EXPECT_EQ(cells[0], std::to_string(r + 1));
    for (std::size_t c = 0; c < 8; ++c) {  // six significant digits of the CSV's value
      const double want = csv.at(r, kColumns[c]);
      // 5e-6 relative is half a unit in the sixth significant digit. For a CSV value of 123.4567
      // the page shows 123.457: the gap is 0.0003, within 0.000617. A zero value must match
      // exactly.
      EXPECT_NEAR(std::stod(cells[c + 1]), want, 5e-6 * std::fabs(want)) << kColumns[c] << " row " << r + 1;
    }
    // A flag of 1 means the limit binds; the note must name each binding limit and no other.
    const bool thermal_min = csv.at(r, "thermal_min_binds") == 1, hydro_max = csv.at(r, "hydro_max_binds") == 1;
    EXPECT_EQ(cells[9].find("thermal min") != std::string::npos, thermal_min);
    EXPECT_EQ(cells[9].find("hydro max") != std::string::npos, hydro_max);
  }
  // The three charts, each with a bar per interval (and its legend swatch).
  const std::string dispatch = between(dom, "<svg id=\"dispatch-chart\"", "</svg>");
  const std::string price = between(dom, "<svg id=\"price-chart\"", "</svg>");
  const std::string convergence = between(dom, "<svg id=\"convergence-chart\"", "</svg>");
  // One bar per interval plus one legend swatch, hence rows + 1.
  EXPECT_EQ(count(dispatch, std::string("fill=\"") + exports::colour::thermal), csv.rows.size() + 1);
  EXPECT_EQ(count(dispatch, std::string("fill=\"") + exports::colour::hydro), csv.rows.size() + 1);
  EXPECT_EQ(count(price, std::string("fill=\"") + exports::colour::price), csv.rows.size() + 1);
  EXPECT_GE(count(convergence, std::string("fill=\"") + exports::colour::qp_iterations), 2u);
  EXPECT_NE(dom.find("id=\"status\" class=\"status converged\""), std::string::npos);

  // The screenshot: each chart's colours drawn, the charts in page order.
  ASSERT_EQ(testing::run_browser(browser, dir, "--screenshot='" + (dir / "page.png").string() + "'", name + ".html", "shot.out"), 0)
      << read_file((dir / "browser.err").string());
  const testing::Image shot = testing::decode_png(read_file((dir / "page.png").string()));
  // The width matches run_browser's default window of 1000 pixels at scale 1.
  ASSERT_EQ(shot.width, 1000);
  struct Drawn {
    const char* colour;
    long pixels = 0;
    double mean_y = 0;
  } drawn[] = {{exports::colour::thermal}, {exports::colour::hydro}, {exports::colour::price},
               {exports::colour::qp_iterations}};
  for (Drawn& d : drawn) {
    const testing::Rgb want = testing::colour_of(d.colour);
    double sum_y = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (shot.at(x, y) == want) {
          ++d.pixels;
          sum_y += y;
        }
    d.mean_y = d.pixels > 0 ? sum_y / static_cast<double>(d.pixels) : 0;
    EXPECT_GT(d.pixels, 2000) << d.colour << " is hardly drawn";
  }
  // A smaller mean row means higher on the page, so these three checks fix the charts' vertical
  // order.
  EXPECT_LT(drawn[0].mean_y, drawn[2].mean_y) << "the dispatch chart comes before the prices";
  EXPECT_LT(drawn[1].mean_y, drawn[2].mean_y);
  EXPECT_LT(drawn[2].mean_y, drawn[3].mean_y) << "the prices come before the convergence history";
}

// The example names double as test names, and each must have examples/<name>.dad.
INSTANTIATE_TEST_SUITE_P(Examples, BrowserPage, ::testing::Values("um", "tres", "cinco", "semana", "modelo", "dia6"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace talvore
