// Writes COUNT real fields to /dev/null through the formatter, for
// callgrind's instruction count: the difference between two counts, divided
// by the difference of COUNT, is the cost of one field with its share of the
// line ends, without the process start-up (bench/run.sh --micro).
//
//   field_instructions zero|nonzero|row COUNT
//     zero     COUNT zeros under (5D16.4), one statement per 1000 values
//     nonzero  COUNT values of every magnitude under (5D16.4), likewise
//     row      COUNT values of a factor row (11D12.4), handed over one at a
//              time, 30 per statement, 9 of every 10 of them zero
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "recordio/layout.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/write_statement.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: field_instructions zero|nonzero|row COUNT\n");
    return 1;
  }
  const char* kind = argv[1];
  const long count = std::atol(argv[2]);
  std::vector<double> values(1000);
  std::mt19937_64 gen(5);
  std::uniform_real_distribution<double> exponent(-12.0, 6.0);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = (i % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, exponent(gen));
    if (std::strcmp(kind, "nonzero") == 0) values[i] = v;
    if (std::strcmp(kind, "row") == 0) values[i] = i % 10 == 0 ? v : 0.0;
  }
  std::FILE* sink = std::fopen("/dev/null", "wb");
  if (sink == nullptr) return 2;
  talvore::recordio::OutputUnit unit(4, "bench.res", sink, true);
  static const talvore::recordio::Layout kVector{"(5D16.4)"};
  static const talvore::recordio::Layout kFactorRow{"(11D12.4)"};
  if (std::strcmp(kind, "row") == 0) {
    for (long done = 0; done < count; done += 30) {
      talvore::recordio::WriteStatement row(unit, kFactorRow);
      for (int l = 0; l < 30; ++l) row << values[static_cast<std::size_t>((done + l) % 1000)];
      row.end();
    }
  } else {
    for (long done = 0; done < count; done += 1000) talvore::recordio::write(unit, kVector, std::span<const double>(values));
  }
  unit.flush();
  return 0;
}
