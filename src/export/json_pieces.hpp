#pragma once
// The parts of a run record that a data file's and a study file's records
// share: the outer iterations and the middle of a long run left out of them.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sqp/outer_state.hpp"

namespace talvore::exports {

using Json = nlohmann::ordered_json;

/// What every run record begins with, whichever kind of study it is of.
struct RecordHead {
  const std::string& name;       ///< the study's base name, as given
  const std::string& data_file;  ///< the file read
  const std::string& title;      ///< bytes as read
  int intervals;
  sqp::OuterOutcome outcome;
  int outer_iterations;
  double epsext;
  const std::vector<sqp::OuterIteration>& history;
  const sqp::LeftOutIterations& left_out;
};

/// The record's first fields, from "generator" (first, so that the export
/// knows its own files: export_kinds.cpp) to "iterations_left_out".
Json record_head(const RecordHead& head);

/// One object per outer iteration: its number, QP iterations, whether the QP converged, the step norm.
Json iterations_json(const std::vector<sqp::OuterIteration>& history);

/// The middle of a long run, which the record sums up instead of listing; null when nothing was left out.
Json left_out_json(const sqp::LeftOutIterations& out);

}  // namespace talvore::exports
