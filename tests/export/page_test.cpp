// The page and the texts of the exports without a browser: what the page is
// made of (no script, nothing fetched, the three charts, one table row per
// interval), a hostile title, and the helpers for texts, numbers and axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "export/html_text.hpp"
#include "export/number_text.hpp"
#include "export/charts.hpp"
#include "export/svg_canvas.hpp"
#include "export/time_axis.hpp"
#include "export/text_encoding.hpp"
#include "export_support.hpp"
#include "reliability/timed_run.hpp"

namespace talvore::exports {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Texts, Utf8KeptLatin1Converted) {
  const struct {
    std::string bytes, utf8;
  } kCases[] = {
      {"Programacao", "Programacao"},
      {"la\xE7o", "la\xC3\xA7o"},                    // Latin-1, the report's encoding
      {"la\xC3\xA7o", "la\xC3\xA7o"},                // UTF-8 already
      {"\xC0\x80", "\xC3\x80\xC2\x80"},              // an overlong form is not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // nor a surrogate
      {"a\xE2\x82", "a\xC3\xA2\xC2\x82"},            // nor a cut sequence
      {"\xF0\x9F\x92\xA7", "\xF0\x9F\x92\xA7"},      // a 4-byte sequence is
  };
  for (const auto& c : kCases) EXPECT_EQ(as_utf8(c.bytes), c.utf8) << c.bytes;
  EXPECT_EQ(without_trailing_blanks("Semana   "), "Semana");
  EXPECT_EQ(without_trailing_blanks("    "), "");
}

TEST(Texts, EscapedForThePage) {
  const struct {
    std::string text, html;
  } kCases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a & \"b\"", "a &amp; &quot;b&quot;"},
      {"tab\there", "tab\there"},
      {"bell\x07", "bell\xEF\xBF\xBD"},
      {"cr\rlf\n", "cr\xEF\xBF\xBDlf\xEF\xBF\xBD"},
      {"la\xE7o", "la\xC3\xA7o"},
  };
  for (const auto& c : kCases) EXPECT_EQ(html_escaped(c.text), c.html) << c.text;
}

TEST(Numbers, ShortestReadsBackToTheSameDouble) {
  const double kValues[] = {0.1, 1.0 / 3.0, 43.31988425735122, 1e-300, 5e-324, 1.7976931348623157e308, -2.5, 0.0};
  for (const double v : kValues) {
    const std::string text = shortest(v);
    EXPECT_EQ(testing::number(text), v) << text;
    EXPECT_EQ(text.find(','), std::string::npos);
  }
  EXPECT_EQ(shortest(0.1), "0.1");
  EXPECT_EQ(shortest(45.0), "45");
  EXPECT_EQ(shortest(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(shortest(std::numeric_limits<double>::infinity()), "");
  EXPECT_EQ(shortest(-std::numeric_limits<double>::infinity()), "");
}

TEST(Numbers, RoundedForPeople) {
  const struct {
    double value;
    const char* text;
  } kCases[] = {{1208.3333333, "1208.33"}, {45.0, "45"}, {34749.87, "34749.9"}, {0.0001, "0.0001"},
                {7.599059321061752e-05, "7.59906e-05"}, {1.5e7, "1.5e+07"}, {-0.25, "-0.25"},
                {std::numeric_limits<double>::quiet_NaN(), "NaN"}, {-std::numeric_limits<double>::infinity(), "-Infinity"}};
  for (const auto& c : kCases) EXPECT_EQ(rounded(c.value), c.text);
}

TEST(Axes, LinearTicksAreRoundAndCoverTheRange) {
  const struct {
    double lo, hi;
    double first, last, step;
  } kCases[] = {
      {0, 397.5, 0, 400, 50},          // dia6's dispatch
      {10.636, 12.315, 10.6, 12.4, 0.2},  // dia6's prices with their margin
      {0, 168, 0, 180, 20},
      {-3, 7, -4, 8, 2},
      {5, 5, 4.4, 5.6, 0.2},           // one value: widened by a tenth around it
      {0, 0, -1, 1, 0.5},
      {0, 5, 0, 5, 1},
  };
  for (const auto& c : kCases) {
    const Axis a = linear_axis(c.lo, c.hi);
    ASSERT_GE(a.ticks.size(), 2u) << c.lo << " " << c.hi;
    EXPECT_NEAR(a.lo, c.first, 1e-9);
    EXPECT_NEAR(a.hi, c.last, 1e-9);
    EXPECT_NEAR(a.ticks[1] - a.ticks[0], c.step, 1e-9);
    EXPECT_NEAR(a.ticks.front(), a.lo, 1e-9);
    EXPECT_NEAR(a.ticks.back(), a.hi, 1e-9);
    EXPECT_LE(a.lo, std::min(c.lo, c.hi));
    EXPECT_GE(a.hi, std::max(c.lo, c.hi));
  }
  // Ranges at the ends of the doubles still give an axis with two ticks.
  const Axis huge = linear_axis(-1e308, 1e308);
  EXPECT_GE(huge.ticks.size(), 2u);
  EXPECT_TRUE(std::isfinite(huge.lo) && std::isfinite(huge.hi));
}

TEST(Axes, LogarithmicAxisIsWholeDecades) {
  const Axis a = log_axis(7.6e-5, 0.184);
  EXPECT_TRUE(a.logarithmic);
  EXPECT_DOUBLE_EQ(a.lo, 1e-5);
  EXPECT_DOUBLE_EQ(a.hi, 1.0);
  EXPECT_EQ(a.ticks.size(), 6u);
  EXPECT_EQ(tick_label(a.ticks[0], true), "1e-5");
  EXPECT_EQ(tick_label(a.ticks[5], true), "1e0");
  const Axis one = log_axis(1e-4, 1e-4);
  EXPECT_DOUBLE_EQ(one.lo, 1e-4);
  EXPECT_DOUBLE_EQ(one.hi, 1e-3);
  EXPECT_LE(log_axis(1e-300, 1e300).ticks.size(), 13u);
}

// The time axis as an operator reads it: a horizon of days ticked at each
// day's start with the days' labels between, a day or less by the hour,
// labelled as often as the width allows; anything else by round hours.
TEST(Axes, TimeTickedByDayAndByHour) {
  const struct {
    double hours, pixels;
    int label_size;
    std::vector<double> ticks;
    std::vector<std::pair<double, std::string>> labels;  ///< empty: not checked
    std::size_t label_count;
    std::string title;
  } kCases[] = {
      // A week of hours or of days, on a screen and on a phone.
      {168, 740, 11, {0, 24, 48, 72, 96, 120, 144, 168},
       {{12, "Day 1"}, {36, "Day 2"}, {60, "Day 3"}, {84, "Day 4"}, {108, "Day 5"}, {132, "Day 6"}, {156, "Day 7"}}, 7,
       "Time (days of 24 h)"},
      {168, 330, 12, {0, 24, 48, 72, 96, 120, 144, 168}, {}, 7, "Time (days of 24 h)"},
      // A day and a half: the second day's half labelled too.
      {36, 740, 11, {0, 24, 36}, {{12, "Day 1"}, {30, "Day 2"}}, 2, "Time (days of 24 h)"},
      // A day by the hour: every hour labelled on a screen, every second on a phone.
      {24, 740, 11, {}, {}, 25, "Time (h)"},
      {24, 330, 12, {}, {{0, "0"}, {2, "2"}, {24, "24"}}, 13, "Time (h)"},
      {2, 740, 11, {0, 1, 2}, {{0, "0"}, {1, "1"}, {2, "2"}}, 3, "Time (h)"},
      // A month of days fits no label of words on a phone: the days' numbers.
      {31 * 24, 330, 12, {}, {{12, "1"}, {84, "4"}, {732, "31"}}, 11, "Time (days of 24 h, numbered)"},
      // Beyond a month, and below an hour: round numbers of hours.
      {168 * 100, 740, 11, {}, {{0, "0"}, {16000, "16000"}}, 9, "Time (h)"},
      {0.5, 740, 11, {}, {{0, "0"}, {0.5, "0.5"}}, 11, "Time (h)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.hours);
    SCOPED_TRACE(c.pixels);
    const Ticks t = time_ticks(0, c.hours, c.pixels, c.label_size);
    if (!c.ticks.empty()) {
      EXPECT_EQ(t.ticks, c.ticks);
    }
    if (c.hours == 24) {
      EXPECT_EQ(t.ticks.size(), 25u);
    }
    EXPECT_EQ(t.labels.size(), c.label_count);
    for (const auto& label : c.labels)
      EXPECT_NE(std::find(t.labels.begin(), t.labels.end(), label), t.labels.end()) << label.second;
    EXPECT_EQ(t.title, c.title);
    // No two labels closer than their own widths.
    for (std::size_t i = 1; i < t.labels.size(); ++i) {
      const double apart = (t.labels[i].first - t.labels[i - 1].first) * c.pixels / c.hours;
      EXPECT_GE(apart, (text_width(t.labels[i].second, c.label_size) + text_width(t.labels[i - 1].second, c.label_size)) / 2)
          << t.labels[i].second;
    }
  }
}

// Runs talvore-export on a study and returns its page.
std::string page_of(const std::string& data, const std::string& name, std::string title = "") {
  const fs::path dir = testing::fresh_folder("page-" + name);
  std::string bytes = read_file(testing::source(data));
  if (!title.empty()) bytes = title + bytes.substr(bytes.find("\r\n"));
  testing::write_bytes(dir / (name + ".dad"), bytes);
  const testing::ProgramRun run = testing::run_export(dir, name);
  EXPECT_TRUE(run.status == 0 || run.status == 2 || run.status == 3) << run.diagnostics;
  return read_file((dir / (name + ".html")).string());
}

TEST(Page, SelfContainedWithTheChartsAndOneRowPerInterval) {
  const struct {
    const char* data;
    const char* name;
    int intervals;
    bool converged;
  } kCases[] = {
      {"examples/dia6.dad", "dia6", 6, true},
      {"examples/um.dad", "um", 1, true},
      {"tests/cases/falhapq/falhapq.dad", "falhapq", 3, false},
      {"tests/cases/limite/limite.dad", "limite", 3, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string page = page_of(c.data, c.name);
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
    EXPECT_TRUE(page.ends_with("</body>\n</html>\n"));
    // Nothing runs and nothing is fetched: the only address is the SVG namespace.
    for (const char* banned : {"<script", "<link", "<img", "<iframe", "src=", "href=", "url(", "@import", "https:"})
      EXPECT_EQ(page.find(banned), std::string::npos) << banned;
    EXPECT_EQ(count(page, "http://"), count(page, "xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_EQ(count(page, "<svg "), count(page, "</svg>"));
    EXPECT_EQ(count(page, "<svg id=\"dispatch-chart\""), 1u);
    EXPECT_EQ(count(page, "<svg id=\"price-chart\""), c.converged ? 1u : 0u);
    EXPECT_EQ(count(page, "<svg id=\"convergence-chart\""), 1u);
    // One row per interval in the schedule table's body.
    const std::size_t body = page.find("<tbody>", page.find("<table id=\"schedule\""));
    const std::string rows = page.substr(body, page.find("</tbody>", body) - body);
    EXPECT_EQ(count(rows, "<tr>"), static_cast<std::size_t>(c.intervals));
    EXPECT_EQ(page.find("Stopped without converging") != std::string::npos, !c.converged);
    EXPECT_EQ(page.find("Water value: <strong>") != std::string::npos, c.converged);
  }
}

// The text between `open` and the next `close` after it.
std::string piece(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t at = text.find(open);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find(close, at) - at);
}

// The y of the first point of the first path in `svg` stroked with `colour`.
double first_path_y(const std::string& svg, const std::string& colour) {
  for (std::size_t d = svg.find("<path d=\"M"); d != std::string::npos; d = svg.find("<path d=\"M", d + 1)) {
    const std::string element = svg.substr(d, svg.find("/>", d) - d);
    if (element.find("stroke=\"" + colour + "\"") != std::string::npos)
      return std::stod(element.substr(element.find(' ', 10) + 1));
  }
  return std::nan("");
}

// dia6: every chart in both sizes; the units' limits drawn, the thermal
// minimum where the thermal bar of interval 1 ends (the limit binds there);
// prices from zero; the inputs in a table, its formulas in the page's UTF-8.
TEST(Page, BothSizesOfEveryChartLimitLinesPricesFromZeroAndTheInputs) {
  const std::string page = page_of("examples/dia6.dad", "dia6");
  for (const char* chart : {"dispatch-chart", "price-chart", "convergence-chart"}) {
    EXPECT_EQ(count(page, std::string("<svg id=\"") + chart + "\" class=\"chart chart-wide\""), 1u) << chart;
    EXPECT_EQ(count(page, std::string("<svg id=\"") + chart + "-narrow\" class=\"chart chart-narrow\""), 1u) << chart;
  }
  for (const std::string id : {"dispatch-chart", "dispatch-chart-narrow"}) {
    const std::string svg = piece(page, "<svg id=\"" + id + "\"", "</svg>");
    // The legend's swatch comes first; then the bars, interval 1 first.
    const std::string fill = std::string("fill=\"") + colour::thermal + "\"";
    const std::size_t bar = svg.find(fill, svg.find(fill) + 1);
    const std::size_t y_at = svg.rfind(" y=\"", bar) + 4;
    const double bar_top = std::stod(svg.substr(y_at));
    // The thermal limits' first path is ptmin's (dia6: 90 MW), the hydro's follow.
    EXPECT_NEAR(first_path_y(svg, colour::thermal_limit), bar_top, 0.02) << id;
    EXPECT_GE(count(svg, std::string("stroke=\"") + colour::thermal_limit + "\""), 3u);  // legend, ptmin, ptmax
    EXPECT_GE(count(svg, std::string("stroke=\"") + colour::hydro_limit + "\""), 2u);
    EXPECT_EQ(svg.find(">Day"), std::string::npos) << "dia6 is one day: ticked by the hour";
  }
  const std::string prices = piece(page, "<svg id=\"price-chart\"", "</svg>");
  EXPECT_NE(prices.find("text-anchor=\"end\">0</text>"), std::string::npos) << "the price axis starts at zero";
  EXPECT_NE(page.find("<table id=\"inputs\">"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"text\"><code>ptmin</code></td><td>90</td>"), std::string::npos);
  // The formulas' half and square are the characters themselves, not their
  // UTF-8 bytes read as Latin-1 and encoded again ("\xC3\x82\xC2\xBD").
  EXPECT_NE(page.find("c1 pt + \xC2\xBD qqq pt\xC2\xB2 (record 7)"), std::string::npos);
  EXPECT_EQ(page.find("\xC3\x82"), std::string::npos);
}

TEST(Page, AHostileTitleIsTextAndTheRunRecordIsUtf8) {
  const std::string title = "<script>alert(\"x\")</script> & la\xE7o";
  const std::string page = page_of("examples/tres.dad", "hostil", title);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("<h1>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; la\xC3\xA7o</h1>"),
            std::string::npos);
  const fs::path record = testing::test_folder_root() / "page-hostil" / "hostil.json";
  const nlohmann::json r = nlohmann::json::parse(read_file(record.string()));
  EXPECT_EQ(r["title"], "<script>alert(\"x\")</script> & la\xC3\xA7o");
}

}  // namespace
}  // namespace talvore::exports
