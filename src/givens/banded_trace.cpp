// The trace of the banded solve: bounded by the size of the problem (no
// factor is listed entry by entry), and what tells whether the step can be
// trusted: the factor's size, how it was found, the measurements in it and
// skipped, its work and the pivots the elimination lost, the
// spread of the row weights, and the corrections of the semi-normal
// solution, each as its largest entry over the step's: a good step's first
// is small and kept alone; a second is taken when the first is not small,
// and both are kept when the second is at most half the first.
#include <algorithm>
#include <limits>
#include <span>

#include "givens/banded_factor.hpp"
#include "givens/trace_level.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::givens {
namespace {

using recordio::Layout;
using recordio::write;

// The layouts, parsed on first use: a data file's run never parses them.
struct BandedLayouts {
  const Layout kHeader{
      "(/,/,' Number of measurements  = ',I6,/,' Number of states =',I6,/,' Entries of the banded factor U =',I9,/,' Band of U =',I6,/,/)"};
  const Layout kVector{"(5D16.4)"};
  const Layout kWeightsTitle{"(/,/,' Measurement weights',/,/)"};
  const Layout kSummary{
      "(/,' Factor by ',A,': measurements = ',I7,'   skipped = ',I7,'   operations = ',I12,'   pivots lost = ',I6,/,' Weights for the rows of U: smallest = ',D12.5,'   largest = ',D12.5,'   zero = ',I6,/,' Corrections over the step: first = ',D12.5,'   second = ',D12.5,'   kept = ',I1,' of ',I1,/)"};
  const Layout kDTitle{"(/,/,' *****  Weights for the rows of U  *****',/,/)"};
};

const BandedLayouts& layouts() {
  static const BandedLayouts layouts;
  return layouts;
}

}  // namespace

void factorise_traced(BandedFactor& f, const BandedProblem& p, double epslgiv, Factorisation how, int iprint,
                      recordio::OutputUnit& report) {
  const auto& L = layouts();
  const BandedStructure& s = *f.structure;
  if (iprint >= trace::kDetail) write(report, L.kHeader, p.n, p.m, s.entries(), s.band());
  if (iprint == trace::kFull) {
    write(report, L.kWeightsTitle);
    write(report, L.kVector, std::span<const double>(p.w, static_cast<std::size_t>(p.n)));
  }
  factorise(f, p, epslgiv, how);
}

void write_solve_summary(const BandedFactor& f, int iprint, recordio::OutputUnit& report) {
  if (iprint < trace::kFull) return;
  const auto& L = layouts();
  const BandedSolveSummary& m = f.summary;
  const char* how = m.factorisation == Factorisation::elimination ? "elimination" : "rotations";
  const int operations = static_cast<int>(std::min<long>(m.operations, std::numeric_limits<int>::max()));
  write(report, L.kSummary, how, m.measurements, m.skipped, operations, m.lost_pivots, m.smallest_weight,
        m.largest_weight, m.empty_rows, m.first_correction, m.second_correction, m.corrections_kept, m.corrections);
  if (iprint == trace::kFull) {
    write(report, L.kDTitle);
    write(report, L.kVector, std::span<const double>(f.d));
  }
}

}  // namespace talvore::givens
