// Fuzz target: a whole run in-process on an arbitrary data file, the console
// answering with its name.
//
// The run is bounded by its data (maxit Newton steps per QP, maxext outer
// iterations); inputs whose limits would make one run long are skipped, not
// changed. Promises checked: the run returns an exit status of an orderly
// stop, a data-file diagnostic or rejected data, with the matching lines on
// the diagnostics stream, in printable ASCII (at an orderly stop only the
// data check's warnings, blamed at the end of a run without a schedule); the
// data file is byte-identical afterwards; a QP announced as converged never
// shows a feasibility norm that is not a number (its convergence index would
// have been one); a run that converged prints no value that is not a finite
// number in its results.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/run.hpp"
#include "harness.hpp"
#include "input/data_rejected.hpp"
#include "input/model_data.hpp"
#include "input/read_data.hpp"
#include "recordio/input_unit.hpp"
#include "recordio/io_error.hpp"
#include "recordio/layout.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/read_statement.hpp"
#include "solve/fpmode.hpp"

namespace talvore::fuzz {
namespace {

namespace fs = std::filesystem;

// A private folder for the data file and its report, made once.
const fs::path& work_folder() {
  static const fs::path folder = [] {
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "talvore-fuzz-XXXXXX").string();
    check(mkdtemp(pattern.data()) != nullptr, "cannot make the work folder");
    static std::string made;
    made = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(made, ignored);
    });
    return fs::path(pattern);
  }();
  return folder;
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether the run's limits keep it short enough for fuzzing. A QP takes at
// most maxit + 2 Newton steps and the outer loop at most maxext + 1 QPs; a
// step rotates 6n rows of 11n + 1 entries into a factor of (11n + 1)^2, and
// writes that factor once per row when the rotations are traced (iprint 3
// and above). Most runs stop far earlier; the bound only keeps out the
// inputs that could legitimately run for minutes.
bool short_enough(const std::uint8_t* data, std::size_t size) {
  static const recordio::Layout kTitle{"(A80)"};
  recordio::InputUnit unit(3, "fuzz.dad", open_bytes(data, size), true);
  recordio::OutputUnit sink(4, "fuzz.res", std::fopen("/dev/null", "wb"), true);
  input::ModelData md;
  try {
    recordio::read(unit, kTitle, md.title);
    input::read_data(unit, sink, md);
  } catch (const recordio::IoError&) {
    return true;  // the run stops in the data phase
  } catch (const input::DataRejected&) {
    return true;
  }
  if (md.maxit > 500 || md.maxext > 100) return false;
  const double steps = (md.maxit < 0 ? 1.0 : md.maxit + 2.0) * (md.maxext < 0 ? 1.0 : md.maxext + 1.0);
  const double width = 11.0 * md.nint + 1.0;
  const double per_step = 6.0 * md.nint * width * width * (md.iprint >= 3 ? 20.0 : 1.0);
  return steps * per_step <= 1e9;
}

std::string stream_text(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
  return text;
}

// At an orderly stop the diagnostics hold only the data check's warnings,
// and, when the run ended without a schedule after them, a last line that
// blames them.
void check_warnings(const std::string& diag, bool without_schedule) {
  static const std::string kWarning = "talvore: warning: ";
  static const std::string kBlame = "talvore: warning: the run ended without a schedule: the warning";
  std::size_t lines = 0;
  std::size_t last = 0;
  for (std::size_t at = 0; at < diag.size(); ++lines) {
    const std::size_t end = diag.find('\n', at);
    check(end != std::string::npos, "diagnostic without its line end", diag);
    check(diag.compare(at, kWarning.size(), kWarning) == 0, "diagnostics at an orderly stop", diag);
    last = at;
    at = end + 1;
  }
  const bool blamed = lines > 0 && diag.compare(last, kBlame.size(), kBlame) == 0;
  check(blamed == (without_schedule && lines > 0), "the last warning of a run", diag);
  check(lines != 1 || !blamed, "a blame without a warning", diag);
}

}  // namespace

int whole_run_one(const std::uint8_t* data, std::size_t size) {
  static const bool fp_mode = (solve::flush_denormals_to_zero(), true);
  (void)fp_mode;
  if (!short_enough(data, size)) return -1;

  const fs::path folder = work_folder();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream(folder / "fuzz.dad", std::ios::binary | std::ios::trunc) << bytes;
  }
  fs::remove(folder / "fuzz.res");

  const fs::path home = fs::current_path();
  fs::current_path(folder);
  static const char kTyped[] = "fuzz\n";
  std::FILE* keyboard = fmemopen(const_cast<char*>(kTyped), sizeof kTyped - 1, "rb");
  std::FILE* console = std::fopen("/dev/null", "wb");
  std::FILE* diagnostics = std::tmpfile();
  const int status = driver::run_program(keyboard, console, diagnostics);
  std::fclose(keyboard);
  std::fclose(console);
  fs::current_path(home);

  const std::string diag = stream_text(diagnostics);
  std::fclose(diagnostics);
  check(file_bytes(folder / "fuzz.dad") == bytes, "the data file changed");
  check(fs::exists(folder / "fuzz.res"), "no report");
  check(std::all_of(diag.begin(), diag.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }),
        "a raw byte in a diagnostic", diag);
  const std::string report = file_bytes(folder / "fuzz.res");
  // The norms line of a converged QP: ' Norma de t = ',D12.5,4X,' Norma de u = ',D12.5,4X,' Norma de v   = ',D12.5
  // at the start of a line (the title, the one text of the data in the report, starts after 11 blanks).
  static const std::string kNorms = "\r\n Norma de t = ";
  for (std::size_t at = report.find(kNorms); at != std::string::npos; at = report.find(kNorms, at + 1)) {
    const std::string line = report.substr(at + 2, 88);
    for (std::size_t field : {14u, 44u, 76u})
      check(line.compare(field, 12, std::string(9, ' ') + "NaN") != 0, "a converged QP with a NaN norm", line);
  }
  if (status == 0) {
    // The results but the banner's title (the one text of the data in them).
    const std::size_t point = report.find(" Variaveis primais do laco externo apos convergencia");
    const std::size_t banner = report.find("TALVORE", point);
    const std::size_t units = report.find("Funcao de producao da unidade termica:", banner);
    check(point != std::string::npos && banner != std::string::npos && units != std::string::npos,
          "a converged run without its results");
    for (const std::string& part : {report.substr(point, banner - point), report.substr(units)}) {
      check(part.find("Infinity") == std::string::npos && part.find("NaN") == std::string::npos,
            "a converged run with a result that is not finite", part.substr(0, 200));
    }
  }
  switch (status) {
    case 0:
    case 2:  // a QP stopped without converging
    case 3:  // the outer iteration limit
      check_warnings(diag, status != 0);
      break;
    case input::kRejectedStatus: check(diag.rfind("talvore: error: ", 0) == 0, "rejection line", diag); break;
    case recordio::error::end_of_file:
    case recordio::error::bad_conversion: {
      const std::string head = "talvore: severe (" + std::to_string(status) + "): ";
      check(diag.rfind(head, 0) == 0, "diagnostic line", diag);
      const std::size_t first_end = diag.find('\n');
      check(first_end != std::string::npos && diag.compare(first_end + 1, 10, "  at line ") == 0 &&
                diag.back() == '\n',
            "location line", diag);
      break;
    }
    default: check(false, "exit status", std::to_string(status) + " " + diag);
  }
  return 0;
}

}  // namespace talvore::fuzz

#ifndef TALVORE_FUZZ_NO_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return talvore::fuzz::whole_run_one(data, size);
}
#endif
