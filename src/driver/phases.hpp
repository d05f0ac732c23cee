#pragma once
// The phases of a run after the files are open: the title and the banner,
// data input with its echo, the data check, the model, the outer loop and,
// on convergence, the results report.

#include <cstdio>
#include <string>
#include <vector>

#include "input/model_data.hpp"
#include "model/data_check.hpp"
#include "model/model.hpp"
#include "model/outer_loop.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::driver {

/// A study taken up to the end of its outer loop: the data as read and
/// converted, the data check's findings, the model, and what the loop left behind.
struct SolvedStudy {
  input::ModelData md;
  std::vector<model::Finding> warnings;  ///< the data check's findings, each printed as one warning
  model::Model model;
  model::OuterState state;
  sqp::OuterOutcome outcome = sqp::OuterOutcome::converged;
};

/// Reads the title record and writes the report's banner with it; returns the title.
std::string read_title(recordio::InputUnit& data, recordio::OutputUnit& report);

/// Data input with its echo, the data check, the model and the outer loop,
/// each writing its lines to `report` and `console`; the results report is
/// not written. The data check's findings go to `diagnostics` before the
/// solve, one "talvore: warning:" line each.
void solve_study(recordio::InputUnit& data, recordio::OutputUnit& report, recordio::OutputUnit& console,
                 const std::string& title, std::FILE* diagnostics, SolvedStudy& study);

/// A study that ended without a schedule after the data check warned: one
/// last "talvore: warning:" line says the warnings are its likely cause.
void blame_warnings(const SolvedStudy& study, const std::string& data_file, std::FILE* diagnostics);

/// Returns how the outer loop ended; the results report is written when it
/// converged, the warnings are blamed when it did not.
sqp::OuterOutcome run_phases(recordio::InputUnit& data, recordio::OutputUnit& report,
                               recordio::OutputUnit& console, const std::string& title, std::FILE* diagnostics);

/// The exit status of a run that ended with `outcome`: 0 with a schedule,
/// 2 when a QP stopped without converging, 3 at the outer iteration limit.
int exit_status(sqp::OuterOutcome outcome);

}  // namespace talvore::driver
