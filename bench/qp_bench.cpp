// One givsol call and one PQPIPD solve on the largest planned study: seven
// daily intervals, 42 variables and 36 constraints (the first QP of semana7).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "givens/givsol.hpp"
#include "qp/first_qp.hpp"
#include "qp/pqpipd.hpp"
#include "recordio/output_unit.hpp"

namespace {

using talvore::testing::OwnedQp;

// PQPIPD's first Newton system: weights 1/(z/x + q) at the start x = z = 1,
// residuals t = b̃ − A·x̃, u and v as the solver forms them, givsol on amat.
void BM_Givsol(benchmark::State& state) {
  OwnedQp qp = talvore::testing::first_qp(talvore::testing::semana7_data());
  const int n = qp.nvar, m = qp.ncons;
  talvore::qp::QpWorkspace ws = qp.storage.view();
  for (int j = 0; j < n; ++j) ws.w[j] = 1.0 / (qp.z[j] / qp.x[j] + qp.q[j]);
  for (int i = 0; i < m; ++i) ws.t[i] = qp.b[i];
  for (int j = 0; j < n; ++j) ws.u[j] = qp.c[j] - qp.z[j], ws.v[j] = qp.mu - qp.x[j] * qp.z[j];
  talvore::recordio::OutputUnit report(4, "bench.res", std::tmpfile(), true);
  const talvore::givens::GivensProblem p{n, m, qp.ncdim, qp.nrdim, qp.amat_view(), ws.t, ws.u, ws.v, qp.x.data(), ws.w};
  const talvore::givens::GivensWorkspace gw{ws.hrow, ws.T1, ws.tws, ws.s, ws.rhsd, ws.ry, ws.U, ws.ut1, ws.d};
  for (auto _ : state) {
    talvore::givens::givsol(p, 0, 1e-12, gw, ws.dy, report);
    benchmark::DoNotOptimize(ws.dy[0]);
  }
}
BENCHMARK(BM_Givsol);

// A whole solve from the study's starting point (b and c restored each time,
// since PQPIPD leaves them shifted).
void BM_Pqpipd(benchmark::State& state) {
  const OwnedQp fresh = talvore::testing::first_qp(talvore::testing::semana7_data());
  OwnedQp qp = fresh;
  talvore::recordio::OutputUnit report(4, "bench.res", std::tmpfile(), true);
  talvore::recordio::OutputUnit console(-1, "bench.console", std::tmpfile(), true);
  int steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    qp.b = fresh.b, qp.c = fresh.c, qp.x = fresh.x, qp.y = fresh.y, qp.z = fresh.z;
    talvore::qp::QpProblem problem = qp.problem();
    talvore::qp::QpIterate it = qp.iterate();
    state.ResumeTiming();
    talvore::qp::PQPIPD(problem, it, qp.settings, qp.storage.view(), report, console);
    steps = it.k;
  }
  state.counters["newton_steps"] = steps;
}
BENCHMARK(BM_Pqpipd);

}  // namespace
