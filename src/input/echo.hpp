#pragma once
// The echo of the data file in the report: one function per echo block,
// called by read_data right after the record (or records) it shows. Values
// are echoed as read, in the units of the file.

#include "input/model_data.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::input {

/// Number of intervals with the durations, then the loads (records 2 and 3).
void echo_intervals(recordio::OutputUnit& report, const ModelData& md);
/// Problem size: constraints, variables and the two dimension parameters (record 4).
void echo_sizes(recordio::OutputUnit& report, const ModelData& md);
/// Outer-loop limits (record 5).
void echo_outer_loop(recordio::OutputUnit& report, const ModelData& md);
/// Base power (record 6).
void echo_base_power(recordio::OutputUnit& report, const ModelData& md);
/// Thermal unit (record 7).
void echo_thermal_unit(recordio::OutputUnit& report, const ModelData& md);
/// Hydro unit (record 8).
void echo_hydro_unit(recordio::OutputUnit& report, const ModelData& md);
/// Loss formula (record 9).
void echo_losses(recordio::OutputUnit& report, const ModelData& md);
/// Outer-loop starting point (record 10).
void echo_xext(recordio::OutputUnit& report, const ModelData& md);
/// Starting shifted primal point of the QP solves (record 11).
void echo_xini(recordio::OutputUnit& report, const ModelData& md);
/// Lower bounds of the generation steps (record 12).
void echo_xlowbd(recordio::OutputUnit& report, const ModelData& md);
/// Heading of the starting duals, written before record 13 is read.
void echo_yini_heading(recordio::OutputUnit& report);
/// Starting duals (record 13).
void echo_yini(recordio::OutputUnit& report, const ModelData& md);
/// Heading of the starting dual slacks, written before record 14 is read.
void echo_zini_heading(recordio::OutputUnit& report);
/// Starting dual slacks (record 14).
void echo_zini(recordio::OutputUnit& report, const ModelData& md);
/// QP solver settings, epslnp after its default (record 15).
void echo_solver_settings(recordio::OutputUnit& report, const ModelData& md);
/// Trace level (record 16).
void echo_iprint(recordio::OutputUnit& report, const ModelData& md);

}  // namespace talvore::input
