#pragma once
// The report of a system study (NAME.res), in the data file report's style
// and language: every line written by the record formatter from a layout in
// its notation, CR LF line ends. docs/report.md ("System studies") gives
// every layout and what fills it.
//
//   banner with the title
//   the data echoed: horizon and loads, thermal units, hydro plants with
//     their water targets or reservoirs and links, losses, settings, the
//     per-unit bases and the size of the programme
//   one block per outer iteration (outer_loop.hpp)
//   on convergence: the results banner, the schedule per interval (totals,
//     losses, price), the thermal outputs, each hydro plant's output,
//     discharge, spill, end volume and water value, and the totals

#include "recordio/output_unit.hpp"
#include "system/model.hpp"
#include "system/outer_loop.hpp"
#include "system/recipe.hpp"
#include "system/results.hpp"

namespace talvore::system {

/// The banner, the data as read and the settings in use; from trace level 2
/// the outer loop's starting point too.
void write_study_echo(const SystemModel& model, const SystemSettings& settings, const std::vector<double>& xext,
                      recordio::OutputUnit& report);

/// The results of a converged study; from trace level 2 the converged point
/// and duals (per unit) before them.
void write_system_results(const SystemModel& model, const SystemSettings& settings, const SystemState& state,
                          const SystemResults& results, recordio::OutputUnit& report);

/// `text` cut to at most `bytes` bytes without splitting a UTF-8 character.
std::string cut_to(const std::string& text, std::size_t bytes);

}  // namespace talvore::system
