// Studies written by talvore-study converge, and their schedules pass
// independent checks: every study of a sample of generated studies (random
// realistic loads, durations, unit data, losses and water targets inside the
// reachable range) is written by the tool, run by the program at trace level
// 0 and its report checked against the study's own data (schedule_check).
//
// CI runs a small sample. The full sample runs on demand:
//
//   TALVORE_STUDY_SAMPLE=300 TALVORE_STUDY_MAX_N=168
//   TALVORE_IPOPT=/path/to/hts_ipopt build/tests/studywriter_sample_tests
//
// With TALVORE_IPOPT the schedule, losses, Lambda, cost and water value of
// every study are also compared with those of the Ipopt peer, to the printed
// digits. A summary (studies, range of n, converged, worst deviations) ends
// the output. With TALVORE_IPOPT, IpoptPeer compares the horizons of 24, 48,
// 96 and 168 hours: examples/dia24, examples/semana168 and two generated
// studies (bench/compare_ipopt.sh runs both).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "studywriter/feasibility.hpp"
#include "studywriter/peer.hpp"
#include "studywriter/schedule_check.hpp"
#include "support/run_program.hpp"

namespace talvore::testing {
namespace {

namespace fs = std::filesystem;
using studywriter::StudyDescription;

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atoi(v) : fallback;
}

// v written with `decimals` decimals, and the value that text stands for.
double rounded(double v, int decimals, std::string& text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  text = buffer;
  return std::stod(text);
}

struct GeneratedStudy {
  StudyDescription study;
  std::string description;  ///< the text talvore-study reads
};

// A realistic study: a daily load shape with noise between what the units can
// serve, hourly intervals or a mix of 0.5 to 8 hours, and a water target at a
// random share of the reachable range.
GeneratedStudy generate(unsigned seed, int n) {
  std::mt19937 rng(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  GeneratedStudy g;
  StudyDescription& s = g.study;
  std::string d = "title = Estudo gerado " + std::to_string(seed) + ", " + std::to_string(n) + " intervalos\n";
  std::string t;
  auto put = [&](const char* name, double& member, double v, int decimals) {
    member = rounded(v, decimals, t);
    d += std::string(name) + " = " + t + "\n";
  };
  put("pbase", s.pbase, 100.0, 1);
  put("c0", s.c0, uniform(50, 500), 1);
  put("c1", s.c1, uniform(5, 40), 2);
  put("qqq", s.qqq, uniform(0.005, 0.05), 4);
  put("ptmin", s.ptmin, uniform(0, 100), 1);
  put("ptmax", s.ptmax, s.ptmin + uniform(100, 500), 1);
  put("a0", s.a0, uniform(0, 1), 2);
  put("a1", s.a1, uniform(0.005, 0.02), 4);
  put("phmin", s.phmin, uniform(0, 50), 1);
  put("phmax", s.phmax, s.phmin + uniform(100, 350), 1);
  put("zeta_0", s.zeta_0, uniform(0, 3), 2);
  put("zeta_t", s.zeta_t, uniform(0, 0.03), 3);
  put("zeta_h", s.zeta_h, uniform(0, 0.04), 3);
  put("gamma_t", s.gamma_t, uniform(0, 2e-4), 6);
  put("gamma_h", s.gamma_h, uniform(0, 4e-4), 6);

  // Loads between the units' minima and 90 % of their maxima, less losses.
  auto net = [](double z, double gm, double p) { return (1 - z) * p - 0.5 * gm * p * p; };
  const double low = (s.ptmin + s.phmin) * 1.05 + s.zeta_0 + 10;
  const double high = 0.9 * (net(s.zeta_t, s.gamma_t, s.ptmax) + net(s.zeta_h, s.gamma_h, s.phmax) - s.zeta_0);
  const bool hourly = uniform(0, 1) < 0.7;
  const double durations[] = {0.5, 1.0, 2.0, 3.0, 4.0, 6.0, 8.0};
  const double phase = uniform(0, 6.28);
  std::string rows;
  for (int k = 0; k < n; ++k) {
    double dur = hourly ? 1.0 : durations[std::uniform_int_distribution<int>(0, 6)(rng)];
    double shape = 0.5 + 0.4 * std::sin(phase + 2 * M_PI * k / 24.0) + 0.1 * uniform(-1, 1);
    std::string dt, lt;
    s.dur.push_back(rounded(dur, 1, dt));
    s.load.push_back(rounded(std::clamp(low + (high - low) * shape, low, high), 1, lt));
    rows += dt + " " + lt + "\n";
  }
  // The water target at a share of the reachable range (the writer's own
  // range: it decides what the study may ask for; the checks do not use it).
  const studywriter::WaterRange range = studywriter::water_range(s);
  const double theta = uniform(0.01, 0.99);
  put("vtot", s.vtot, range.low + theta * (range.high - range.low), 3);
  g.description = d + "intervals:\n" + rows;
  return g;
}

struct Outcome {
  int n = 0;
  bool converged = false;
  int outer = 0, most_inner = 0;
  Deviations deviations;
  double peer_deviation = -1;  ///< worst peer difference in units of the last printed digit; -1 without the peer
  int peer_fields = 0, peer_equal = 0;
};

Outcome run_one(unsigned seed, int n, const std::string& peer, std::vector<std::string>& failures) {
  const GeneratedStudy g = generate(seed, n);
  const std::string name = "g" + std::to_string(seed);
  const fs::path dir = fresh_folder("sample-" + name);
  std::ofstream(dir / (name + ".txt")) << g.description;
  const std::string write = "cd '" + dir.string() + "' && '" + TALVORE_STUDY_EXE + "' " + name + ".txt > writer.out 2>&1";
  Outcome out;
  out.n = n;
  if (std::system(write.c_str()) != 0) {
    failures.push_back("talvore-study refused: " + read_file((dir / "writer.out").string()));
    return out;
  }
  RunOptions options;
  options.seconds = 300;
  const ProgramRun run = run_talvore(dir, name + "\n", options);
  const std::string report = read_file((dir / (name + ".res")).string());
  const ReportSchedule schedule = read_report_schedule(report);
  out.converged = run.status == 0 && !schedule.rows.empty();
  if (!out.converged) {
    failures.push_back("no convergence, exit status " + std::to_string(run.status));
    return out;
  }
  for (std::size_t at = run.console.find("Obtida em"); at != std::string::npos; at = run.console.find("Obtida em", at + 1)) {
    ++out.outer;
    out.most_inner = std::max(out.most_inner, std::stoi(run.console.substr(at + 9, 3)));
  }
  out.deviations = check_schedule(g.study, schedule, failures);
  if (!peer.empty()) {
    const PeerComparison c = compare_with_peer(peer, dir / (name + ".dad"), schedule, failures);
    out.peer_deviation = c.worst_units;
    out.peer_fields = c.fields;
    out.peer_equal = c.equal_texts;
  }
  return out;
}

void print_peer(const std::string& name, int n, const PeerComparison& c) {
  std::cout << name << " (n = " << n << "): " << c.equal_texts << " of " << c.fields
            << " printed fields identical to the peer's; worst difference " << c.worst_units
            << " units of the last printed digit\n";
}

// A day, two days, four days and a week of hours against the Ipopt peer.
TEST(IpoptPeer, DayTwoDaysFourDaysAndAWeekMatchToThePrintedDigits) {
  const char* peer = std::getenv("TALVORE_IPOPT");
  if (peer == nullptr || *peer == '\0') GTEST_SKIP() << "TALVORE_IPOPT names no peer";
  struct Case {
    std::string name;
    StudyDescription study;
    std::string dad;  ///< the data file's text
  };
  std::vector<Case> cases;
  for (const char* example : {"dia24", "semana168"}) {
    const fs::path desc = fs::path(TALVORE_SOURCE_DIR) / "examples" / (std::string(example) + ".desc");
    cases.push_back({example, studywriter::parse_description(read_file(desc.string()), desc),
                     read_file((fs::path(TALVORE_SOURCE_DIR) / "examples" / (std::string(example) + ".dad")).string())});
  }
  for (const auto& [seed, n] : {std::pair<unsigned, int>{4801u, 48}, std::pair<unsigned, int>{9601u, 96}}) {
    const GeneratedStudy g = generate(seed, n);
    const fs::path dir = fresh_folder("peer-writer-" + std::to_string(seed));
    std::ofstream(dir / "g.txt") << g.description;
    const std::string write = "cd '" + dir.string() + "' && '" + TALVORE_STUDY_EXE + "' g.txt > writer.out 2>&1";
    ASSERT_EQ(std::system(write.c_str()), 0) << read_file((dir / "writer.out").string());
    cases.push_back({"g" + std::to_string(seed), g.study, read_file((dir / "g.dad").string())});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_folder("peer-" + c.name);
    std::ofstream(dir / (c.name + ".dad"), std::ios::binary) << c.dad;
    RunOptions options;
    options.seconds = 300;
    const ProgramRun run = run_talvore(dir, c.name + "\n", options);
    ASSERT_EQ(run.status, 0);
    const ReportSchedule schedule = read_report_schedule(read_file((dir / (c.name + ".res")).string()));
    std::vector<std::string> failures;
    check_schedule(c.study, schedule, failures);
    const PeerComparison comparison = compare_with_peer(peer, dir / (c.name + ".dad"), schedule, failures);
    for (const std::string& f : failures) ADD_FAILURE() << f;
    print_peer(c.name, static_cast<int>(c.study.dur.size()), comparison);
  }
}

TEST(ManyStudies, WrittenStudiesConvergeToCheckedSchedules) {
  const int count = env_int("TALVORE_STUDY_SAMPLE", 8);
  const int max_n = env_int("TALVORE_STUDY_MAX_N", 30);
  const char* peer_env = std::getenv("TALVORE_IPOPT");
  const std::string peer = peer_env != nullptr ? peer_env : "";
  std::mt19937 sizes(20261214);
  std::vector<Outcome> outcomes;
  for (int i = 0; i < count; ++i) {
    // Sizes spread over 1..max_n, the largest always among them.
    const int n = i == 0 ? max_n : std::uniform_int_distribution<int>(1, max_n)(sizes);
    const unsigned seed = 1000u + static_cast<unsigned>(i);
    std::vector<std::string> failures;
    outcomes.push_back(run_one(seed, n, peer, failures));
    for (const std::string& f : failures) ADD_FAILURE() << "study " << seed << " (n = " << n << "): " << f;
  }
  // The summary.
  int converged = 0, smallest = 1000, largest = 0, most_outer = 0, most_inner = 0, fields = 0, equal = 0;
  Deviations worst;
  double peer_worst = -1;
  for (const Outcome& o : outcomes) {
    smallest = std::min(smallest, o.n);
    largest = std::max(largest, o.n);
    if (!o.converged) continue;
    ++converged;
    most_outer = std::max(most_outer, o.outer);
    most_inner = std::max(most_inner, o.most_inner);
    const Deviations& d = o.deviations;
    worst.balance = std::max(worst.balance, d.balance);
    worst.limits = std::max(worst.limits, d.limits);
    worst.losses = std::max(worst.losses, d.losses);
    worst.volume = std::max(worst.volume, d.volume);
    worst.cost = std::max(worst.cost, d.cost);
    worst.thermal_optimality = std::max(worst.thermal_optimality, d.thermal_optimality);
    worst.hydro_optimality = std::max(worst.hydro_optimality, d.hydro_optimality);
    peer_worst = std::max(peer_worst, o.peer_deviation);
    fields += o.peer_fields;
    equal += o.peer_equal;
  }
  std::cout << "studies " << outcomes.size() << ", n " << smallest << " to " << largest << ", converged " << converged
            << ", most QPs per run " << most_outer << ", most steps per QP " << most_inner << "\n"
            << "worst deviations, as a share of what the printed digits allow: balance " << worst.balance
            << ", limits " << worst.limits << ", losses " << worst.losses << ", water " << worst.volume << ", cost "
            << worst.cost << ", thermal optimality " << worst.thermal_optimality << ", hydro optimality "
            << worst.hydro_optimality << "\n";
  if (!peer.empty()) {
    std::cout << "Ipopt peer: " << equal << " of " << fields << " printed fields identical; worst difference "
              << peer_worst << " units of the last printed digit\n";
  }
  EXPECT_EQ(converged, count);
}

}  // namespace
}  // namespace talvore::testing
