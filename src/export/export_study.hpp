#pragma once
// One study from its name to its files: the data file or study file read
// and solved silently, the exports written, one summary line on standard
// output.

#include <cstdio>
#include <map>
#include <string>

#include "export/command_line.hpp"
#include "solve/study_kind.hpp"

namespace talvore::exports {

/// Where a study's files are.
struct StudyPaths {
  solve::StudyKind kind = solve::StudyKind::data_file;
  std::string name;    ///< the base name: the typed name less a trailing ".dad" or ".toml"
  std::string data;    ///< name + ".dad", or a study file (NAME.toml) as named
  std::string output;  ///< the exports' path less their extension: the name, or the output folder + its last part
};

StudyPaths study_paths(const std::string& typed, const std::string& output_folder);

/// The studies of one run that wrote files: where their files are (the
/// output path, its folder resolved) and the study's name.
using ExportedNames = std::map<std::string, std::string>;

/// Solves the study and writes the files the options ask for; a run that did
/// not converge gets no CSV. Bad data prints talvore's diagnostic to
/// `diagnostics` and writes nothing. A file of an export's name that is not
/// an earlier export of its kind is left as it was (unless options.force),
/// and so is every file when the study's files are those of a study in
/// `exported` (the study is then not solved). Returns the exit status talvore
/// gives for the study (0, 2, 3, or the data error's), at least 1 when a file
/// was refused, 38 when a write failed, 128 + the signal when interrupted.
int export_study(const std::string& typed, const Options& options, std::FILE* summary, std::FILE* diagnostics,
                 ExportedNames& exported);

}  // namespace talvore::exports
