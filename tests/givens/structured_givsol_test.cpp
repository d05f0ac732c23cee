// givsol on its structured factor against the dense algorithm as the program
// ran it before (tests/reference/dense_givsol): every result and every trace
// byte the same, bit for bit (NaN for NaN), on the Newton systems of real
// studies (the model's own pattern) and on perturbed ones: negative, tiny,
// huge, infinite and NaN weights, zeros and signed zeros inside the pattern,
// NaN and infinities in the data, tolerances that are zero, negative or NaN,
// every trace level, with and without denormals flushed to zero.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "givens/givsol.hpp"
#include "qp/study_qp.hpp"
#include "reference/dense_givsol.hpp"
#include "reference/dense_pqpipd.hpp"
#include "support/bits.hpp"
#include "support/capture.hpp"

namespace talvore::testing {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One least-squares problem: H (the QP's amat, n × m, with room for the
// identity the dense algorithm writes past the states) and its data.
struct System {
  int n = 0, m = 0;
  std::vector<double> H;  // ld n, m + n columns
  std::vector<double> t, u, v, x, w;
  const qp::ConstraintPattern* pattern = nullptr;
  MatrixView Hv() { return {H.data(), n}; }
};

// The Newton system of the QP at the point (x̃, y, z, mu), formed as the
// solver forms it: t = b̃ − A·x̃, u = (c̃ − z) + q·x̃ − Aᵀ·y, v = mu − x̃·z,
// w = 1/(z/x̃ + q), with b̃ = b − A·l, c̃ = c + q·l.
System newton_system(const OwnedQp& qp, const std::vector<double>& xt, const std::vector<double>& y,
                     const std::vector<double>& z, double mu) {
  System s;
  s.n = qp.nvar, s.m = qp.ncons, s.pattern = &qp.pattern;
  s.H = qp.amat;
  const ConstMatrixView A{qp.amat.data(), qp.nvar};
  std::vector<double> l(static_cast<std::size_t>(s.n), 0.0);
  for (int j = 0, r = 0; j < s.n; ++j) {
    if (qp.xstatus[j] != 0) l[j] = qp.xlowbd[r++];
  }
  s.t.resize(s.m), s.u.resize(s.n), s.v.resize(s.n), s.w.resize(s.n), s.x = xt;
  for (int i = 1; i <= s.m; ++i) {
    double bi = qp.b[i - 1];
    for (int j = 1; j <= s.n; ++j) bi = bi - A(j, i) * l[j - 1];
    for (int j = 1; j <= s.n; ++j) bi = bi - A(j, i) * xt[j - 1];
    s.t[i - 1] = bi;
  }
  for (int j = 1; j <= s.n; ++j) {
    double uj = ((qp.q[j - 1] * l[j - 1] + qp.c[j - 1]) - z[j - 1]) + qp.q[j - 1] * xt[j - 1];
    for (int i = 1; i <= s.m; ++i) uj = uj - A(j, i) * y[i - 1];
    s.u[j - 1] = uj;
    s.v[j - 1] = mu - xt[j - 1] * z[j - 1];
    s.w[j - 1] = 1.0 / (z[j - 1] / xt[j - 1] + qp.q[j - 1]);
  }
  return s;
}

// The first Newton system of the study's first QP, or the one after `steps`
// steps of the dense solver from its start.
System study_system(const char* data_file, int steps, OwnedQp& qp) {
  qp = study_qp(data_file);
  if (steps == 0) return newton_system(qp, qp.x, qp.y, qp.z, qp.mu);
  OwnedQp run = qp;
  reference::DenseQpStorage storage(run.nvar, run.ncons);
  reference::DenseQpProblem p{run.ncons, run.nvar, run.ncdim, run.nrdim, run.ncdim + run.nrdim, run.c.data(),
                              run.q.data(), run.amat_view(), run.b.data(), run.xstatus.data(), run.xlowbd.data()};
  qp::QpIterate it = run.iterate();
  qp::QpSettings settings = run.settings;
  settings.iprint = 0;
  settings.maxit = steps - 1;
  CapturedUnit report(4), console(-1);
  reference::PQPIPD(p, it, settings, storage.view(), report.unit(), console.unit());
  std::vector<double> xt = run.x;
  for (int j = 0, r = 0; j < run.nvar; ++j) {
    if (run.xstatus[j] != 0) xt[j] -= run.xlowbd[r++];
  }
  return newton_system(qp, xt, run.y, run.z, it.mu);
}

// H's entries at the pattern, constraint after constraint: the observation
// matrix as givsol takes it (every entry outside the pattern is +0 in H).
std::vector<double> held_by_pattern(System& s) {
  std::vector<double> values;
  for (int i = 1; i <= s.m; ++i) {
    for (int j : s.pattern->by_constraint().row(i)) values.push_back(s.Hv()(j, i));
  }
  return values;
}

// Both algorithms on the same system; empty when every result agrees.
std::string compare(System s, double eps, int iprint) {
  const int n = s.n, m = s.m, mn = m + n;
  // The dense algorithm, on its own copy of H (it writes the identity into it).
  System d = s;
  std::vector<double> T1(static_cast<std::size_t>(n * n)), U(static_cast<std::size_t>(m * m));
  std::vector<double> ut1(static_cast<std::size_t>(mn * mn)), dd(mn), dhrow(mn);
  std::vector<double> dtws(n), ds(m), drhsd(n), dry(m), ddy(m);
  const reference::DenseGivensProblem dp{n, m, 40, 30, d.Hv(), d.t.data(), d.u.data(), d.v.data(), d.x.data(), d.w.data()};
  const reference::DenseGivensWorkspace dw{dhrow.data(), MatrixView{T1.data(), n}, dtws.data(), ds.data(),
                                           drhsd.data(), dry.data(), MatrixView{U.data(), m},
                                           MatrixView{ut1.data(), mn}, dd.data()};
  CapturedUnit dense_report(4);
  reference::givsol(dp, iprint, eps, dw, ddy.data(), dense_report.unit());

  // The structured one, H as the caller holds it: by its pattern.
  const std::vector<double> H0 = s.H;
  const std::vector<double> values = held_by_pattern(s);
  const std::vector<double> values0 = values;
  const givens::FactorStructure structure(s.pattern->by_variable(), iprint >= 3, !(eps >= 0.0));
  givens::GivensFactor factor(structure);
  std::vector<double> hrow(mn, 99.0), sd(mn, 99.0), scratch(2 * mn, 99.0);
  std::vector<double> tws(n), ss(m), rhsd(n), ry(m), dy(m);
  const givens::GivensProblem p{n, m, 40, 30, {s.pattern, values.data()}, s.t.data(), s.u.data(), s.v.data(),
                                s.x.data(), s.w.data()};
  const givens::GivensWorkspace w{hrow.data(), tws.data(), ss.data(), rhsd.data(), ry.data(), sd.data(), &factor,
                                  scratch.data()};
  CapturedUnit report(4);
  givens::givsol(p, iprint, eps, w, dy.data(), report.unit());

  auto vec = [](const std::vector<double>& v) { return [&v](int i) { return v[i - 1]; }; };
  std::string diff;
  auto check = [&diff](std::string found) {
    if (diff.empty()) diff = std::move(found);
  };
  check(first_difference("dy", vec(dy), vec(ddy), m));
  check(first_difference("s", vec(ss), vec(ds), m));
  check(first_difference("tws", vec(tws), vec(dtws), n));
  check(first_difference("rhsd", vec(rhsd), vec(drhsd), n));
  check(first_difference("ry", vec(ry), vec(dry), m));
  const int rows = structure.rows();
  check(first_difference("d", vec(sd), vec(dd), rows));
  const ConstMatrixView dense_ut1{ut1.data(), mn};
  for (int k = 1; k <= rows && diff.empty(); ++k) {
    check(first_difference("ut1 row " + std::to_string(k), [&](int l) { return givens::factor_entry(factor, k, l); },
                           [&](int l) { return dense_ut1(k, l); }, mn));
  }
  const ConstMatrixView dense_U{U.data(), m}, dense_T1{T1.data(), n};
  for (int i = 1; i <= m && diff.empty(); ++i) {
    check(first_difference("U row " + std::to_string(i), [&](int l) { return givens::factor_entry(factor, i, l); },
                           [&](int l) { return dense_U(i, l); }, m));
    check(first_difference("T1 row " + std::to_string(i),
                           [&](int k) { return givens::factor_entry(factor, i, m + k); },
                           [&](int k) { return dense_T1(i, k); }, n));
  }
  check(first_difference("H (never written)", vec(s.H), vec(H0), n * mn));
  check(first_difference("H's values (never written)", vec(values), vec(values0), static_cast<int>(values.size())));
  if (diff.empty() && report.bytes() != dense_report.bytes()) diff = "trace differs";
  return diff;
}

struct Case {
  const char* name;
  std::function<void(System&)> change;  // applied to the system before both solves
  double eps = 1e-12;
};

// Variable numbers of a study with n intervals: pt(k) = k, ph(k) = n + k;
// constraints: balance k = k, water = 5n + 1.
int intervals(const System& s) { return s.n / 6; }
double& h(System& s, int variable, int constraint) { return s.Hv()(variable, constraint); }

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"as built", [](System&) {}},
      {"negative weights", [](System& s) { for (int j = 0; j < s.n; j += 3) s.w[j] = -s.w[j]; }},
      {"weights below the tolerance, zero and -0",
       [](System& s) {
         for (int j = 1; j < s.n; j += 5) s.w[j] = 0.4e-12;
         s.w[s.n - 1] = 0.0;
         s.w[s.n / 2] = -0.0;
       }},
      {"zeros and -0 inside the pattern",
       [](System& s) {
         const int N = intervals(s);
         for (int k = 1; k <= N; k += 2) h(s, N + k, 5 * N + 1) = 0.0;  // no water from ph(k)
         h(s, 1, 1) = 0.0;                                              // pt(1) out of its balance
         if (N > 1) h(s, N + 2, 5 * N + 1) = -0.0;
         s.t[0] = -0.0;
         s.t[s.m - 1] = -0.0;
       }},
      {"entries at the tolerance", [](System& s) { h(s, 1, 1) = 1e-12; h(s, intervals(s) + 1, 1) = -1e-12; }},
      {"NaN weight", [](System& s) { s.w[s.n / 3] = kNaN; }},
      {"infinite weight", [](System& s) { s.w[s.n / 3] = kInf; }},
      {"huge weights", [](System& s) { for (int j = 0; j < s.n; j += 4) s.w[j] = 1e300; }},
      {"tiny weights", [](System& s) { for (int j = 0; j < s.n; j += 2) s.w[j] = 1e-300; }},
      {"NaN in x", [](System& s) { s.x[s.n - 2] = kNaN; }},
      {"infinite x", [](System& s) { s.x[1] = kInf; }},
      {"NaN and infinity in t", [](System& s) { s.t[s.m / 2] = kNaN; s.t[0] = -kInf; }},
      {"NaN in u, infinity in v", [](System& s) { s.u[s.n / 2] = kNaN; s.v[0] = kInf; }},
      {"NaN in H", [](System& s) { h(s, intervals(s) + 1, 1) = kNaN; }},
      {"infinity in H", [](System& s) { h(s, 1, 1) = kInf; }},
      {"NaN in the water row", [](System& s) { h(s, 2 * intervals(s), 5 * intervals(s) + 1) = kNaN; }},
      {"tolerance 0", [](System&) {}, 0.0},
      {"tolerance 0 with zeros", [](System& s) { h(s, 1, 1) = 0.0; s.w[2] = 0.0; }, 0.0},
      {"tolerance 0.5", [](System&) {}, 0.5},
      {"negative tolerance", [](System&) {}, -1.0},
      {"NaN tolerance", [](System&) {}, kNaN},
  };
  return all;
}

struct Study {
  const char* name;
  const char* file;
  int steps;      // Newton steps of the dense solver before the system is formed
  int max_trace;  // the highest trace level tried (the level-3 trace grows as n³)
  bool flushed;   // denormals flushed to zero, as the program runs
};

std::string study_name(const ::testing::TestParamInfo<Study>& info) {
  return std::string(info.param.name) + (info.param.flushed ? "Flushed" : "");
}

// Test names and failure messages show the study by its name.
void PrintTo(const Study& s, std::ostream* out) { *out << s.name; }

class StructuredGivsol : public ::testing::TestWithParam<Study> {};

// Every case of the table, at every trace level the study allows.
TEST_P(StructuredGivsol, EveryResultIsTheDenseOneBitForBit) {
  const Study& study = GetParam();
  std::optional<FlushDenormals> flush;
  if (study.flushed) flush.emplace();
  OwnedQp qp(1, 1);
  const System base = study_system(study.file, study.steps, qp);
  for (const Case& c : cases()) {
    for (int iprint = 0; iprint <= study.max_trace; ++iprint) {
      if (iprint == 1) continue;  // writes nothing of givsol's
      System s = base;
      c.change(s);
      const std::string diff = compare(s, c.eps, iprint);
      EXPECT_EQ(diff, "") << c.name << ", iprint " << iprint;
    }
  }
}

std::vector<Study> studies() {
  const Study each[] = {
      {"Givens1", kGivens1, 0, 4, false},           {"Givens1After3Steps", kGivens1, 3, 4, false},
      {"Caso5", kCaso5, 0, 4, false},               {"Caso5After5Steps", kCaso5, 5, 3, false},
      {"Semana7", kSemana7, 0, 3, false},           {"Semana7After9Steps", kSemana7, 9, 2, false},
      {"Hours8", "tests/long/s8.dad", 0, 3, false}, {"Hours8After6Steps", "tests/long/s8.dad", 6, 2, false},
      {"Hours24", "tests/long/s24.dad", 0, 2, false}, {"Hours24After11Steps", "tests/long/s24.dad", 11, 0, false},
  };
  std::vector<Study> all;
  for (bool flushed : {false, true}) {
    for (Study s : each) {
      s.flushed = flushed;
      all.push_back(s);
    }
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(Studies, StructuredGivsol, ::testing::ValuesIn(studies()), study_name);

}  // namespace
}  // namespace talvore::testing
