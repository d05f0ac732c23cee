// Fuzz target: arbitrary bytes as a talvore-study description, through the
// whole of the tool but the writing of the file: the reading of the
// description (and of a loads file it names, from a folder that holds one),
// the checks, the recipe and the data file's text.
//
// Promises checked: the description is either refused with a one-line
// message, or gives a data file that the program's own reader reads without
// a word, with the description's title, intervals, durations, loads and unit
// data exactly as described, the file ending where the reading ends.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "harness.hpp"
#include "input/data_rejected.hpp"
#include "input/model_data.hpp"
#include "input/read_data.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/read_statement.hpp"
#include "studywriter/description.hpp"
#include "studywriter/study_writer.hpp"

namespace talvore::fuzz {
namespace {

namespace fs = std::filesystem;

// A private folder holding the loads file a description may name
// (`intervals = loads.csv`), made once.
const fs::path& description_folder() {
  static const fs::path folder = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "talvore-fuzz-description-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "cannot make the work folder");
    static std::string made;
    made = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(made, ignored);
    });
    std::ofstream(fs::path(pattern) / "loads.csv") << "duration_h,load_MW\n4.0,150.0\n4.0,260.0\n8.0,200.0\n";
    return fs::path(pattern);
  }();
  return folder;
}

std::string shown(double v) { return std::to_string(v); }

void check_same(double read, double described, const char* what) {
  // The reader gives +0 for -0; every other value must come back bit for bit.
  check(read == described && (std::isnan(read) == std::isnan(described)), what,
        shown(read) + " read, " + shown(described) + " described");
}

// The data file read by the program's reader gives back the description.
void check_read_back(const std::string& text, const studywriter::StudyDescription& s) {
  static const recordio::Layout kTitle{"(A80)"};
  std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  check(stream != nullptr, "cannot read the text back");
  recordio::InputUnit unit(3, "fuzz.dad", stream, true);
  recordio::OutputUnit sink(4, "fuzz.res", std::fopen("/dev/null", "wb"), true);
  input::ModelData md;
  try {
    recordio::read(unit, kTitle, md.title);
    input::read_data(unit, sink, md);
  } catch (const recordio::IoError& e) {
    check(false, "the written file does not read", e.message() + " " + e.where);
  } catch (const input::DataRejected& e) {
    check(false, "the written file is rejected", e.message);
  }
  long lines = 0;
  for (char c : text) lines += c == '\n';
  check(unit.line_number() == lines, "the reading does not end on the file's last line");
  check(md.title == s.title + std::string(80 - s.title.size(), ' '), "title", md.title);
  check(md.nint == static_cast<int>(s.dur.size()), "number of intervals");
  // The reader converts the powers to per unit as it reads them: the same
  // operations on the described values give the same doubles.
  const double pbase = s.pbase;
  check_same(md.pbase, pbase, "pbase");
  for (std::size_t k = 0; k < s.dur.size(); ++k) {
    check_same(md.dur[k], s.dur[k], "duration");
    check_same(md.load[k], s.load[k] / pbase, "load");
  }
  check_same(md.c0, s.c0, "c0");
  check_same(md.c1, s.c1, "c1");
  check_same(md.qqq, s.qqq, "qqq");
  check_same(md.ptmin, s.ptmin / pbase, "ptmin");
  check_same(md.ptmax, s.ptmax / pbase, "ptmax");
  check_same(md.a0, s.a0, "a0");
  check_same(md.a1, s.a1 * pbase, "a1");
  check_same(md.phmin, s.phmin / pbase, "phmin");
  check_same(md.phmax, s.phmax / pbase, "phmax");
  check_same(md.vtot, s.vtot, "vtot");
  check_same(md.zeta_0, s.zeta_0 / pbase, "zeta_0");
  check_same(md.zeta_t, s.zeta_t, "zeta_t");
  check_same(md.zeta_h, s.zeta_h, "zeta_h");
  check_same(md.gamma_t, s.gamma_t * pbase, "gamma_t");
  check_same(md.gamma_h, s.gamma_h * pbase, "gamma_h");
}

}  // namespace

int description_one(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path where = description_folder() / "fuzz.desc";
  std::string text;
  studywriter::StudyDescription study;
  try {
    study = studywriter::parse_description(bytes, where);
    studywriter::study_text(bytes, where, text);
  } catch (const studywriter::StudyRefused& e) {
    const std::string message = e.what();
    check(!message.empty(), "an empty refusal");
    check(message.find('\n') == std::string::npos, "a refusal of more than one line", message);
    return 0;
  }
  check(!text.empty() && text.back() == '\n', "a data file without its last line end");
  check_read_back(text, study);
  return 0;
}

}  // namespace talvore::fuzz

#ifndef TALVORE_FUZZ_NO_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return talvore::fuzz::description_one(data, size);
}
#endif
