// The solver in-process, on the first QP of studies of 7 to 168 intervals
// (tests/cases/semana7 and the hourly studies of tests/long): one givsol call
// on the first Newton system, and whole PQPIPD solves with the time of one
// Newton step (solve time over the steps taken) as a counter.
//
// Arguments after the benchmark's own: none. Each benchmark's argument is the
// number of intervals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "givens/givsol.hpp"
#include "qp/pqpipd.hpp"
#include "qp/study_qp.hpp"
#include "recordio/output_unit.hpp"

namespace {

using talvore::testing::OwnedQp;

std::string study_file(int intervals) {
  if (intervals == 7) return talvore::testing::kSemana7;
  return "tests/long/s" + std::to_string(intervals) + ".dad";
}

// Each study's first QP, built once, silent.
const OwnedQp& fresh_qp(int intervals) {
  static std::map<int, OwnedQp> built;
  auto it = built.find(intervals);
  if (it == built.end()) {
    OwnedQp qp = talvore::testing::study_qp(study_file(intervals));
    qp.settings.iprint = 0;
    it = built.emplace(intervals, std::move(qp)).first;
  }
  return it->second;
}

// PQPIPD's first Newton system: weights 1/(z/x + q) at the start x = z = 1,
// residuals t = b̃ − A·x̃, u and v as the solver forms them (no bound shift
// here), givsol on amat.
void BM_Givsol(benchmark::State& state) {
  OwnedQp qp = fresh_qp(static_cast<int>(state.range(0)));
  const int n = qp.nvar, m = qp.ncons;
  talvore::qp::GivensNewton& newton = qp.newton();
  talvore::qp::QpVectors& ws = newton.vectors;
  for (int j = 0; j < n; ++j) ws.w[j] = 1.0 / (qp.z[j] / qp.x[j] + qp.q[j]);
  for (int i = 0; i < m; ++i) ws.t[i] = qp.b[i];
  for (int j = 0; j < n; ++j) ws.u[j] = qp.c[j] - qp.z[j], ws.v[j] = qp.mu - qp.x[j] * qp.z[j];
  talvore::recordio::OutputUnit report(4, "bench.res", std::tmpfile(), true);
  const talvore::qp::QpProblem problem = qp.problem();
  const talvore::givens::GivensProblem p{n,           m,           qp.ncdim,      qp.nrdim,   problem.amat,
                                         ws.t.data(), ws.u.data(), ws.v.data(), qp.x.data(), ws.w.data()};
  const talvore::givens::GivensWorkspace gw = newton.givsol_arrays();
  for (auto _ : state) {
    talvore::givens::givsol(p, 0, 1e-12, gw, ws.dy.data(), report);
    benchmark::DoNotOptimize(ws.dy[0]);
  }
}
BENCHMARK(BM_Givsol)->Arg(7)->Arg(24)->Arg(48)->Arg(96)->Arg(168);

// A whole solve from the study's starting point (b and c restored each time,
// since PQPIPD leaves them shifted). newton_step: the time of one step.
void BM_Pqpipd(benchmark::State& state) {
  const OwnedQp& fresh = fresh_qp(static_cast<int>(state.range(0)));
  OwnedQp qp = fresh;
  talvore::recordio::OutputUnit report(4, "bench.res", std::tmpfile(), true);
  talvore::recordio::OutputUnit console(-1, "bench.console", std::tmpfile(), true);
  talvore::qp::GivensNewton& newton = qp.newton();
  int steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    qp.b = fresh.b, qp.c = fresh.c, qp.x = fresh.x, qp.y = fresh.y, qp.z = fresh.z;
    talvore::qp::QpProblem problem = qp.problem();
    talvore::qp::QpIterate it = qp.iterate();
    state.ResumeTiming();
    talvore::qp::PQPIPD(problem, it, qp.settings, newton, report, console);
    steps = it.k;
  }
  state.counters["newton_steps"] = steps;
  state.counters["newton_step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_Pqpipd)->Arg(7)->Arg(24)->Arg(48)->Arg(96)->Arg(168);

}  // namespace
