// The page as an operator uses it, in headless Chromium, for studies of 7,
// 24 and 168 intervals: on a 1400 px screen and on a 420 px phone the chart
// drawing that fits is the one shown, and its labels, measured on the screen,
// keep a legible size (at 420 px the one drawing of old showed them at about
// 5 px); at 420 px the page never scrolls sideways, the schedule table
// scrolls in its own box. Printed on A4 and on Letter, no chart is split
// between pages and no heading is parted from what follows it. Skipped, saying
// why, without Chromium or poppler's pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "browser_support.hpp"
#include "export/charts.hpp"
#include "export_support.hpp"
#include "png_image.hpp"
#include "reliability/timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testing::read_file;

struct LayoutStudy {
  const char* name;
  const char* data;
};

const LayoutStudy kStudies[] = {
    {"semana", "examples/semana.dad"}, {"dia24", "examples/dia24.dad"}, {"semana168", "examples/semana168.dad"}};

// Exports the study's page into a fresh folder; returns the folder.
fs::path exported_page(const LayoutStudy& s, const std::string& purpose) {
  const fs::path dir = testing::fresh_folder("layout-" + purpose + "-" + s.name);
  fs::copy_file(testing::source(s.data), dir / (std::string(s.name) + ".dad"));
  EXPECT_EQ(testing::run_export(dir, std::string("--html ") + s.name).status, 0);
  return dir;
}

void insert_before(std::string& text, const std::string& what, const std::string& insertion) {
  const std::size_t at = text.rfind(what);
  ASSERT_NE(at, std::string::npos) << what;
  text.insert(at, insertion);
}

// What the page looks like on the screen, measured by the browser itself: a
// copy of the page with a script at its end that writes the measurements
// into the document that holds it, which --dump-dom then gives back. The
// page is shown in a frame as wide as the screen measured: a headless window
// is never narrower than 500 px, a frame is as wide as it is told.
constexpr const char* kMeasure = R"(<script>
(function () {
  const labels = [];
  for (const svg of document.querySelectorAll('svg.chart')) {
    if (getComputedStyle(svg).display === 'none') continue;
    const scale = svg.getBoundingClientRect().width / svg.viewBox.baseVal.width;
    for (const t of svg.querySelectorAll('text')) {
      const size = parseFloat(t.getAttribute('font-size'));
      labels.push({chart: svg.id, drawn: size, size: size * scale, height: t.getBoundingClientRect().height});
    }
  }
  const box = document.querySelector('#schedule-section .table-box');
  const m = {labels: labels, page: document.documentElement.scrollWidth, view: window.innerWidth,
             box_scroll: box.scrollWidth, box_width: box.clientWidth};
  const out = parent.document.createElement('pre');
  out.id = 'measured';
  out.textContent = JSON.stringify(m);
  parent.document.body.appendChild(out);
})();
</script>
)";

// A page that shows `page` in a frame `width` CSS pixels wide.
std::string framed(const std::string& page, int width) {
  std::string quoted;
  for (const char c : page) {
    if (c == '&') quoted += "&amp;";
    else if (c == '"') quoted += "&quot;";
    else quoted += c;
  }
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>body { margin: 0; } iframe { border: 0; display: "
         "block; }</style></head>\n<body><iframe width=\"" + std::to_string(width) + "\" height=\"2400\" srcdoc=\"" +
         quoted + "\"></iframe></body></html>\n";
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

class PageOnScreen : public ::testing::TestWithParam<LayoutStudy> {};

TEST_P(PageOnScreen, LabelsLegibleAtBothWidthsAndTheTableScrollsInItsBox) {
  const std::string browser = testing::find_chromium();
  if (browser.empty()) GTEST_SKIP() << "chromium is not installed (scripts/test.sh and CI install it)";
  const LayoutStudy& s = GetParam();
  const fs::path dir = exported_page(s, "screen");
  std::string page = read_file((dir / (std::string(s.name) + ".html")).string());
  insert_before(page, "</body>", kMeasure);

  for (const int width : {1400, 420}) {
    SCOPED_TRACE(width);
    testing::write_bytes(dir / "measured.html", framed(page, width));
    ASSERT_EQ(testing::run_browser(browser, dir, "--dump-dom", "measured.html", "dom.html", width + 20, 1000), 0)
        << read_file((dir / "browser.err").string());
    const std::string dom = read_file((dir / "dom.html").string());
    const std::size_t open = dom.find("<pre id=\"measured\">");
    ASSERT_NE(open, std::string::npos);
    const std::size_t from = open + 19;
    std::string text = dom.substr(from, dom.find("</pre>", from) - from);
    const Json m = Json::parse(text);

    // The drawing that fits: the wide one on the screen, the narrow one on the phone; each chart once.
    std::map<std::string, int> shown;
    std::vector<double> sizes, heights;
    const int tick_size = width == 1400 ? 11 : 12;  // the drawing's own tick labels
    for (const Json& label : m["labels"]) {
      const std::string chart = label["chart"];
      shown[chart] = 1;
      if (label["drawn"].get<double>() != tick_size) continue;
      sizes.push_back(label["size"].get<double>());
      heights.push_back(label["height"].get<double>());
    }
    const std::string suffix = width == 1400 ? "" : "-narrow";
    EXPECT_EQ(shown, (std::map<std::string, int>{{"dispatch-chart" + suffix, 1},
                                                 {"price-chart" + suffix, 1},
                                                 {"convergence-chart" + suffix, 1}}));
    ASSERT_FALSE(sizes.empty());
    const double size = median(sizes), height = median(heights);
    std::printf("%s at %d px: tick labels %.1f px (text height %.1f px), smallest %.1f px\n", s.name, width, size,
                height, *std::min_element(sizes.begin(), sizes.end()));
    EXPECT_GE(*std::min_element(sizes.begin(), sizes.end()), 10.5);
    EXPECT_GE(height, 12.0);

    // Never sideways on the phone: the table scrolls in its box.
    EXPECT_EQ(m["view"].get<int>(), width);
    EXPECT_LE(m["page"].get<int>(), m["view"].get<int>());
    if (width == 420) {
      EXPECT_GT(m["box_scroll"].get<int>(), m["box_width"].get<int>());
    }

    // The screenshot: the generation and the prices drawn within the width, nothing beyond it.
    ASSERT_EQ(testing::run_browser(browser, dir, "--screenshot='" + (dir / "shot.png").string() + "'", "measured.html",
                                   "shot.out", width + 20, 2400),
              0);
    const testing::Image shot = testing::decode_png(read_file((dir / "shot.png").string()));
    for (const char* colour : {exports::colour::thermal, exports::colour::hydro, exports::colour::price}) {
      const testing::Rgb want = testing::colour_of(colour);
      long inside = 0, beyond = 0;
      for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
          if (shot.at(x, y) == want) ++(x < width ? inside : beyond);
      EXPECT_GT(inside, 1000) << colour;
      EXPECT_EQ(beyond, 0) << colour;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, PageOnScreen, ::testing::ValuesIn(kStudies),
                         [](const ::testing::TestParamInfo<LayoutStudy>& info) { return std::string(info.param.name); });

// ---- On paper ---------------------------------------------------------------------

// A copy of the page for the printer, on `paper`, with words to find in the
// PDF's text: MARKTOPn and MARKENDn at the top and the bottom of the n-th
// chart, MARKHEADn in the n-th section's heading and MARKNEXTn in the first
// thing under it (its chart's top, a paragraph, a table cell or a term).
std::string marked_for_print(std::string page, const std::string& paper, int& charts, int& sections) {
  page.insert(page.find("</style>"), "@page { size: " + paper + "; }\n");
  charts = 0;
  for (std::size_t at = page.find("<svg id=\""); at != std::string::npos; at = page.find("<svg id=\"", at + 1)) {
    const std::size_t tag_end = page.find('>', at);
    const std::string tag = page.substr(at, tag_end - at);
    if (tag.find("chart-wide") == std::string::npos) continue;
    const std::size_t h = tag.find(" height=\"") + 9;
    const int height = std::stoi(tag.substr(h));
    const std::string n = std::to_string(charts++);
    const std::size_t title_end = page.find("</title>\n", at) + 9;
    page.insert(title_end, "<text x=\"4\" y=\"9\" font-size=\"7\">MARKTOP" + n + "</text>\n");
    page.insert(page.find("</svg>", title_end),
                "<text x=\"4\" y=\"" + std::to_string(height - 3) + "\" font-size=\"7\">MARKEND" + n + "</text>\n");
  }
  sections = 0;
  for (std::size_t at = page.find("<section id="); at != std::string::npos; at = page.find("<section id=", at + 1)) {
    const std::string n = std::to_string(sections++);
    const std::size_t heading = page.find("<h2>", at) + 4;
    page.insert(heading, "MARKHEAD" + n + " ");
    const std::size_t end = page.find("</section>", heading);
    std::size_t next = std::string::npos;
    for (const char* first : {"<svg ", "<p>", "<p ", "<td", "<dt>"}) next = std::min(next, page.find(first, heading));
    EXPECT_LT(next, end) << "section " << n << " has nothing under its heading";
    if (next >= end) continue;
    if (page.compare(next, 5, "<svg ") == 0) {
      const std::size_t title_end = page.find("</title>\n", next) + 9;
      page.insert(title_end, "<text x=\"4\" y=\"9\" font-size=\"7\">MARKNEXT" + n + "</text>\n");
    } else {
      page.insert(page.find('>', next) + 1, "MARKNEXT" + n + " ");
    }
  }
  return page;
}

// The page (from 1) on which `word` is printed, or 0.
int page_of(const std::vector<std::string>& pages, const std::string& word) {
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string& text = pages[p];
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
      const char after = at + word.size() < text.size() ? text[at + word.size()] : ' ';
      if (after < '0' || after > '9') return static_cast<int>(p + 1);  // MARKTOP1 is not MARKTOP12
    }
  }
  return 0;
}

class PageOnPaper : public ::testing::TestWithParam<LayoutStudy> {};

TEST_P(PageOnPaper, NoChartSplitNoHeadingAloneOnA4AndLetter) {
  const std::string browser = testing::find_chromium();
  if (browser.empty()) GTEST_SKIP() << "chromium is not installed (scripts/test.sh and CI install it)";
  if (testing::find_program({"pdftotext"}).empty() || testing::find_program({"pdfinfo"}).empty())
    GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils, installed by scripts/install-deps.sh) are not installed";
  const LayoutStudy& s = GetParam();
  const fs::path dir = exported_page(s, "paper");
  const std::string page = read_file((dir / (std::string(s.name) + ".html")).string());
  for (const std::string paper : {"A4", "Letter"}) {
    SCOPED_TRACE(paper);
    int charts = 0, sections = 0;
    testing::write_bytes(dir / "print.html", marked_for_print(page, paper, charts, sections));
    ASSERT_EQ(charts, 3);
    ASSERT_EQ(testing::run_browser(browser, dir, "--print-to-pdf='" + (dir / "page.pdf").string() + "'", "print.html",
                                   "print.out"),
              0)
        << read_file((dir / "browser.err").string());
    const std::string info_command = "pdfinfo '" + (dir / "page.pdf").string() + "' > '" + (dir / "info.txt").string() + "'";
    ASSERT_EQ(std::system(info_command.c_str()), 0);
    const std::string info = read_file((dir / "info.txt").string());
    const std::size_t pages_at = info.find("Pages:");
    ASSERT_NE(pages_at, std::string::npos) << info;
    const int count = std::stoi(info.substr(pages_at + 6));
    EXPECT_NE(info.find(paper == "A4" ? "(A4)" : "(letter)"), std::string::npos) << info;
    std::printf("%s on %s: %d pages\n", s.name, paper.c_str(), count);
    std::vector<std::string> pages;
    for (int p = 1; p <= count; ++p) {
      const std::string out = (dir / ("page" + std::to_string(p) + ".txt")).string();
      const std::string command = "pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" +
                                  (dir / "page.pdf").string() + "' '" + out + "'";
      ASSERT_EQ(std::system(command.c_str()), 0);
      pages.push_back(read_file(out));
    }
    for (int n = 0; n < charts; ++n) {
      const int top = page_of(pages, "MARKTOP" + std::to_string(n)), end = page_of(pages, "MARKEND" + std::to_string(n));
      EXPECT_NE(top, 0) << "chart " << n;
      EXPECT_EQ(top, end) << "chart " << n << " is split between pages";
    }
    for (int n = 0; n < sections; ++n) {
      const int head = page_of(pages, "MARKHEAD" + std::to_string(n)), next = page_of(pages, "MARKNEXT" + std::to_string(n));
      EXPECT_NE(head, 0) << "section " << n;
      EXPECT_EQ(head, next) << "the heading of section " << n << " ends its page";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, PageOnPaper, ::testing::ValuesIn(kStudies),
                         [](const ::testing::TestParamInfo<LayoutStudy>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace talvore
