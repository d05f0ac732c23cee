#pragma once
// The kinds of file talvore-export writes, in one table: each kind's
// extension, the writer of its bytes, and the marker its files begin with.
// The marker is how the export knows a file of that name as one of its own
// earlier exports, the only file it replaces without --force; a new kind is
// one more line of the table (export_kinds.cpp). A kind's files of a system
// study (NAME.toml) begin with the same marker as those of a data file.

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>

#include "export/command_line.hpp"
#include "export/study_results.hpp"
#include "export/system_export.hpp"

namespace talvore::exports {

struct ExportKind {
  std::string_view extension;  ///< ".csv", ...
  std::string_view marker;     ///< the first bytes of every file of this kind
  std::string_view words;      ///< what a file of this kind is, for messages: "CSV schedule", ...
  std::string (*text)(const StudyResults&, const Options&);                 ///< of a data file's study
  std::string (*system_text)(const SystemExport&, const Options&);         ///< of a study file's system
  bool Options::*wanted;       ///< the option that asks for it
  bool needs_schedule;         ///< only for a run that converged
  std::string_view other_marker = {};  ///< the first bytes of the kind's other form, if it has one (--decimal-comma)

  /// Whether a file that begins with `start` (at least the longer marker's length, when the file has as many bytes) is of this kind.
  bool begins(std::string_view start) const {
    return start.starts_with(marker) || (!other_marker.empty() && start.starts_with(other_marker));
  }
};

/// Every kind, in the order the files are written.
std::span<const ExportKind> export_kinds();

/// What a name holds where an export is to be written.
enum class Existing {
  nothing,         ///< no file of that name
  earlier_export,  ///< a regular file that begins with the kind's marker
  other_file,      ///< a regular file that does not: not the export's to replace
  not_regular,     ///< a FIFO, a device or a socket: never opened, never replaced
  folder,          ///< a folder: the write fails and says so
};

/// Looks at `path` for `kind` without waiting (a FIFO is never opened) and
/// reads at most the marker's length. `mode` gets what the name leads to.
Existing existing_file(const std::string& path, const ExportKind& kind, mode_t& mode);

}  // namespace talvore::exports
