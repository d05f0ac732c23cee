#pragma once
// One study from its name to its files: the data file read and solved
// silently, the exports written, one summary line on standard output.

#include <cstdio>
#include <string>

#include "export/command_line.hpp"

namespace talvore::exports {

/// Where a study's files are.
struct StudyPaths {
  std::string name;    ///< the base name: the typed name less a trailing ".dad"
  std::string data;    ///< name + ".dad"
  std::string output;  ///< the exports' path less their extension: the name, or the output folder + its last part
};

StudyPaths study_paths(const std::string& typed, const std::string& output_folder);

/// Solves the study and writes the files the options ask for; a run that did
/// not converge gets no CSV. Bad data prints talvore's diagnostic to
/// `diagnostics` and writes nothing. Returns the exit status talvore gives
/// for the study (0, 2, 3, or the data error's), or 38 when a file could not
/// be written.
int export_study(const std::string& typed, const Options& options, std::FILE* summary, std::FILE* diagnostics);

}  // namespace talvore::exports
