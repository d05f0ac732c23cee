/*
 * Writes givsol's report blocks, each function returning at once unless iprint reaches the level
 * its block needs. entry prints the size header and, at kFull, H row by row, the tolerance and the
 * weights; rotation prints the whole factor after each measurement; factor prints U, its row
 * weights, the weighted sum and T1. Factor rows are expanded by expand_row into the caller's
 * scratch row before printing, so every block reads the factor as dense rows.
 */
#include "givens/givsol_trace.hpp"

#include <span>

#include "givens/trace_level.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::givens::trace_lines {
namespace {

using recordio::Layout;
using recordio::WriteStatement;

// Layouts are parsed once, when the program starts.
const Layout kHeader{"(/,/,' Number of measurements  = ',I3,/,' Number of states =',I3,/,' Row parameter for dimensioning H = ',I3,/,' Dimensioning parameter for U =',I3,/,/)"};
// 1000 measurements or more (from 167 intervals): the count takes the blank before its field.
const Layout kWideHeader{"(/,/,' Number of measurements  =',I4,/,' Number of states =',I3,/,' Row parameter for dimensioning H = ',I3,/,' Dimensioning parameter for U =',I3,/,/)"};
const Layout kVector{"(5D16.4)"};
const Layout kWeightsTitle{"(/,/,' Measurement weights',/,/)"};
const Layout kRotationTitle{"(1X,'Rotation of row ',I3,/,1X,20('='),/,/)"};
const Layout kWideRotationTitle{"(1X,'Rotation of row',I4,/,1X,20('='),/,/)"};  // row 1000 on
const Layout kFactorTitle{"(1X,'Matriz U after rotations',/)"};
const Layout kFactorRow{"(11D12.4)"};
const Layout kCumulative{"(/,/,' Cumulative Sum of Squared Residuals = ',D11.4,/)"};
const Layout kUTitle{"(/,/,' *****  Unit Upper Triangular Matrix  *****',/,/)"};
const Layout kDTitle{"(/,/,' *****  Weights for the rows of U  *****',/,/)"};
const Layout kWeighted{"(/,/,' *** Weighted Sum of Squared Residuals = ',D11.4,' ***')"};
const Layout kT1Title{"(/,/,' *****  Matriz T1  *****',/,/)"};

// values[0..count) as one statement under `layout`.
void write_values(recordio::OutputUnit& report, const Layout& layout, const double* values, int count) {
  // All count values go into one statement, instead of one statement per value.
  WriteStatement row(report, layout);
  for (int l = 0; l < count; ++l) row << values[l];
  row.end();
}

}  // namespace

void entry(recordio::OutputUnit& report, int iprint, const GivensProblem& p, double epslgiv) {
  if (iprint < trace::kDetail) return;
  // Counts above 999 take the layout with an I4 field: n = 1200 prints under kWideHeader, n = 999
  // still under kHeader.
  recordio::write(report, p.n <= 999 ? kHeader : kWideHeader, p.n, p.m, p.ld, p.ldU);
  if (iprint != trace::kFull) return;
  recordio::write_free(report, "Observation Matrix");
  for (int i = 1; i <= p.n; ++i) {
    WriteStatement row(report, kVector);  // row i in full: +0 where the pattern lists no entry
    // The walk calls back once per column 1..m with place −1 off the pattern, and value(−1) is +0,
    // so every row prints exactly m values.
    p.H.pattern->each_place_in_row(i, [&](int, int place) { row << p.H.value(place); });
    row.end();
  }
  recordio::write_free(report, "epslgiv em givsol =");
  recordio::write(report, kVector, epslgiv);
  recordio::write(report, kWeightsTitle);
  recordio::write(report, kVector, std::span<const double>(p.w, static_cast<std::size_t>(p.n)));
}

void rotation(recordio::OutputUnit& report, int iprint, int j, const GivensFactor& f, int mn, double wssr,
              double* row) {
  // Prints from kFull up, unlike the matrices of entry and factor, which print only at exactly
  // kFull.
  if (iprint < trace::kFull) return;
  recordio::write(report, j <= 999 ? kRotationTitle : kWideRotationTitle, j);
  recordio::write(report, kFactorTitle);
  for (int k = 1; k <= mn; ++k) {
    // expand_row writes row k of ut1 as mn dense values, so row must hold at least mn of them.
    expand_row(f, k, row);
    write_values(report, kFactorRow, row, mn);
  }
  recordio::write(report, kCumulative, wssr);
}

void factor(recordio::OutputUnit& report, int iprint, const GivensFactor& f, const double* d, double wssr,
            double* row) {
  if (iprint != trace::kFull) return;
  const int m = f.structure->states();
  const int n = f.structure->measurements();
  recordio::write(report, kUTitle);
  for (int i = 1; i <= m; ++i) {
    expand_row(f, i, row);
    write_values(report, kVector, row, m);
  }
  recordio::write(report, kDTitle);
  recordio::write(report, kVector, std::span<const double>(d, static_cast<std::size_t>(m)));
  recordio::write(report, kWeighted, wssr);
  recordio::write(report, kT1Title);
  for (int i = 1; i <= m; ++i) {
    expand_row(f, i, row);
    // row + m skips U's columns: columns m+1..m+n of expanded row i are T1's row i, n values.
    write_values(report, kVector, row + m, n);
  }
}

}  // namespace talvore::givens::trace_lines
