#pragma once
// The data file reader: records 2 to 16 of the data file, each echoed to the
// report right after its reading, with the derived values computed on the way.

#include <string>

#include "input/model_data.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::input {

/// Largest number of intervals: a week of hours.
constexpr int kMaxIntervals = 168;
/// Durations on record 2's first line; more intervals continue on the next lines.
constexpr int kDurationsOnFirstLine = 7;
/// Floor of durmax, hours.
constexpr double kMinDurmax = 0.001;

/// Reads record 1, the title, into `title` (80 characters).
void read_title(recordio::InputUnit& data, std::string& title);

/// Reads records 2 to 16 of `data` into `md` and echoes them to `report`.
/// The title (record 1) has been read by the caller. Sizes md's vectors from
/// the number of intervals; converts loads, limits and loss data to per unit.
/// Throws DataRejected for a number of intervals outside 1 to 168 (right after
/// it is read) and for a zero base power or discharge slope (after record 9
/// is echoed, naming the line of record 6 or 8); the record reader's IoError
/// passes through, its location naming the record being read.
void read_data(recordio::InputUnit& data, recordio::OutputUnit& report, ModelData& md);

}  // namespace talvore::input
