// PQPIPD with the problem's pattern against the dense solver as the program
// ran it before (tests/reference/dense_pqpipd): every output, every work
// array that outlives the call, every trace and console byte the same, bit
// for bit (NaN for NaN). The QPs are the first ones of real studies, built
// by the program from their data files, some of them perturbed: negative
// Hessian entries, signed zeros, infinities and NaN in the data and the
// starting point, zero durations and minimum limits, iteration limits,
// tolerances that are zero, negative or NaN; every trace level; with and
// without denormals flushed to zero.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "givens/factor.hpp"
#include "qp/pqpipd.hpp"
#include "qp/study_qp.hpp"
#include "reference/dense_pqpipd.hpp"
#include "support/bits.hpp"
#include "support/capture.hpp"

namespace talvore::testing {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// What a solve leaves behind that anyone can see.
struct Outcome {
  qp::QpIterate it;
  std::vector<double> x, y, z, b, c;
  std::vector<double> t, u, v, tc, uc, vc, w, dx, dy, dz, s, tws, rhsd, ry, d, U, T1;  // U, T1: rows 1..m, by rows
  std::string report, console;
};

Outcome run_dense(OwnedQp qp) {
  const int n = qp.nvar, m = qp.ncons;
  reference::DenseQpStorage storage(n, m);
  reference::DenseQpProblem p{m, n, qp.ncdim, qp.nrdim, qp.ncdim + qp.nrdim, qp.c.data(), qp.q.data(),
                              qp.amat_view(), qp.b.data(), qp.xstatus.data(), qp.xlowbd.data()};
  Outcome o;
  o.it = qp.iterate();
  CapturedUnit report(4), console(-1);
  reference::PQPIPD(p, o.it, qp.settings, storage.view(), report.unit(), console.unit());
  o.report = report.bytes(), o.console = console.bytes();
  o.x = qp.x, o.y = qp.y, o.z = qp.z, o.b = qp.b, o.c = qp.c;
  o.t = storage.t, o.u = storage.u, o.v = storage.v, o.tc = storage.tc, o.uc = storage.uc, o.vc = storage.vc;
  o.w = storage.w, o.dx = storage.dx, o.dy = storage.dy, o.dz = storage.dz, o.s = storage.s, o.tws = storage.tws;
  o.rhsd = storage.rhsd, o.ry = storage.ry, o.d.assign(storage.d.begin(), storage.d.begin() + m);
  const ConstMatrixView U{storage.U.data(), m}, T1{storage.T1.data(), n};
  for (int i = 1; i <= m; ++i) {
    for (int l = 1; l <= m; ++l) o.U.push_back(U(i, l));
    for (int k = 1; k <= n; ++k) o.T1.push_back(T1(i, k));
  }
  return o;
}

Outcome run_structured(OwnedQp qp) {
  const int n = qp.nvar, m = qp.ncons;
  qp::GivensNewton& newton = qp.newton();
  const qp::QpVectors& ws = newton.vectors;
  qp::QpProblem p = qp.problem();
  Outcome o;
  o.it = qp.iterate();
  CapturedUnit report(4), console(-1);
  qp::PQPIPD(p, o.it, qp.settings, newton, report.unit(), console.unit());
  o.report = report.bytes(), o.console = console.bytes();
  o.x = qp.x, o.y = qp.y, o.z = qp.z, o.b = qp.b, o.c = qp.c;
  auto copy = [](const double* v, int count) { return std::vector<double>(v, v + count); };
  const givens::GivensWorkspace gw = newton.givsol_arrays();
  o.t = copy(ws.t.data(), m), o.u = copy(ws.u.data(), n), o.v = copy(ws.v.data(), n);
  o.tc = copy(newton.tc.data(), m), o.uc = copy(newton.uc.data(), n), o.vc = copy(newton.vc.data(), n);
  o.w = copy(ws.w.data(), n), o.dx = copy(ws.dx.data(), n), o.dy = copy(ws.dy.data(), m), o.dz = copy(ws.dz.data(), n);
  o.s = copy(gw.s, m), o.tws = copy(gw.tws, n), o.rhsd = copy(gw.rhsd, n), o.ry = copy(gw.ry, m), o.d = copy(gw.d, m);
  for (int i = 1; i <= m; ++i) {
    for (int l = 1; l <= m; ++l) o.U.push_back(givens::factor_entry(newton.factor(), i, l));
    for (int k = 1; k <= n; ++k) o.T1.push_back(givens::factor_entry(newton.factor(), i, m + k));
  }
  return o;
}

// Empty when both outcomes agree; else what differs first. (The work arrays
// of the linear algebra hold the last Newton step's values only when one was
// taken.)
std::string compare(const Outcome& a, const Outcome& b) {
  auto vec = [](const std::vector<double>& v) { return [&v](int i) { return v[i - 1]; }; };
  const std::vector<std::pair<const char*, std::pair<const std::vector<double>*, const std::vector<double>*>>> arrays = {
      {"x", {&a.x, &b.x}},   {"y", {&a.y, &b.y}},     {"z", {&a.z, &b.z}},       {"b", {&a.b, &b.b}},
      {"c", {&a.c, &b.c}},   {"t", {&a.t, &b.t}},     {"u", {&a.u, &b.u}},       {"v", {&a.v, &b.v}},
      {"tc", {&a.tc, &b.tc}}, {"uc", {&a.uc, &b.uc}}, {"vc", {&a.vc, &b.vc}},    {"w", {&a.w, &b.w}},
      {"dx", {&a.dx, &b.dx}}, {"dy", {&a.dy, &b.dy}}, {"dz", {&a.dz, &b.dz}},    {"s", {&a.s, &b.s}},
      {"tws", {&a.tws, &b.tws}}, {"rhsd", {&a.rhsd, &b.rhsd}}, {"ry", {&a.ry, &b.ry}}, {"d", {&a.d, &b.d}},
      {"U", {&a.U, &b.U}},   {"T1", {&a.T1, &b.T1}},
  };
  const bool stepped = a.it.k > 0;
  for (const auto& [name, pair] : arrays) {
    const std::string n = name;
    if (!stepped && n != "x" && n != "y" && n != "z" && n != "b" && n != "c" && n != "t" && n != "u" && n != "v" &&
        n != "tc" && n != "uc" && n != "vc")
      continue;
    if (pair.first->size() != pair.second->size()) return n + ": sizes differ";
    std::string diff = first_difference(n, vec(*pair.first), vec(*pair.second), static_cast<int>(pair.first->size()));
    if (!diff.empty()) return diff;
  }
  if (a.it.k != b.it.k || a.it.iconv != b.it.iconv) return "k or iconv differ";
  for (auto [name, x, y] : {std::tuple{"mu", a.it.mu, b.it.mu}, {"tnorm", a.it.tnorm, b.it.tnorm},
                            {"unorm", a.it.unorm, b.it.unorm}, {"vnorm", a.it.vnorm, b.it.vnorm}}) {
    if (!same_bits(x, y)) return std::string(name) + " differs";
  }
  if (a.report != b.report) return "report differs";
  if (a.console != b.console) return "console differs";
  return "";
}

// A line of a data file with field f (10 columns, from 1) replaced.
std::string with_field(std::string text, int line, int field, const std::string& value) {
  std::size_t at = 0;
  for (int l = 1; l < line; ++l) at = text.find('\n', at) + 1;
  text.replace(at + static_cast<std::size_t>(10 * (field - 1)), 10, std::string(10 - value.size(), ' ') + value);
  return text;
}

struct Study {
  const char* name;
  std::function<OwnedQp()> build;
  int every_case_to;  // trace levels 0 to this for every case
  int as_built_to;    // and to this for the QP as built (the level-3 trace grows as n³)
  bool flushed = false;  // denormals flushed to zero, as the program runs
};

OwnedQp from_file(const char* file) { return study_qp(file); }

std::string s8_with_field(int line, int field, const char* value) {
  return with_field(read_file(project_file("tests/long/s8.dad")), line, field, value);
}

std::vector<Study> studies() {
  const std::vector<Study> each = {
      {"Givens1", [] { return from_file(kGivens1); }, 4, 4},
      {"Caso1", [] { return from_file("tests/cases/caso1/caso1.dad"); }, 3, 3},
      {"Caso5", [] { return from_file(kCaso5); }, 3, 3},
      {"Semana7", [] { return from_file(kSemana7); }, 2, 3},
      {"Falhapq", [] { return from_file("tests/cases/falhapq/falhapq.dad"); }, 2, 2},
      {"Limite", [] { return from_file("tests/cases/limite/limite.dad"); }, 2, 2},
      {"Um", [] { return from_file("examples/um.dad"); }, 2, 2},
      {"Tres", [] { return from_file("examples/tres.dad"); }, 2, 2},
      {"Cinco", [] { return from_file("examples/cinco.dad"); }, 2, 2},
      {"Modelo", [] { return from_file("examples/modelo.dad"); }, 2, 2},
      {"Dia6", [] { return from_file("examples/dia6.dad"); }, 2, 2},
      {"Hours8", [] { return from_file("tests/long/s8.dad"); }, 2, 3},
      // Record 2's fourth field: the third interval's duration; record 7's fourth: ptmin.
      {"Hours8Hour3Of0h", [] { return study_qp_from_text(s8_with_field(2, 4, "0.0")); }, 0, 3},
      {"Hours8NoThermalMinimum", [] { return study_qp_from_text(s8_with_field(8, 4, "0.0")); }, 0, 3},
      {"Hours24", [] { return from_file("tests/long/s24.dad"); }, 0, 2},
      {"Hours48", [] { return from_file("tests/long/s48.dad"); }, 0, 0},
      {"Hours168", [] { return from_file("tests/long/s168.dad"); }, -1, 0},  // as built only: the dense solve is slow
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

struct Case {
  const char* name;
  std::function<void(OwnedQp&)> change;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"as built", [](OwnedQp&) {}},
      {"negative Hessian entries", [](OwnedQp& qp) { for (int j = 1; j < qp.nvar; j += 4) qp.q[j] = -0.3; }},
      {"-0 in b and in the bounds",
       [](OwnedQp& qp) {
         for (int i = 0; i < qp.ncons; i += 3) qp.b[i] = -0.0;
         qp.xlowbd[0] = -0.0;
       }},
      {"iteration limit", [](OwnedQp& qp) { qp.settings.maxit = 2; }},
      {"NaN in the starting x", [](OwnedQp& qp) { qp.x[qp.nvar / 2] = kNaN; }},
      {"infinite starting z", [](OwnedQp& qp) { qp.z[0] = kInf; }},
      {"NaN in the starting y", [](OwnedQp& qp) { qp.y[qp.ncons - 1] = kNaN; }},
      {"infinity in b, NaN in c", [](OwnedQp& qp) { qp.b[0] = kInf; qp.c[qp.nvar - 1] = kNaN; }},
      {"NaN in amat", [](OwnedQp& qp) { qp.amat_view()(1, 1) = kNaN; }},
      {"infinite bound", [](OwnedQp& qp) { qp.xlowbd[0] = -kInf; }},
      {"tolerance 0", [](OwnedQp& qp) { qp.settings.epslngiv = 0.0; }},
      {"negative tolerance", [](OwnedQp& qp) { qp.settings.epslngiv = -1.0; qp.settings.maxit = 1; }},
      {"NaN tolerance", [](OwnedQp& qp) { qp.settings.epslngiv = kNaN; qp.settings.maxit = 1; }},
  };
  return all;
}

std::string study_name(const ::testing::TestParamInfo<Study>& info) {
  return std::string(info.param.name) + (info.param.flushed ? "Flushed" : "");
}

// Test names and failure messages show the study by its name.
void PrintTo(const Study& s, std::ostream* out) { *out << s.name; }

class StructuredPqpipd : public ::testing::TestWithParam<Study> {};

// Every case of the table, at the trace levels the study allows.
TEST_P(StructuredPqpipd, EveryOutputIsTheDenseOneBitForBit) {
  const Study& study = GetParam();
  std::optional<FlushDenormals> flush;
  if (study.flushed) flush.emplace();
  const OwnedQp base = study.build();
  for (const Case& c : cases()) {
    const int top = std::string(c.name) == "as built" ? study.as_built_to : study.every_case_to;
    for (int iprint = 0; iprint <= top; ++iprint) {
      OwnedQp qp = base;
      c.change(qp);
      qp.settings.iprint = iprint;
      const std::string diff = compare(run_structured(qp), run_dense(qp));
      EXPECT_EQ(diff, "") << c.name << ", iprint " << iprint;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Studies, StructuredPqpipd, ::testing::ValuesIn(studies()), study_name);

}  // namespace
}  // namespace talvore::testing
