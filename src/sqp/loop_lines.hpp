#pragma once
// The lines of the outer loop in the report and on the console, each layout
// written here once for both models. Per outer iteration (a model's
// LoopSettings say which of them its report shows):
//
//   " Iteracao externa N"                      a system study's report
//   the QP's data: lower bounds, c, q, losses  written by the model as it builds the QP
//   the QP's own trace                         by its trace level
//   a converged QP: its banner (also on the console), its solution, duals and
//     dual slacks, its feasibility indices and the step norm; then either the
//     outer loop's convergence (also on the console), or the new point and,
//     past maxext, the limit's line
//   a QP that failed: its notice (on the console, the reason), its current
//     variables
//
// On the console the counts widen from 1000 on; the report keeps its fields.

#include <span>

#include "qp/qp_types.hpp"
#include "recordio/layout.hpp"
#include "recordio/output_unit.hpp"
#include "sqp/outer_model.hpp"
#include "sqp/outer_state.hpp"

namespace talvore::sqp {

/// Why a QP ends the run without a schedule.
enum class QpFailure {
  not_converged,  ///< it stopped at its iteration limit or on a convergence index that is not a number
  not_finite,     ///< it converged to values, or to results of the run, that are not finite numbers
};

/// A vector, five D16.4 fields to a line.
void write_vector(recordio::OutputUnit& report, std::span<const double> v);

// A QP's data as the loop's trace shows it, in this order: the lower bounds
// of its steps, the cost vectors c and q, the losses of every interval at
// the point.

/// The lower bounds under the model's `heading` (each model shows its own).
void write_bounds(recordio::OutputUnit& report, const recordio::Layout& heading, std::span<const double> bounds);
void write_costs(recordio::OutputUnit& report, std::span<const double> c, std::span<const double> q);
void write_losses(recordio::OutputUnit& report, std::span<const double> losses);

/// The loop's own lines, in the report's spelling and with the vectors its
/// settings show.
class LoopLines {
 public:
  explicit LoopLines(const LoopSettings& settings) : settings_(settings) {}

  void heading(recordio::OutputUnit& report, int kext) const;
  /// The banner of a converged QP, its vectors, its feasibility indices and the step norm.
  void qp_converged(const qp::QpIterate& it, const OuterState& state, double xnorm, recordio::OutputUnit& report,
                    recordio::OutputUnit& console) const;
  /// The notice of a QP that ends the run and its current vectors; the console line gives the reason.
  void qp_failed(const qp::QpIterate& it, QpFailure failure, const OuterState& state, recordio::OutputUnit& report,
                 recordio::OutputUnit& console) const;
  void outer_converged(int kext, recordio::OutputUnit& report, recordio::OutputUnit& console) const;
  void new_point(int kext, std::span<const double> point, recordio::OutputUnit& report) const;
  void limit_exceeded(int kext, recordio::OutputUnit& report) const;

 private:
  void vectors(const recordio::Layout& primal, const recordio::Layout& dual, const recordio::Layout& slacks,
               const OuterState& state, recordio::OutputUnit& report) const;

  LoopSettings settings_;
};

}  // namespace talvore::sqp
