// The record formatter and reader on the report's commonest lines:
//   - a (5D16.4) line of five values, the vectors of the report and the trace;
//   - a (11D12.4) line of eleven values, the rows of givsol's factor U;
// each against a baseline that writes the same bytes through snprintf, both
// into a C stream on /dev/null; one D16.4 field, zero and non-zero (the
// per_field counter); the model listing of a 168-interval study; and the read
// of one (8D10.4) data record.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "recordio/input_unit.hpp"
#include "recordio/layout.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/read_statement.hpp"
#include "recordio/write_statement.hpp"
#include "support/printf_exponent_line.hpp"

namespace {

using talvore::recordio::Layout;
using talvore::recordio::OutputUnit;

// 1024 values of both signs, magnitudes spread evenly over 10^-12 .. 10^6
// (the range of the trace's numbers); the lines cycle through them.
const std::vector<double>& pool() {
  static const std::vector<double> values = [] {
    std::mt19937_64 gen(20240601);
    std::uniform_real_distribution<double> exponent(-12.0, 6.0), sign(0.0, 1.0);
    std::vector<double> v(1024);
    for (double& x : v) x = (sign(gen) < 0.5 ? -1.0 : 1.0) * std::pow(10.0, exponent(gen));
    return v;
  }();
  return values;
}

std::FILE* null_stream() {
  std::FILE* f = std::fopen("/dev/null", "wb");
  if (f == nullptr) std::abort();
  return f;
}

template <int kFields>
void formatter_line(benchmark::State& state, const Layout& layout) {
  OutputUnit unit(4, "bench.res", null_stream(), true);
  const std::vector<double>& v = pool();
  std::size_t at = 0;
  for (auto _ : state) {
    talvore::recordio::write(unit, layout, std::span<const double>(v.data() + at, kFields));
    at = (at + kFields) % (v.size() - kFields);
  }
  unit.flush();
  state.SetItemsProcessed(state.iterations() * kFields);
}

template <int kFields>
void printf_line(benchmark::State& state, int w, int d) {
  std::FILE* sink = null_stream();
  const std::vector<double>& v = pool();
  std::size_t at = 0;
  char line[256];
  for (auto _ : state) {
    char* end = talvore::testing::printf_exponent_line(line, w, d, std::span<const double>(v.data() + at, kFields));
    std::fwrite(line, 1, static_cast<std::size_t>(end - line), sink);
    at = (at + kFields) % (v.size() - kFields);
  }
  std::fclose(sink);
  state.SetItemsProcessed(state.iterations() * kFields);
}

void BM_D16_4_Line(benchmark::State& state) {
  static const Layout kVector{"(5D16.4)"};
  formatter_line<5>(state, kVector);
}
BENCHMARK(BM_D16_4_Line);

void BM_D16_4_Line_Snprintf(benchmark::State& state) { printf_line<5>(state, 16, 4); }
BENCHMARK(BM_D16_4_Line_Snprintf);

void BM_D12_4_Line11(benchmark::State& state) {
  static const Layout kFactorRow{"(11D12.4)"};
  formatter_line<11>(state, kFactorRow);
}
BENCHMARK(BM_D12_4_Line11);

void BM_D12_4_Line11_Snprintf(benchmark::State& state) { printf_line<11>(state, 12, 4); }
BENCHMARK(BM_D12_4_Line11_Snprintf);

// Fields of a long (5D16.4) statement: the time of one field, line ends included.
template <bool kZeros>
void d16_4_fields(benchmark::State& state) {
  static const Layout kVector{"(5D16.4)"};
  constexpr int kFields = 1000;
  const std::vector<double> zeros(kFields, 0.0);
  const std::vector<double>& values = kZeros ? zeros : pool();
  OutputUnit unit(4, "bench.res", null_stream(), true);
  for (auto _ : state) talvore::recordio::write(unit, kVector, std::span<const double>(values.data(), kFields));
  unit.flush();
  state.counters["per_field"] = benchmark::Counter(
      kFields, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_D16_4_Field_Zero(benchmark::State& state) { d16_4_fields<true>(state); }
BENCHMARK(BM_D16_4_Field_Zero);

void BM_D16_4_Field_NonZero(benchmark::State& state) { d16_4_fields<false>(state); }
BENCHMARK(BM_D16_4_Field_NonZero);

// The constraint matrix of the model listing of a 168-interval study: 841
// columns of 1008 values under (5D16.4), one statement per column, each
// column holding a few +-1 and the last one the 168 durations (so about 97 %
// of the fields are zeros, as in the trace-0 report).
void BM_ModelListing168(benchmark::State& state) {
  static const Layout kVector{"(5D16.4)"};
  constexpr int kIntervals = 168, kVariables = 6 * kIntervals, kConstraints = 5 * kIntervals + 1;
  std::vector<double> amat(static_cast<std::size_t>(kVariables) * kConstraints, 0.0);
  auto at = [&](int i, int j) -> double& { return amat[static_cast<std::size_t>(j) * kVariables + i]; };
  for (int k = 0; k < kIntervals; ++k) {
    at(k, k) = at(kIntervals + k, k) = 1.0;                      // power balance
    for (int block = 1; block <= 4; ++block) {                   // generation limits and their slacks
      at((block - 1) / 2 * kIntervals + k, block * kIntervals + k) = block % 2 == 1 ? 1.0 : -1.0;
      at((block + 1) * kIntervals + k, block * kIntervals + k) = 1.0;
    }
    at(kIntervals + k, kConstraints - 1) = -1.0 / kIntervals;  // water volume
  }
  OutputUnit unit(4, "bench.res", null_stream(), true);
  for (auto _ : state) {
    for (int j = 0; j < kConstraints; ++j)
      talvore::recordio::write(unit, kVector, std::span<const double>(&at(0, j), kVariables));
  }
  unit.flush();
  state.counters["per_field"] = benchmark::Counter(
      static_cast<double>(amat.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelListing168)->Unit(benchmark::kMillisecond);

// One (8D10.4) record of the data file, as records 10 to 14 hold them; the
// file of 4096 records is read from its start again when it runs out.
void BM_Read8D10_4(benchmark::State& state) {
  static const Layout kRecord{"(8D10.4)"};
  constexpr int kRecords = 4096;
  std::FILE* f = std::tmpfile();
  if (f == nullptr) std::abort();
  for (int r = 0; r < kRecords; ++r) {
    std::fputs("      0.93      1.35   -1.77E2   1.56D-3      1.14     -0.60     1.E-6 1000000.0\r\n", f);
  }
  std::rewind(f);
  talvore::recordio::InputUnit unit(3, "bench.dad", f, true);
  double values[8];
  int left = kRecords;
  for (auto _ : state) {
    if (left == 0) {
      state.PauseTiming();
      std::rewind(f);
      left = kRecords;
      state.ResumeTiming();
    }
    talvore::recordio::read(unit, kRecord, std::span<double>(values));
    --left;
    benchmark::DoNotOptimize(values[7]);
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_Read8D10_4);

}  // namespace
