#pragma once
// The lines PQPIPD writes: entry listing, shifted vectors, banner, the
// per-pass summary (report and console) and the per-step detail. Each method
// writes only at the trace levels that ask for its lines.

#include "givens/trace_level.hpp"
#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::qp {

class QpTrace {
 public:
  /// `by_entries` lists the constraint matrix by its entries (a system
  /// study's, whose full columns would be n × m numbers).
  QpTrace(recordio::OutputUnit& report, recordio::OutputUnit& console, int iprint, bool by_entries = false)
      : report_(report), console_(console), iprint_(iprint), by_entries_(by_entries) {}

  /// Flags, bounds and constraint matrix as received (exactly level 2).
  void entry(const QpProblem& problem) const;
  /// Shifted b and c (level 2 on, when some variable is flagged).
  void shifted(const QpProblem& problem, int nflagged) const;
  /// The banner that opens the iteration (level 2 on).
  void banner() const;
  /// Whether the level writes the per-pass summary (level 1 on).
  bool writes_summary() const { return iprint_ >= trace::kSummary; }
  /// Feasibility block of pass k with the largest |t_i| and |u_j| (level 1 on).
  void feasibility(int k, double tmax, double umax) const;
  /// Iteration line of pass k, to the report and to the console (level 1 on).
  void iteration(int k, double mu, double index) const;
  /// The three directions (level 2 on).
  void directions(const double* dy, int m, const double* dx, const double* dz, int n) const;
  /// The two boundary ratios (level 2 on).
  void ratios(double alphap, double alphad) const;
  /// The updated shifted x, y and z of pass k (level 2 on).
  void updated(int k, const double* x, const double* y, const double* z, int m, int n) const;

 private:
  recordio::OutputUnit& report_;
  recordio::OutputUnit& console_;
  int iprint_;
  bool by_entries_;
};

}  // namespace talvore::qp
