/*
 * Turns a data file into the text of a study file. read_data_file runs talvore's own reader on it,
 * and from_data_file builds the study. study_file_of then converts or refuses the title, renders
 * the text under fixed notes and reads that text back, and write_study_file hands it to
 * write_output. Each failure on that path becomes a StudyRefused whose message says nothing was
 * written, so write_output is reached only with a text that has read back as the same study.
 */
#include "studywriter/toml_study.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "input/data_rejected.hpp"
#include "input/model_data.hpp"
#include "input/read_data.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/io_error.hpp"
#include "recordio/open_file.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/printable.hpp"
#include "recordio/units.hpp"
#include "studywriter/from_data_file.hpp"
#include "study/read_study.hpp"
#include "study/write_study.hpp"

namespace talvore::studywriter {
namespace {

// The data file read as talvore reads it, its echo thrown away.
input::ModelData read_data_file(const std::string& name) {
  recordio::FileIdentity identity;
  std::FILE* stream = nullptr;
  try {
    stream = recordio::open_regular_file(name, identity);
  } catch (const recordio::NotRegularFile& e) {
    throw StudyRefused(recordio::not_a_regular_file("the data file", name, e.mode) +
                       ": it was not read and nothing was written; copy it into a regular file and run again");
  }
  if (stream == nullptr) throw StudyRefused("cannot read " + name + ": " + std::strerror(errno));
  recordio::InputUnit data(recordio::unit::data_file, name, stream, true);
  recordio::OutputUnit echo = recordio::OutputUnit::discarding(recordio::unit::report);
  input::ModelData md;
  md.title.assign(input::kTitleLength, ' ');
  try {
    input::read_title(data, md.title);
    input::read_data(data, echo, md);
  } catch (const recordio::IoError& e) {
    std::string where(e.where);
    where.erase(0, where.find_first_not_of(' '));
    throw StudyRefused("the data file " + name + " cannot be read: " + e.message() +
                       (where.empty() ? "" : ", " + where) + "; nothing was written");
  } catch (const input::DataRejected& e) {
    std::string where(e.where);
    where.erase(0, where.find_first_not_of(' '));
    throw StudyRefused("the data file " + name + " cannot be read: " + e.message +
                       (where.empty() ? "" : ", " + where) + "; nothing was written");
  }
  return md;
}

// The bytes of a Latin-1 text (the data files' character set: their own
// texts write ç as the single byte 0xE7) in UTF-8.
std::string latin1_as_utf8(std::string_view text) {
  std::string utf8;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // Each byte from 0x80 to 0xFF is the code point of the same value, which takes two UTF-8
      // bytes: 0xE7 gives 0xC0 | (0xE7 >> 6) = 0xC3, then 0x80 | (0xE7 & 0x3F) = 0xA7.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

// A name as a comment may hold it: on one line, every byte printable.
std::string comment_name(const std::string& name) {
  // A name is kept as it stands only when it is valid UTF-8 without a control byte; otherwise its
  // printable form is used, so a newline in a file name cannot break the comment line.
  return study::valid_utf8(name) && !recordio::holds_control_byte(name) ? name : recordio::printable(name);
}

study::StudyFileNotes notes_for(const std::filesystem::path& data_file) {
  // Only the file name, not its folder, goes into the notes.
  const std::string name = comment_name(data_file.filename().string());
  return {{"The system study of the data file " + name + ", written by talvore-study --toml.",
           "Units: MW, h, $, and Hm3 for volumes (Hm3/h for discharges), the data file's.",
           "termica is its thermal unit (record 7: cost = [c0, c1, qqq/2]), hidraulica its hydro",
           "unit with the volume vtot to turn over the horizon (record 8: discharge = [a0, a1, 0]);",
           "the losses of record 9 in MW: B = diag(gamma_t/2, gamma_h/2), B0 = [zeta_t, zeta_h],",
           "B00 = zeta_0. [solver] carries iprint (as trace), maxext, maxit, rho and sigma; the",
           "other settings (epsext, epsln, mu0, epslngiv, epslnp) belong to the data file's own",
           "per-unit programme, and its starting points (records 10 to 14) and dimension",
           "parameters (record 4) to its layout: the program chooses them for a study file."},
          "Hm3"};
}

}  // namespace

WrittenStudy study_file_of(const std::filesystem::path& data_file, const std::filesystem::path& output,
                           std::string& text) {
  const std::string name = data_file.string();
  study::SystemStudy s = studywriter::from_data_file(read_data_file(name), name);
  WrittenStudy written;
  written.intervals = s.intervals();
  // A title that is not UTF-8 is converted rather than refused, since any byte sequence reads as
  // Latin-1; the warning tells the engineer it happened.
  if (!study::valid_utf8(s.title)) {
    s.title = latin1_as_utf8(s.title);
    written.warnings.push_back("the title of " + name + " is not UTF-8: its bytes from 0x80 on were read as Latin-1");
  }
  // This check follows the conversion, which leaves bytes below 0x80 as they were, so a tab
  // refuses the study whether or not the title was converted.
  if (recordio::holds_control_byte(s.title))
    throw StudyRefused("the title of " + name +
                       " holds a control character (such as a tab), which a study file's title cannot: edit record 1 "
                       "and run again; nothing was written");
  try {
    text = study::study_file_text(s, notes_for(data_file));
  } catch (const study::UnwritableStudy& e) {
    throw StudyRefused("the study of " + name + " cannot be written: " + e.message + "; nothing was written");
  }
  // What is written must read back as the same study.
  try {
    // The text is parsed under the output's name and compared with s; a mismatch and a parse error
    // both stop here, before write_output is called.
    if (!study::identical(study::read_study_text(text, output.string()), s))
      throw StudyRefused("the study file of " + name + " would not read back as the same study; nothing was written");
  } catch (const study::StudyError& e) {
    throw StudyRefused("the study file of " + name + " would not read back: " + e.message() +
                       "; nothing was written");
  }
  return written;
}

WrittenStudy write_study_file(const std::filesystem::path& data_file, const std::filesystem::path& output,
                              bool force) {
  std::string text;
  // The text is made and checked before write_output looks at the output path, so an existing
  // output is reported only after the data file has been read.
  const WrittenStudy written = study_file_of(data_file, output, text);
  write_output(output, text, force);
  return written;
}

}  // namespace talvore::studywriter
