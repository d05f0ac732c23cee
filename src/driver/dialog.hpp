#pragma once
// The console dialog that finds the data file.

#include <optional>
#include <string>

#include "recordio/input_unit.hpp"
#include "recordio/output_unit.hpp"
#include "solve/study_kind.hpp"

namespace talvore::driver {

struct FileNames {
  std::string data;    ///< the data file, base name with .dad; or the study file as named
  std::string report;  ///< the report file, base name with .res
  solve::StudyKind kind = solve::StudyKind::data_file;  ///< a study file only when named as one on the command line
};

/// The two names for a line typed at the prompt.
///
/// A base name (the text up to the first blank) of up to 10 characters goes
/// through the 14-character name fields: the extension overwrites the
/// positions from the first blank on, and characters typed beyond the
/// overwritten ones stay. A longer base name simply gets the extension.
FileNames file_names_for(const std::string& typed);

/// Asks for the base name until its data file exists; nothing when the user
/// declines another try. A typed name that cannot name a file safely
/// (typed_name.hpp) is refused at once: recordio::Refusal.
std::optional<FileNames> ask_for_data_file(recordio::OutputUnit& console, recordio::InputUnit& keyboard);

}  // namespace talvore::driver
