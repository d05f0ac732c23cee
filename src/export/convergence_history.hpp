#pragma once
// The record of a run's outer iterations as every page shows it, whatever the
// study (a data file's or a system's): the iterations kept, the middle of a
// long run summed up, and the tolerance the steps were judged by.

#include <string>
#include <vector>

#include "export/study_results.hpp"
#include "export/system_export.hpp"
#include "sqp/outer_state.hpp"

namespace talvore::exports {

/// A view of the record; it holds references into the study's results.
struct ConvergenceHistory {
  const std::vector<sqp::OuterIteration>& history;  ///< all, or the first and the last hundred of a long run
  const sqp::LeftOutIterations& left_out;           ///< the middle of a long run, summed up
  double epsext;                                      ///< the outer loop's step tolerance, per unit
};

ConvergenceHistory convergence_history(const StudyResults& results);
ConvergenceHistory convergence_history(const SystemExport& results);

/// "Outer iterations 101 to 180 (80 iterations, ...) are left out of the chart and the table."
std::string left_out_words(const ConvergenceHistory& h);

/// The table of the outer iterations (id "iterations"), a row for the left-out middle.
std::string convergence_table(const ConvergenceHistory& h);

}  // namespace talvore::exports
