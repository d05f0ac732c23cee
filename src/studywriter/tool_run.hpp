#pragma once
// talvore-study after its command line: the data file (or with --toml the
// study file) written, or the reason why not, with the exit status of each
// way it can end.

#include <cstdio>
#include <filesystem>

namespace talvore::studywriter {

/// The exit statuses of talvore-study besides 0 (the file is written) and
/// those of recordio: 38 (a write refused), 41 (memory ran out), 128 + the
/// signal (interrupted).
constexpr int kRefusedStatus = 1;  ///< the study or a file refused: nothing written
constexpr int kUsageStatus = 2;    ///< a command line that cannot run

/// What talvore-study writes.
enum class Writes {
  data_file,   ///< NAME.dad from a description (write_study)
  study_file,  ///< NAME.toml from a data file, --toml (write_study_file)
};

/// Writes `output` from the file at `input` (a description, or with
/// Writes::study_file a data file), says so on `out` or why not on `err`
/// ("talvore-study: ..."), every name and every quoted line with its control
/// bytes escaped. Returns the exit status. The old file of that name is left
/// as it was on every path but success.
int run_study_writer(const std::filesystem::path& input, const std::filesystem::path& output, bool force,
                     std::FILE* out, std::FILE* err, Writes writes = Writes::data_file);

}  // namespace talvore::studywriter
