#pragma once
// A system study (NAME.toml) named on the command line: read and checked
// whole before anything is written, then solved and reported in NAME.res.

#include <cstdio>

#include "driver/run.hpp"

namespace talvore::driver {

/// The two files of a study file named on the command line: the study as
/// named, and its report beside it, the name with .res for .toml.
FileNames system_file_names(const std::string& argument);

/// Reads the study (study::StudyError, nothing written, when it cannot be),
/// prints the data check's findings on `diagnostics`, opens the report and
/// writes it: the echo, the outer iterations and, when they converge, the
/// results. Returns the exit status of the orderly stops: 0 converged, 2 a
/// QP stopped without converging, 3 the outer iteration limit. Input and
/// output failures, refused files and interruptions are thrown, as for a
/// data file.
int run_system_study(Units& units, const FileNames& names, std::FILE* diagnostics);

}  // namespace talvore::driver
