// The page of a system study (NAME.toml) without a browser: what it is made
// of for every bundled example (no script, nothing fetched, each chart in its
// two sizes, a legend entry and a bar per unit and interval in the unit's own
// colour, a chart per reservoir), its tables against the CSV of the same run,
// a reservoir's chart measured against its volumes and limits, a run that
// stopped, and names that are markup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/charts.hpp"
#include "export/system_charts.hpp"
#include "export_support.hpp"
#include "reliability/timed_run.hpp"

namespace talvore::exports {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

constexpr const char* kMarker =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"generator\" content=\"talvore-export\">";

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The element that starts with `open`, up to its `close`; empty when there is none.
std::string piece(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t at = text.find(open);
  if (at == std::string::npos) return "";
  return text.substr(at, text.find(close, at) - at);
}

// The contents of every `open`...`close` element in `text`.
std::vector<std::string> contents(const std::string& text, const std::string& open, const std::string& close) {
  std::vector<std::string> all;
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const std::size_t from = text.find('>', at) + 1;
    all.push_back(text.substr(from, text.find(close, from) - from));
  }
  return all;
}

// The body rows of the table `id`, each as its cells' texts.
std::vector<std::vector<std::string>> table_rows(const std::string& page, const std::string& id) {
  const std::string table = piece(page, "<table id=\"" + id + "\"", "</table>");
  const std::string body = piece(table, "<tbody>", "</tbody>");
  std::vector<std::vector<std::string>> rows;
  for (const std::string& row : contents(body, "<tr", "</tr>")) rows.push_back(contents(row, "<td", "</td>"));
  return rows;
}

struct Exported {
  fs::path dir;
  int status = -1;
  std::string page;
};

// Exports examples/NAME.toml (with its CSV beside it) into a fresh folder,
// `extra` appended to the study.
Exported export_study(const std::string& name, const std::string& extra = "", const std::string& folder = "") {
  Exported run;
  run.dir = testing::fresh_folder("system-page-" + (folder.empty() ? name : folder));
  fs::copy_file(testing::source("examples/valley-load.csv"), run.dir / "valley-load.csv");
  testing::write_bytes(run.dir / (name + ".toml"), read_file(testing::source("examples/" + name + ".toml")) + extra);
  const testing::ProgramRun p = testing::run_export(run.dir, name + ".toml");
  run.status = p.status;
  run.page = read_file((run.dir / (name + ".html")).string());
  return run;
}

// Six significant digits of a number, as the page rounds it.
void expect_shown(const std::string& cell, double want, const std::string& what) {
  EXPECT_NEAR(std::stod(cell), want, 5e-6 * std::fabs(want) + 1e-12) << what;
}

struct Example {
  const char* name;
  std::vector<std::string> thermal, hydro;
  std::vector<std::string> reservoirs;
  int intervals;
  bool losses;
};

const std::vector<Example>& examples() {
  static const std::vector<Example> all{
      {"reservoir", {"steam"}, {"falls"}, {"falls"}, 6, false},
      {"cascade", {"coal", "gas"}, {"upper", "lower"}, {"upper", "lower"}, 8, false},
      {"losses", {"coal", "oil", "gas"}, {"river"}, {}, 4, true},
      {"valley", {"base", "peaker"}, {"valley", "dam", "weir"}, {"dam", "weir"}, 12, false},
  };
  return all;
}

// Every example: a self-contained page; every chart in both sizes, a
// reservoir chart per reservoir; in the dispatch chart, each unit's legend
// entry and a bar of its colour for every interval it generates in; the
// schedule and water tables hold the CSV's numbers and limits.
TEST(SystemPage, EveryExampleWholeAndItsTablesAsTheCsv) {
  for (const Example& e : examples()) {
    SCOPED_TRACE(e.name);
    const Exported run = export_study(e.name);
    ASSERT_EQ(run.status, 0);
    const std::string& page = run.page;
    EXPECT_EQ(page.rfind(kMarker, 0), 0u);
    EXPECT_TRUE(page.ends_with("</body>\n</html>\n"));
    for (const char* banned : {"<script", "<link", "<img", "<iframe", "src=", "href=", "url(", "@import", "https:"})
      EXPECT_EQ(page.find(banned), std::string::npos) << banned;
    EXPECT_EQ(count(page, "http"), count(page, "xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_EQ(count(page, "<svg "), count(page, "</svg>"));
    std::vector<std::string> charts{"dispatch-chart", "price-chart", "water-value-chart", "convergence-chart"};
    for (std::size_t k = 1; k <= e.reservoirs.size(); ++k) charts.push_back("reservoir-chart-" + std::to_string(k));
    for (const std::string& chart : charts) {
      EXPECT_EQ(count(page, "<svg id=\"" + chart + "\" class=\"chart chart-wide\""), 1u) << chart;
      EXPECT_EQ(count(page, "<svg id=\"" + chart + "-narrow\" class=\"chart chart-narrow\""), 1u) << chart;
    }
    EXPECT_EQ(count(page, "<svg "), 2 * charts.size());
    EXPECT_EQ(page.find("No reservoirs") != std::string::npos, e.reservoirs.empty());
    for (std::size_t k = 0; k < e.reservoirs.size(); ++k)
      EXPECT_NE(page.find("<h2>Reservoir " + e.reservoirs[k] + "</h2>\n<p>The volume at the end of every interval (V, "
                          "the study's volume unit), from the initial volume at time 0, between the minimum and the "
                          "maximum (dotted).</p>\n<svg id=\"reservoir-chart-" + std::to_string(k + 1) + "\""),
                std::string::npos)
          << e.reservoirs[k];
    EXPECT_NE(page.find("<p id=\"status\" class=\"status converged\">Converged in "), std::string::npos);
    EXPECT_NE(page.find("<p id=\"warnings\">None"), std::string::npos);

    const testing::Csv csv = testing::read_csv(read_file((run.dir / (std::string(e.name) + ".csv")).string()));
    ASSERT_EQ(csv.rows.size(), static_cast<std::size_t>(e.intervals));
    std::vector<std::string> units = e.thermal;
    units.insert(units.end(), e.hydro.begin(), e.hydro.end());
    std::set<std::string> colours;
    for (const std::string id : {"dispatch-chart", "dispatch-chart-narrow"}) {
      const std::string svg = piece(page, "<svg id=\"" + id + "\"", "</svg>");
      for (std::size_t u = 0; u < units.size(); ++u) {
        const std::string colour(u < e.thermal.size() ? thermal_colour(u) : hydro_colour(u - e.thermal.size()));
        colours.insert(colour);
        std::size_t generating = 0;
        for (std::size_t t = 0; t < csv.rows.size(); ++t) generating += csv.at(t, units[u] + "_MW") != 0.0;
        EXPECT_EQ(count(svg, "fill=\"" + colour + "\""), 1 + generating) << id << " " << units[u];
        EXPECT_EQ(count(svg, ">" + units[u] + "</text>"), 1u) << id << " " << units[u];
      }
      EXPECT_EQ(svg.find(std::string("stroke=\"") + colour::load_and_losses) != std::string::npos, e.losses) << id;
    }
    EXPECT_EQ(colours.size(), units.size()) << "each unit a colour of its own";

    const auto schedule = table_rows(page, "schedule");
    ASSERT_EQ(schedule.size(), csv.rows.size());
    for (std::size_t t = 0; t < schedule.size(); ++t) {
      const std::vector<std::string>& cells = schedule[t];
      ASSERT_EQ(cells.size(), 6 + units.size());
      EXPECT_EQ(cells[0], std::to_string(t + 1));
      std::vector<std::string> columns{"duration_h", "load_MW"};
      for (const std::string& u : units) columns.push_back(u + "_MW");
      columns.insert(columns.end(), {"losses_MW", "price_$_per_MWh"});
      for (std::size_t c = 0; c < columns.size(); ++c) expect_shown(cells[c + 1], csv.at(t, columns[c]), columns[c]);
      std::string limits = csv.rows[t].back();
      for (std::size_t at; (at = limits.find("; ")) != std::string::npos;) limits.replace(at, 2, ", ");
      EXPECT_EQ(cells.back(), limits.empty() ? "none" : limits) << "interval " << t + 1;
    }
    const auto water = table_rows(page, "water");
    ASSERT_EQ(water.size(), csv.rows.size());
    for (std::size_t t = 0; t < water.size(); ++t) {
      std::vector<std::string> columns;
      for (const std::string& h : e.hydro) {
        columns.push_back(h + "_discharge_V_per_h");
        if (std::find(e.reservoirs.begin(), e.reservoirs.end(), h) != e.reservoirs.end())
          columns.insert(columns.end(), {h + "_spill_V_per_h", h + "_volume_V"});
        columns.push_back(h + "_water_value_$_per_V");
      }
      ASSERT_EQ(water[t].size(), 1 + columns.size());
      for (std::size_t c = 0; c < columns.size(); ++c) expect_shown(water[t][c + 1], csv.at(t, columns[c]), columns[c]);
    }
  }
}

// The points of a path element's d attribute ("Mx y Lx y ...").
std::vector<std::pair<double, double>> points_of(const std::string& path) {
  std::vector<std::pair<double, double>> points;
  const std::size_t from = path.find("d=\"M") + 4;
  std::istringstream in(path.substr(from, path.find('"', from) - from));
  for (std::string word; in >> word;) {
    if (word[0] == 'L') word.erase(0, 1);
    double y = 0;
    in >> y;
    points.emplace_back(std::stod(word), y);
  }
  return points;
}

// The path elements of `svg` stroked in `colour`, in drawing order.
std::vector<std::string> paths_stroked(const std::string& svg, const std::string& colour) {
  std::vector<std::string> paths;
  for (std::size_t at = svg.find("<path d="); at != std::string::npos; at = svg.find("<path d=", at + 1)) {
    const std::string path = svg.substr(at, svg.find("/>", at) - at);
    if (path.find("stroke=\"" + colour + "\"") != std::string::npos) paths.push_back(path);
  }
  return paths;
}

// reservoir.toml: the volume's line starts at the initial 100 Hm3 at time 0
// and meets the end of every 4-hour interval at the CSV's volume (the
// minimum of 90 twice), the limits' dotted lines at 90 and 110 on the same
// scale, across the whole horizon.
TEST(SystemPage, ReservoirChartDrawsTheVolumesOnTheScaleOfItsLimits) {
  const Exported run = export_study("reservoir");
  ASSERT_EQ(run.status, 0);
  const testing::Csv csv = testing::read_csv(read_file((run.dir / "reservoir.csv").string()));
  for (const std::string id : {"reservoir-chart-1", "reservoir-chart-1-narrow"}) {
    SCOPED_TRACE(id);
    const std::string svg = piece(run.page, "<svg id=\"" + id + "\"", "</svg>");
    const auto volume_paths = paths_stroked(svg, std::string(hydro_colour(0)));
    ASSERT_EQ(volume_paths.size(), 1u);
    const auto line = points_of(volume_paths[0]);
    ASSERT_EQ(line.size(), csv.rows.size() + 1);
    std::vector<double> volumes{100.0};
    for (std::size_t t = 0; t < csv.rows.size(); ++t) volumes.push_back(csv.at(t, "falls_volume_V"));
    EXPECT_EQ(std::count(volumes.begin(), volumes.end(), 90.0), 2);
    // The scale from the initial volume and the volume farthest from it.
    std::size_t far = 1;
    for (std::size_t k = 1; k < volumes.size(); ++k)
      if (std::fabs(volumes[k] - 100) > std::fabs(volumes[far] - 100)) far = k;
    const double per_volume = (line[far].second - line[0].second) / (volumes[far] - 100);
    auto y = [&](double v) { return line[0].second + per_volume * (v - 100); };
    EXPECT_LT(per_volume, 0) << "more water higher up";
    const double step = (line.back().first - line.front().first) / static_cast<double>(line.size() - 1);
    for (std::size_t k = 0; k < line.size(); ++k) {
      EXPECT_NEAR(line[k].second, y(volumes[k]), 0.05) << "end of interval " << k;
      EXPECT_NEAR(line[k].first, line[0].first + step * static_cast<double>(k), 0.02) << "end of interval " << k;
    }
    const auto limits = paths_stroked(svg, colour::hydro_limit);
    ASSERT_EQ(limits.size(), 2u);
    for (std::size_t l = 0; l < 2; ++l) {
      const auto level = points_of(limits[l]);
      EXPECT_NEAR(level.front().first, line.front().first, 0.02);
      EXPECT_NEAR(level.back().first, line.back().first, 0.02);
      for (const auto& [px, py] : level) EXPECT_NEAR(py, y(l == 0 ? 90.0 : 110.0), 0.05) << (l == 0 ? "min" : "max");
    }
    EXPECT_NE(svg.find(">Initial volume 100, final volume 95</text>"), std::string::npos);
  }
}

// A run stopped by its outer iteration limit: no prices, no water values,
// no totals; the charts and the table say they show the last iterate, whose
// outputs and volumes are the run record's.
TEST(SystemPage, StoppedRunShowsTheLastIterateAndNoPrices) {
  const Exported run = export_study("cascade", "\n[solver]\nmaxext = 1\n", "stopped");
  ASSERT_EQ(run.status, 3);
  const std::string& page = run.page;
  EXPECT_EQ(page.rfind(kMarker, 0), 0u);
  EXPECT_NE(page.find("Status: <code>outer_iteration_limit</code>."), std::string::npos);
  EXPECT_NE(page.find("<p id=\"status\" class=\"status stopped\">Stopped without converging"), std::string::npos);
  EXPECT_NE(page.find("which is not a solution."), std::string::npos);
  for (const char* absent : {"price-chart", "water-value-chart", "id=\"totals\"", "id=\"water\"", "Price ($/MWh)",
                             "status converged", "Load + losses"})
    EXPECT_EQ(page.find(absent), std::string::npos) << absent;
  EXPECT_NE(page.find("<p>No prices and no water values: the run did not converge.</p>"), std::string::npos);
  for (const char* heading : {"<h2>Dispatch of the last iterate (not a solution)</h2>",
                              "<h2>Reservoir upper in the last iterate (not a solution)</h2>",
                              "<h2>Reservoir lower in the last iterate (not a solution)</h2>",
                              "<h2>Last iterate (not a solution)</h2>"})
    EXPECT_EQ(count(page, heading), 1u) << heading;
  EXPECT_EQ(count(page, "<svg id=\"dispatch-chart"), 2u);
  EXPECT_EQ(count(page, "<svg id=\"reservoir-chart-"), 4u);
  EXPECT_EQ(count(page, "<svg id=\"convergence-chart"), 2u);

  EXPECT_NE(page.find("<table id=\"schedule\" class=\"last-iterate\">"), std::string::npos);
  const nlohmann::json record = nlohmann::json::parse(read_file((run.dir / "cascade.json").string()));
  const nlohmann::json& last = record["last_iterate"];
  const auto rows = table_rows(page, "schedule");
  ASSERT_EQ(rows.size(), 8u);
  for (std::size_t t = 0; t < rows.size(); ++t) {
    ASSERT_EQ(rows[t].size(), 9u);  // interval, duration, load, four outputs, two volumes
    std::size_t c = 1;
    expect_shown(rows[t][c++], last["duration"][t], "duration");
    expect_shown(rows[t][c++], last["load"][t], "load");
    for (const char* u : {"coal", "gas"}) expect_shown(rows[t][c++], last["thermal"][u][t], u);
    for (const char* u : {"upper", "lower"}) expect_shown(rows[t][c++], last["hydro"][u][t], u);
    for (const char* u : {"upper", "lower"}) expect_shown(rows[t][c++], last["volume"][u][t], u);
  }
}

// Names and a title that are markup are shown as text wherever they appear;
// the data check's warning is said at the top and listed.
TEST(SystemPage, MarkupInNamesIsTextAndWarningsAreListed) {
  const fs::path dir = testing::fresh_folder("system-page-hostile");
  std::string study = read_file(testing::source("examples/reservoir.toml"));
  auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = study.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    study.replace(at, from.size(), to);
  };
  replace("title = \"One thermal unit, one reservoir: the minimum volume binds twice\"",
          "title = \"<script>alert('x')</script> & \\\"co\\\"\"");
  replace("name = \"steam\"", "name = \"<b>steam</b> & \\\"co\\\"\"");
  replace("cost = [500.0, 8.0, 0.002]", "cost = [500.0, 8.0, -0.000001]");  // not convex: a warning
  testing::write_bytes(dir / "hostile.toml", study);
  const testing::ProgramRun p = testing::run_export(dir, "hostile.toml");
  ASSERT_EQ(p.status, 0) << p.diagnostics;
  const std::string page = read_file((dir / "hostile.html").string());
  for (const char* markup : {"<script", "<b>", "\"co\""}) EXPECT_EQ(page.find(markup), std::string::npos) << markup;
  EXPECT_NE(page.find("<h1>&lt;script&gt;alert('x')&lt;/script&gt; &amp; &quot;co&quot;</h1>"), std::string::npos);
  const std::string name = "&lt;b&gt;steam&lt;/b&gt; &amp; &quot;co&quot;";
  EXPECT_EQ(count(page, ">" + name + "</text>"), 2u) << "the legend of both dispatch drawings";
  EXPECT_NE(page.find("<th>" + name + " (MW)</th>"), std::string::npos);
  EXPECT_NE(page.find("<dt>Cost of " + name + "</dt>"), std::string::npos);
  EXPECT_NE(page.find("<strong id=\"warned\">Check the data first: the data check's warning: "), std::string::npos);
  const std::string list = piece(page, "<ul id=\"warnings\">", "</ul>");
  EXPECT_EQ(count(list, "<li>"), 1u);
  EXPECT_NE(list.find("not convex"), std::string::npos) << list;
}

}  // namespace
}  // namespace talvore::exports
