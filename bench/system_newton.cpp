// The time of one Newton step of PQPIPD on a system study's first QP, in-
// process: the QP built at the recipe's starting point, then PQPIPD run for
// a fixed number of Newton steps (its tolerance 0, so that it never stops
// early), each by the predictor-corrector as a run takes them, timed and
// divided by the steps: the wall clock, and the process's CPU time, which a
// machine shared with other work disturbs less. Prints one line per study:
//
//   STUDY INTERVALS VARIABLES ROWS FACTOR_ENTRIES MICROSECONDS_PER_STEP CPU_MICROSECONDS_PER_STEP
//
//   system_newton [--steps K] [--repeat R] STUDY.toml...   (K = 12, R = 5: the best of R)

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qp/banded_newton.hpp"
#include "qp/pqpipd.hpp"
#include "recordio/output_unit.hpp"
#include "study/read_study.hpp"
#include "system/programme.hpp"
#include "system/recipe.hpp"

using namespace talvore;

int main(int argc, char** argv) {
  int steps = 12, repeat = 5, first = 1;
  for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
    if (std::strcmp(argv[first], "--steps") == 0) steps = std::atoi(argv[first + 1]);
    if (std::strcmp(argv[first], "--repeat") == 0) repeat = std::atoi(argv[first + 1]);
  }
  for (int a = first; a < argc; ++a) {
    const study::SystemStudy s = study::read_study(argv[a]);
    const system::SystemModel model(s, system::HessianForm::diagonal);
    const std::vector<double> xext = system::starting_point(model);
    system::Programme built(model);
    system::build_programme(model, xext, system::starting_duals(model, xext), built);
    qp::BandedNewton newton(model.pattern, model.layout.water_plants());
    const std::vector<int> flagged(static_cast<std::size_t>(model.nvar()), 1);
    recordio::OutputUnit report = recordio::OutputUnit::discarding(4);
    recordio::OutputUnit console = recordio::OutputUnit::discarding(-1);
    double best = 1e300, best_cpu = 1e300;
    for (int r = 0; r < repeat; ++r) {
      system::Programme p = built;  // PQPIPD shifts b and c in place
      const system::QpStart start = system::qp_start(model);
      std::vector<double> x = start.x, y = start.y, z = start.z;
      qp::QpProblem problem{.c = p.c.data(),
                            .q = p.q.data(),
                            .amat = {&model.pattern, p.amat.data()},
                            .b = p.b.data(),
                            .xstatus = flagged.data(),
                            .xlowbd = p.xlowbd.data()};
      qp::QpIterate it;
      it.x = x.data();
      it.y = y.data();
      it.z = z.data();
      it.mu = 0.1;
      const qp::QpSettings settings{0.95, 0.0, steps - 1, 0.1, 1e-12, 0};
      const auto t0 = std::chrono::steady_clock::now();
      const std::clock_t c0 = std::clock();
      qp::PQPIPD(problem, it, settings, newton, report, console);
      const double cpu_us = 1e6 * static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      best = std::min(best, us / it.k);
      best_cpu = std::min(best_cpu, cpu_us / it.k);
    }
    std::printf("%s %d %d %d %d %.2f %.2f\n", argv[a], s.intervals(), model.nvar(), model.ncons(),
                newton.structure().entries(), best, best_cpu);
  }
  return 0;
}
