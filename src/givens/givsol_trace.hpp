#pragma once
// The report lines of givsol, each block under the trace level that asks for it.

#include "givens/givsol.hpp"

namespace talvore::givens::trace_lines {

/// On entry: the size header (level 2 on), then the observation matrix,
/// the tolerance and the weights (level 3 exactly).
void entry(recordio::OutputUnit& report, int iprint, const GivensProblem& problem, double epslgiv);

/// After rotating measurement j (level 3 on): the factor rows 1..mn of ut1
/// and the cumulative sum of squared residuals. `row` holds mn values of scratch.
void rotation(recordio::OutputUnit& report, int iprint, int j, const GivensFactor& f, int mn, double wssr,
              double* row);

/// After the factorisation (level 3 exactly): U, its row weights, the
/// weighted sum of squared residuals and T1 (rows 1..m, columns 1..n).
/// `row` holds m+n values of scratch.
void factor(recordio::OutputUnit& report, int iprint, const GivensFactor& f, const double* d, double wssr,
            double* row);

}  // namespace talvore::givens::trace_lines
