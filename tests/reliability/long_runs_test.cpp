// Runs that could go silent for hours, write terabytes or end as converged
// without a schedule: the data check's warnings on runaway settings and
// values that are not finite numbers, the report size it predicts, the
// progress line on a terminal, the console's counts beyond 999, the end of
// a run whose results are not finite, and the history a long export keeps.
//
// Every run is a separate process, bounded in time and in file size.
// TALVORE_PROGRAM and TALVORE_EXPORT_PROGRAM run the same tables against
// other builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostile_support.hpp"
#include "model/report_size.hpp"
#include "spawned_run.hpp"
#include "timed_run.hpp"

namespace talvore {
namespace {

namespace fs = std::filesystem;
using namespace testing;

std::string export_program() {
  const char* other = std::getenv("TALVORE_EXPORT_PROGRAM");
  return other != nullptr && *other != '\0' ? other : TALVORE_EXPORT_EXE;
}

SpawnedRun run(const fs::path& dir, const std::string& executable, const std::vector<std::string>& arguments,
               SpawnOptions options = {}) {
  options.argv = {executable};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  write_bytes(dir / "stdin.txt", "");
  return spawn_run(dir, options);
}
SpawnedRun run_talvore(const fs::path& dir, const std::string& study, SpawnOptions options = {}) {
  return run(dir, program_under_test(), {study}, options);
}

const std::string& tres() {
  static const std::string text = read_file(source("examples/tres.dad"));
  return text;
}

// tres with fields changed: (line, field, text).
struct Change {
  int line, field;
  std::string text;
};
std::string tres_with(const std::vector<Change>& changes) {
  std::string study = tres();
  for (const Change& c : changes) study = with_field(study, c.line, c.field, c.text);
  return study;
}

std::string warning(const std::string& text) { return "talvore: warning: " + text + ", file m.dad\n"; }
std::string blame(bool several) {
  return std::string("talvore: warning: the run ended without a schedule: the ") +
         (several ? "warnings above are" : "warning above is") + " its likely cause, file m.dad\n";
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ---- Runaway settings ------------------------------------------------------------------------------

// epsext <= 0 with a huge maxext wrote 50-70 MB/s for 2^31 outer iterations;
// maxit 2^31 - 1 with sigma 1 ran for hours with nothing on the console; a
// trace level 3 report grows as n^3 per inner step. Now the data check says
// so on standard error before the solve; the run goes on as before.
TEST(RunawaySettings, AreWarnedBeforeTheSolve) {
  const std::string dia24 = read_file(source("examples/dia24.dad"));
  const struct {
    const char* name;
    std::string study;
    int signal;          ///< sent once standard error holds the last warning (0: the run ends by itself)
    rlim_t file_size;
    int status;
    std::string diagnostics;
  } kCases[] = {
      {"epsext 0", tres_with({{5, 2, "0.0"}}), 0, rlim_t{1} << 30, 0,
       warning("epsext 0 is not positive: only a step cleaned to exactly zero converges, so the run may go on to "
               "the outer iteration limit, maxext + 1 = 26 outer iterations, record 5")},
      {"epsext negative", tres_with({{5, 2, "-1.0"}}), 0, rlim_t{1} << 30, 3,
       warning("epsext -1 is not positive: no step is that small, so the run goes on to the outer iteration "
               "limit, maxext + 1 = 26 outer iterations, record 5") +
           blame(false)},
      {"maxext of a million", tres_with({{5, 1, "1000000"}}), 0, rlim_t{1} << 30, 0,
       warning("maxext 1000000 is more outer iterations than any study needs (at most 1000), record 5")},
      {"maxit 2^31 - 1 with sigma 1", tres_with({{22, 3, "2147483647"}, {22, 5, "1.0"}, {23, 1, "0"}}), SIGTERM,
       rlim_t{1} << 30, 143,
       warning("maxit 2147483647 is more inner steps than any quadratic programme needs (at most 1000), record 15")},
      {"trace level 3 at 24 intervals", with_field(dia24, 92, 1, "3"), 0, 1 << 20, 38,
       warning("iprint 3 with 24 intervals predicts a report of about 4.96 GB (124 MB for each inner step) for 4 "
               "outer iterations of 10 inner steps, record 16") +
           "talvore: severe (38): error during write, unit 4, file m.res\n"
           "  the device refused the write: File too large\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("runaway");
    write_bytes(dir / "m.dad", c.study);
    SpawnOptions options;
    options.file_size = c.file_size;
    options.signal = c.signal;
    options.trigger = "talvore: warning:";
    options.trigger_in_diagnostics = true;
    options.seconds = 60;
    const SpawnedRun r = run_talvore(dir, "m", options);
    expect_exit(r, c.status);
    EXPECT_EQ(r.diagnostics, c.diagnostics);
  }
}

// The prediction's polynomials against the reports of real runs: each
// example study run whole, its outer iterations and inner steps counted in
// its report, F(n) + Q (O(n) + K P(n)) against the report's bytes; and one
// inner step at every trace level against the bytes it adds.
TEST(ReportSize, ThePredictionMeetsTheMeasuredReports) {
  for (const char* example : {"um", "modelo", "tres", "cinco", "dia6", "semana", "dia24", "semana168"}) {
    SCOPED_TRACE(example);
    const std::string study = read_file(source(std::string("examples/") + example + ".dad"));
    const fs::path dir = fresh_folder("report-size");
    write_bytes(dir / "m.dad", study);
    ASSERT_EQ(run_talvore(dir, "m").status, 0);
    const std::string report = read_file((dir / "m.res").string());
    const std::regex qp(" Obtida em *([0-9]+) Iteracoes");
    double outer = 0, steps = 0;
    for (auto it = std::sregex_iterator(report.begin(), report.end(), qp); it != std::sregex_iterator(); ++it) {
      ++outer;
      steps += std::stod((*it)[1]);
    }
    const std::vector<std::string> lines = lines_of(study);
    const int n = std::stoi(lines.at(1).substr(0, 10));
    const int iprint = std::stoi(lines.back().substr(0, 10));
    const double predicted = model::report_bytes(n, iprint, outer, steps / outer);
    EXPECT_NEAR(predicted / static_cast<double>(report.size()), 1.0, 0.005) << predicted << " " << report.size();
  }
  // One more inner step: maxit 1 and 2 stop the first QP after 2 and 3 steps.
  for (const char* example : {"modelo", "semana"}) {
    const std::string study = read_file(source(std::string("examples/") + example + ".dad"));
    const int n = std::stoi(line_of(study, 2).substr(0, 10));
    for (int iprint = 1; iprint <= 4; ++iprint) {
      SCOPED_TRACE(std::string(example) + " at trace level " + std::to_string(iprint));
      std::size_t sizes[2];
      for (int maxit : {1, 2}) {
        const fs::path dir = fresh_folder("report-step");
        const int lines = static_cast<int>(lines_of(study).size());
        std::string s = with_field(study, lines - 1, 3, std::to_string(maxit));
        s = with_field(s, lines, 1, std::to_string(iprint));
        write_bytes(dir / "m.dad", s);
        ASSERT_EQ(run_talvore(dir, "m").status, 2);
        sizes[maxit - 1] = read_file((dir / "m.res").string()).size();
      }
      const double step = static_cast<double>(sizes[1] - sizes[0]);
      EXPECT_NEAR(model::report_bytes_per_inner_step(n, iprint) / step, 1.0, 0.01) << step;
    }
  }
}

// ---- The progress line ------------------------------------------------------------------------------

// tres made endless in its first QP, whose barrier never falls (sigma 1),
// so that the report does not grow while the run goes on; and its warning.
const std::string kEndlessQp = "2147483647";
std::string endless_qp_warnings() {
  return warning("maxit " + kEndlessQp + " is more inner steps than any quadratic programme needs (at most 1000), record 15");
}

// A long run said nothing on the console between two quadratic programmes,
// and the export said nothing at all. Now, on a terminal's standard error
// and once a run has taken more than 2 s, a line shows the outer iteration,
// the inner steps so far and the last convergence index, redrawn in place
// and erased at the end. Standard error that is not a terminal gets nothing.
TEST(ProgressLine, OnATerminalOnlyAndErasedAtTheEnd) {
  const std::string endless = tres_with({{22, 3, kEndlessQp}, {22, 5, "1.0"}, {23, 1, "0"}});
  const struct {
    const char* name;
    std::string executable;
    std::string program;
  } kPrograms[] = {
      {"talvore", program_under_test(), "talvore"},
      {"talvore-export", export_program(), "talvore-export"},
  };
  for (const auto& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const fs::path dir = fresh_folder("progress");
    write_bytes(dir / "m.dad", endless);
    SpawnOptions options;
    options.diagnostics_on_terminal = true;
    options.signal = SIGINT;
    options.trigger = ": outer iteration";
    options.trigger_in_diagnostics = true;
    options.file_size = 256 * kMiB;
    options.seconds = 60;
    const SpawnedRun r = run(dir, p.executable, {"m"}, options);
    ASSERT_TRUE(r.signalled) << "no progress line: " << r.diagnostics;
    expect_exit(r, 130);
    const std::string warnings = endless_qp_warnings();
    ASSERT_EQ(r.diagnostics.substr(0, warnings.size()), warnings);
    std::string line = r.diagnostics.substr(warnings.size());
    const std::string closing = p.program == "talvore-export"
                                    ? "talvore-export: interrupted (signal 2): no more files were written\n"
                                    : "";
    ASSERT_TRUE(ends_with(line, closing));
    line.erase(line.size() - closing.size());
    // Each drawing returns to the first column; the last one erases the line.
    const std::regex drawing("(\\r" + p.program +
                             ": outer iteration [0-9]+, inner steps [0-9]+, convergence index [-+.e0-9]+ \\(m\\.dad\\)"
                             "( *\\r" + p.program + ": outer iteration [^\\r]*)?)+\\r +\\r");
    EXPECT_TRUE(std::regex_match(line, drawing)) << line.substr(0, 300);
    // The console and the report have none of it.
    EXPECT_EQ(r.console.find("outer iteration"), std::string::npos);
  }
  // Standard error that is not a terminal: the warnings, and nothing else.
  const fs::path dir = fresh_folder("progress-not-a-terminal");
  write_bytes(dir / "m.dad", endless);
  SpawnOptions options;
  options.signal = SIGINT;
  options.signal_after_ms = 3000;
  options.file_size = 256 * kMiB;
  const SpawnedRun r = run_talvore(dir, "m", options);
  ASSERT_TRUE(r.signalled);
  expect_exit(r, 130);
  EXPECT_EQ(r.diagnostics, endless_qp_warnings());
}

// ---- Counts beyond 999 on the console ------------------------------------------------------------

// The console printed `k = ***` from 1000 inner steps on. Now the count
// widens to its digits; the report keeps its three columns.
TEST(ConsoleCounts, WidenInsteadOfPrintingAsterisks) {
  const std::string kQpLimit = std::string(21, ' ') + "Numero maximo de iteracoes excedido na solucao doProb. PQ - k = 1001\r\n\r\n\r\n";
  const struct {
    int iprint;
    std::vector<std::string> console;  ///< texts the console holds
    std::vector<std::string> report;   ///< texts the report holds
  } kCases[] = {
      {0, {kQpLimit}, {"Convergencia do Prob. PQ Nao Obtida em*** Iteracoes"}},
      {1,
       {"\r\nIteration  999: mu =", "\r\nIteration  1000: mu =", "\r\nIteration  1001: mu =", kQpLimit},
       {"\r\nIteration  999: mu =", "\r\nIteration  ***: mu =", "Convergencia do Prob. PQ Nao Obtida em*** Iteracoes"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.iprint);
    const fs::path dir = fresh_folder("console-counts");
    // sigma 1: the barrier never falls, the QP stops at maxit + 1 = 1001 steps.
    write_bytes(dir / "m.dad", tres_with({{22, 3, "1000"}, {22, 5, "1.0"}, {23, 1, std::to_string(c.iprint)}}));
    const SpawnedRun r = run_talvore(dir, "m");
    expect_exit(r, 2);
    EXPECT_EQ(r.diagnostics, "");
    EXPECT_TRUE(ends_with(r.console, kQpLimit)) << r.console.substr(r.console.size() - 200);
    EXPECT_EQ(r.console.find("***"), std::string::npos);
    const std::string report = read_file((dir / "m.res").string());
    for (const std::string& text : c.console) EXPECT_NE(r.console.find(text), std::string::npos) << text;
    for (const std::string& text : c.report) EXPECT_NE(report.find(text), std::string::npos) << text;
  }
}

// ---- Results that are not finite -------------------------------------------------------------------

const std::string kQpFailureEnd = std::string(80, '*') + "\r\n\r\n\r\n";
const std::string kNotFinite =
    std::string(21, ' ') + "Resultado nao finito (infinito ou NaN) na solucao do Prob. PQ - k =  10\r\n\r\n\r\n";

// Studies with inputs of INF, NaN or 1.7E308 ended with status 0,
// "converged", and Infinity in the results; the export said "converged,
// thermal cost Infinity $". Now such a run ends as a QP failure, status 2,
// with the report's failure notice; the data check names the field; the
// export says qp_not_finite.
TEST(NotFiniteResults, EndAsAQpFailure) {
  const struct {
    const char* name;
    const char* c0;  ///< record 7's first field
    std::string warning;
  } kCases[] = {
      {"c0 NaN", "NaN", "c0 is not a finite number (NaN), record 7"},
      {"c0 -INF", "-INF", "c0 is not a finite number (-Infinity), record 7"},
      {"c0 1.7E308", "1.7E308", "c0 times the total duration (c00) is not a finite number (Infinity), record 7"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("not-finite");
    write_bytes(dir / "m.dad", with_field(tres(), 7, 1, c.c0));
    const SpawnedRun r = run_talvore(dir, "m");
    expect_exit(r, 2);
    EXPECT_EQ(r.diagnostics, warning(c.warning) + blame(false));
    EXPECT_TRUE(ends_with(r.console, kNotFinite)) << r.console.substr(r.console.size() - 200);
    const std::string report = read_file((dir / "m.res").string());
    EXPECT_TRUE(ends_with(report, kQpFailureEnd));
    EXPECT_NE(report.find("Convergencia do Prob. PQ Nao Obtida em 10 Iteracoes"), std::string::npos);
    EXPECT_EQ(report.find("Resultados da Programacao Hidrotermica"), std::string::npos);

    const SpawnedRun exported = run(dir, export_program(), {"m"});
    expect_exit(exported, 2);
    // The summary names the field as the likely cause.
    EXPECT_EQ(exported.console, "m: qp_not_finite (no schedule, no CSV); likely cause, the data check's warning: " +
                                    c.warning + "; wrote m.json m.html\n");
    const nlohmann::json record = nlohmann::json::parse(read_file((dir / "m.json").string()));
    EXPECT_EQ(record["status"], "qp_not_finite");
    EXPECT_EQ(record["exit_status"], 2);
    EXPECT_TRUE(record["totals"].is_null());
    EXPECT_EQ(record["likely_cause"], "the data check's warning: " + c.warning);
  }
}

// Random hostile studies: tres with one to three fields of its records 2 to
// 15 made INF, -INF, NaN, 1.7E308, -1.7E308, 1.0E300 or 1.0E-300. No run
// ends as converged with a value in its results that is not finite.
TEST(NotFiniteResults, NoHostileStudyEndsConvergedWithThem) {
  const char* const kValues[] = {"INF", "-INF", "NaN", "1.7E308", "-1.7E308", "1.0E300", "1.0E-300"};
  std::uint32_t seed = 19;
  auto next = [&](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  int converged = 0, failed = 0;
  const fs::path dir = fresh_folder("hostile-values");
  for (int i = 0; i < (kSanitized ? 60 : 300); ++i) {
    std::vector<Change> changes;
    for (std::uint32_t k = 0, count = 1 + next(3); k < count; ++k) {
      const int line = 2 + static_cast<int>(next(21));  // records 2 to 15: lines 2 to 22
      const int fields = std::max<int>(1, static_cast<int>(line_of(tres(), line).size() / 10));
      changes.push_back({line, 1 + static_cast<int>(next(static_cast<std::uint32_t>(fields))), kValues[next(7)]});
    }
    write_bytes(dir / "m.dad", tres_with(changes));
    SpawnOptions options;
    options.seconds = 30;
    const SpawnedRun r = run_talvore(dir, "m", options);
    ASSERT_FALSE(r.hung);
    ASSERT_EQ(r.signal, 0);
    if (r.status != 0) {
      ++failed;
      continue;
    }
    ++converged;
    const std::string report = read_file((dir / "m.res").string());
    const std::size_t point = report.find(" Variaveis primais do laco externo apos convergencia");
    const std::size_t banner = report.find("TALVORE", point);
    const std::size_t units = report.find("Funcao de producao da unidade termica:", banner);
    ASSERT_NE(units, std::string::npos);
    for (const std::string& part : {report.substr(point, banner - point), report.substr(units)}) {
      EXPECT_EQ(part.find("Infinity"), std::string::npos) << "study " << i;
      EXPECT_EQ(part.find("NaN"), std::string::npos) << "study " << i;
    }
  }
  EXPECT_GT(converged, 0);
  EXPECT_GT(failed, 0);
}

// ---- The history of a long export --------------------------------------------------------------------

// talvore-export kept every outer iteration: 101 MB and a page of 23.7 MB at
// 100,000 iterations, growing without end. Now it keeps the first and the
// last hundred and sums up the middle: the record, the page and the memory
// stay the same size however long the run.
TEST(LongExport, KeepsTheFirstAndLastHundredIterations) {
  const int kMaxext[] = {3000, kSanitized ? 3000 : 30000};
  long peaks[2] = {0, 0};
  std::size_t pages[2] = {0, 0};
  for (std::size_t i = 0; i < 2; ++i) {
    const int maxext = kMaxext[i];
    SCOPED_TRACE(maxext);
    const fs::path dir = fresh_folder("long-export");
    write_bytes(dir / "m.dad", tres_with({{5, 1, std::to_string(maxext)}, {5, 2, "-0.0001"}, {23, 1, "0"}}));
    SpawnOptions options;
    options.seconds = 120;
    const SpawnedRun r = run(dir, export_program(), {"--json", "--html", "m"}, options);
    expect_exit(r, 3);
    const nlohmann::json record = nlohmann::json::parse(read_file((dir / "m.json").string()));
    const int total = maxext + 1;
    EXPECT_EQ(record["outer_iterations"], total);
    const nlohmann::json& kept = record["iterations"];
    ASSERT_EQ(kept.size(), 200u);
    EXPECT_EQ(kept[0]["outer_iteration"], 1);
    EXPECT_EQ(kept[99]["outer_iteration"], 100);
    EXPECT_EQ(kept[100]["outer_iteration"], total - 99);
    EXPECT_EQ(kept[199]["outer_iteration"], total);
    const nlohmann::json& out = record["iterations_left_out"];
    EXPECT_EQ(out["count"], total - 200);
    EXPECT_EQ(out["first_outer_iteration"], 101);
    EXPECT_EQ(out["last_outer_iteration"], total - 100);
    const std::string page = read_file((dir / "m.html").string());
    EXPECT_NE(page.find("Outer iterations 101 to " + std::to_string(total - 100) + " (" + std::to_string(total - 200) +
                        " iterations, "),
              std::string::npos);
    peaks[i] = r.peak_rss_kib;
    pages[i] = page.size();
  }
  EXPECT_LT(pages[1], pages[0] + 1024) << "the page grows with the run";
  if (!kSanitized) {
    EXPECT_LT(peaks[1], peaks[0] + 1024) << "the memory grows with the run, KiB";
  }
}

}  // namespace
}  // namespace talvore
