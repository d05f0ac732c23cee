/*
 * Writes PQPIPD's trace through QpTrace, whose methods each test the trace level held in iprint_
 * first and return at once when their lines are not asked for. Everything goes to the report unit;
 * only the iteration line also goes to the console. Arrays are written as spans of their first m
 * or n entries through fixed layouts.
 */
#include "qp/qp_trace.hpp"

#include <cstddef>
#include <span>

#include "givens/trace_level.hpp"
#include "recordio/layout.hpp"
#include "recordio/widening_count.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::qp {
namespace {

using recordio::Layout;
using recordio::write;

// Layouts are parsed once, when the program starts.
const Layout kFlags{"(16I5)"};
const Layout kVector{"(5D16.4)"};
const Layout kMatrixTitle{"(/,/,' Constraint matrix at the beginning of PQPIPD',/,/)"};
// A constraint by its entries: the variable's number and its coefficient, four to a line.
const Layout kEntries{"(4(I5,D15.4))"};
const Layout kShiftedB{"(/,/,' Vector b modified for lower bounds',/,/)"};
const Layout kShiftedC{"(/,/,' Vector c modified for lower bounds',/,/)"};
const Layout kBanner{"(/,/,80('-'),/,/,28X,'Iterative Process Begins',/,/)"};
const Layout kFeasibility{"(/,/,' Feasibility indices at iteration ',I3,/,/,' Norm of t = ',D12.5,5X,' Norm of u = ',D12.5,/,/)"};
const Layout kIteration{"(/,/,'Iteration  ',I3,': mu = ',D12.5,'  -  Convergence index = ',D12.5,/)"};
const Layout kDualDirection{"(/,/,' Direction for dual variables',/,/)"};
const Layout kPrimalDirection{"(/,/,' Direction for primal variables',/,/)"};
const Layout kSlackDirection{"(/,/,' Direction for dual slacks',/,/)"};
const Layout kAlphap{"(/,/,' Alphap = ',D12.5,/)"};
const Layout kAlphad{"(/,/,' Alphad = ',D12.5,/)"};
const Layout kUpdatedPrimal{"(/,/,' Updated primal variables - Iteration ',I3,/,/)"};
const Layout kUpdatedDual{"(/,/,' Updated dual variables ',/,/)"};
const Layout kUpdatedSlacks{"(/,/,' Updated dual slacks ',/,/)"};

// Views the first count entries without copying them, so the write statement knows how many values
// the layout must take.
std::span<const double> first(const double* values, int count) {
  return {values, static_cast<std::size_t>(count)};
}

}  // namespace

void QpTrace::entry(const QpProblem& p) const {
  // The test is for equality, not "at least": at the full level 3 this listing is not written.
  if (iprint_ != trace::kDetail) return;
  recordio::write_free(report_, " xstatus:");
  write(report_, kFlags, std::span<const int>(p.xstatus, static_cast<std::size_t>(p.nvar())));
  recordio::write_free(report_, " xlowbd:");
  write(report_, kVector, first(p.xlowbd, p.nvar()));
  write(report_, kMatrixTitle);
  // One write statement per constraint, so each constraint starts on a new line whatever its
  // number of entries.
  if (by_entries_) {
    for (int i = 1; i <= p.ncons(); ++i) {
      recordio::WriteStatement column(report_, kEntries);
      const std::span<const int> variables = p.amat.column_rows(i);
      const double* values = p.amat.column_values(i);
      // Each entry goes out as the variable's number and then its coefficient, the pair that
      // kEntries repeats four times a line.
      for (std::size_t e = 0; e < variables.size(); ++e) column << variables[e] << values[e];
      column.end();
    }
    return;
  }
  // Each constraint's column in full: +0 where the pattern lists no entry.
  for (int i = 1; i <= p.ncons(); ++i) {
    recordio::WriteStatement column(report_, kVector);
    p.amat.pattern->each_place_in_column(i, [&](int, int place) { column << p.amat.value(place); });
    column.end();
  }
}

void QpTrace::shifted(const QpProblem& p, int nflagged) const {
  // With no flagged variable, b and c were not shifted, so there is nothing new to show.
  if (iprint_ < trace::kDetail || nflagged == 0) return;
  write(report_, kShiftedB);
  write(report_, kVector, first(p.b, p.ncons()));
  write(report_, kShiftedC);
  write(report_, kVector, first(p.c, p.nvar()));
}

void QpTrace::banner() const {
  if (iprint_ < trace::kDetail) return;
  write(report_, kBanner);
}

void QpTrace::feasibility(int k, double tmax, double umax) const {
  if (iprint_ < trace::kSummary) return;
  write(report_, kFeasibility, k, tmax, umax);
}

void QpTrace::iteration(int k, double mu, double index) const {
  // On the console the count widens from 1000 on; the report keeps its field.
  static const recordio::WideningCount kIterationWide{kIteration};
  if (iprint_ < trace::kSummary) return;
  write(report_, kIteration, k, mu, index);
  // The console gets the layout widened for k, so a count of 1000 or more still fits; the report
  // keeps the three-digit field.
  write(console_, kIterationWide.for_count(k), k, mu, index);
}

void QpTrace::directions(const double* dy, int m, const double* dx, const double* dz, int n) const {
  if (iprint_ < trace::kDetail) return;
  write(report_, kDualDirection);
  write(report_, kVector, first(dy, m));
  write(report_, kPrimalDirection);
  write(report_, kVector, first(dx, n));
  write(report_, kSlackDirection);
  write(report_, kVector, first(dz, n));
}

void QpTrace::ratios(double alphap, double alphad) const {
  if (iprint_ < trace::kDetail) return;
  write(report_, kAlphap, alphap);
  write(report_, kAlphad, alphad);
}

// y has m entries, while x and z have n.
void QpTrace::updated(int k, const double* x, const double* y, const double* z, int m, int n) const {
  if (iprint_ < trace::kDetail) return;
  write(report_, kUpdatedPrimal, k);
  write(report_, kVector, first(x, n));
  write(report_, kUpdatedDual);
  write(report_, kVector, first(y, m));
  write(report_, kUpdatedSlacks);
  write(report_, kVector, first(z, n));
}

}  // namespace talvore::qp
