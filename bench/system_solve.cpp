// Solves system studies (NAME.toml) in-process and prints, per study, the
// outer iterations, the Newton steps of each QP with the step norm, and the
// time of the solve (the best of --repeat, wall clock and the process's CPU
// time): the measurements behind the choice of the Hessian's form, and
// behind a Newton step's work (bench/system_hydro.sh). --dump DIR writes each study's results as
// DIR/NAME.json in the general NLP peer's field names; --epsln, --mu0 and
// --sigma and --rho replace the recipe's.
//
//   system_solve [--form diagonal|row_sums|loss_modes] [--repeat N] [--dump DIR] STUDY.toml...

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "recordio/output_unit.hpp"
#include "study/read_study.hpp"
#include "system/outer_loop.hpp"
#include "system/recipe.hpp"
#include "system/results.hpp"

using namespace talvore;

int main(int argc, char** argv) {
  system::HessianForm form = system::HessianForm::diagonal;
  int repeat = 1;
  const char* dump = nullptr;  // a folder: the results of each study as NAME.json, in the peer's field names
  double epsln = 0.0;          // 0: the recipe's
  double mu0 = 0.0, sigma = 0.0, rho = 0.0;
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; first += 2) {
    if (first + 1 >= argc) return 2;
    if (std::strcmp(argv[first], "--form") == 0) {
      const std::string f = argv[first + 1];
      form = f == "diagonal"   ? system::HessianForm::diagonal
             : f == "row_sums" ? system::HessianForm::row_sums
                               : system::HessianForm::loss_modes;
    } else if (std::strcmp(argv[first], "--repeat") == 0) {
      repeat = std::atoi(argv[first + 1]);
    } else if (std::strcmp(argv[first], "--epsln") == 0) {
      epsln = std::atof(argv[first + 1]);
    } else if (std::strcmp(argv[first], "--mu0") == 0) {
      mu0 = std::atof(argv[first + 1]);
    } else if (std::strcmp(argv[first], "--rho") == 0) {
      rho = std::atof(argv[first + 1]);
    } else if (std::strcmp(argv[first], "--sigma") == 0) {
      sigma = std::atof(argv[first + 1]);
    } else if (std::strcmp(argv[first], "--dump") == 0) {
      dump = argv[first + 1];
    }
  }
  for (int a = first; a < argc; ++a) {
    study::SystemStudy s = study::read_study(argv[a]);
    if (epsln > 0.0) s.solver.epsln = epsln;
    if (mu0 > 0.0) s.solver.mu0 = mu0;
    if (sigma > 0.0) s.solver.sigma = sigma;
    if (rho > 0.0) s.solver.rho = rho;
    double best = 1e300, best_cpu = 1e300;
    system::SystemState state;
    sqp::OuterOutcome outcome{};
    int steps = 0;
    for (int r = 0; r < repeat; ++r) {
      recordio::OutputUnit report = recordio::OutputUnit::discarding(4);
      recordio::OutputUnit console = recordio::OutputUnit::discarding(-1);
      const auto t0 = std::chrono::steady_clock::now();
      const std::clock_t c0 = std::clock();
      const system::SystemModel model(s, form);
      const system::SystemSettings settings = system::choose_settings(s.solver);
      state = system::SystemState{};
      state.xext = system::starting_point(model);
      outcome = system::system_outer_loop(model, settings, state, report, console);
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      best = std::min(best, us);
      best_cpu = std::min(best_cpu, 1e6 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC);
      steps = 0;
      for (const auto& h : state.history) steps += h.k;
    }
    std::printf("%s: outcome %d, outer %d, newton %d, best %.1f ms, cpu %.1f ms; steps:", argv[a],
                static_cast<int>(outcome), state.kext, steps, best / 1000.0, best_cpu / 1000.0);
    for (const auto& h : state.history) std::printf(" %d(%.1e)", h.k, h.xnorm);
    std::printf("\n");
    if (dump != nullptr && outcome == sqp::OuterOutcome::converged) {
      const system::SystemModel model(s, form);
      const system::SystemResults r = system::compute_results(model, state);
      nlohmann::json j;
      j["cost"] = r.thermal_cost;
      for (const auto& u : r.thermal) j["thermal"].push_back({{"name", u.name}, {"P", u.output}});
      for (const auto& h : r.hydro)
        j["hydro"].push_back({{"name", h.name},
                              {"P", h.output},
                              {"discharge", h.discharge},
                              {"spill", h.spill},
                              {"volume", h.volume},
                              {"water_value", h.water_value}});
      std::vector<double> price, losses;
      for (const auto& in : r.intervals) {
        price.push_back(in.price);
        losses.push_back(in.losses);
      }
      j["price"] = price;
      j["losses"] = losses;
      std::string name = argv[a];
      name = name.substr(name.rfind('/') + 1);
      std::FILE* f = std::fopen((std::string(dump) + "/" + name).c_str(), "w");
      if (f != nullptr) {
        std::fputs(j.dump().c_str(), f);
        std::fclose(f);
      }
    }
  }
  return 0;
}
