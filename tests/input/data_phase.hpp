#pragma once
// Test helpers: the data phase of a run (title, records 2 to 16 with their
// echo, the model with its listing) run in-process on a data file or on a
// text, and a builder of data files in fixed 10-column fields.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "input/data_rejected.hpp"
#include "input/model_data.hpp"
#include "model/model.hpp"
#include "recordio/io_error.hpp"

namespace talvore::testing {

/// What the data phase left behind.
struct PhaseResult {
  std::string report;  ///< every byte written to the report (the title is not written)
  input::ModelData md;
  model::Model model;
  long last_line = 0;  ///< line number of the last data record read
  std::optional<recordio::IoError> io_error;
  std::optional<input::DataRejected> rejected;
};

/// Runs the data phase on the data file at `path`.
PhaseResult run_file(const std::string& path, bool build = true);
/// Runs the data phase on `text`, as a data file named teste.dad.
PhaseResult run_text(const std::string& text, bool build = true);

/// A data file held record by record: lines[r] holds the lines of record r
/// (1 to 16; records 10 to 14 take several lines). Fields are right-justified
/// in 10 columns.
struct DadFile {
  std::array<std::vector<std::string>, 17> lines;

  /// Record r as one line made of these fields.
  void set(int r, const std::vector<std::string>& fields);
  /// The file: every line ended by CR LF.
  std::string text() const;
};

/// The fields right-justified in 10 columns, eight to a line.
std::vector<std::string> field_lines(const std::vector<std::string>& fields);

/// Record 2 for these durations: nint and the first 7 on one line, the
/// others eight to a line.
std::vector<std::string> interval_lines(const std::vector<std::string>& durations);

/// A study with n intervals of 8 h (durations, loads and unit data like
/// caso1) whose starting vectors hold distinct values, so that a value read
/// into the wrong place shows:
///   xext(i) = 1 + i/100, xini(i) = 0.5 + i/100, xlowbd(i) = -(1 + i/100),
///   yini(i) = i/1000, zini(i) = 2 + i/100 (two or three decimals, as written).
DadFile make_study(int n);

}  // namespace talvore::testing
