/*
 * Runs one talvore-study job and maps each way it can end to a message and an exit status. Success
 * names the output and its interval count on out. Warnings and refusals go to err. Each line
 * carries the program name and passes through printable.
 */
#include "studywriter/tool_run.hpp"

#include <new>
#include <string>

#include "recordio/interruption.hpp"
#include "recordio/io_error.hpp"
#include "recordio/out_of_memory.hpp"
#include "recordio/printable.hpp"
#include "recordio/refusal.hpp"
#include "recordio/whole_file.hpp"
#include "studywriter/study_writer.hpp"
#include "studywriter/toml_study.hpp"

namespace talvore::studywriter {
namespace {

constexpr const char* kProgram = "talvore-study";

void say(std::FILE* stream, const std::string& text) {
  std::fprintf(stream, "%s: %s\n", kProgram, recordio::printable(text).c_str());
}

}  // namespace

int run_study_writer(const std::filesystem::path& input, const std::filesystem::path& output, bool force,
                     std::FILE* out, std::FILE* err, Writes writes) {
  try {
    // Errors from exists and equivalent are ignored: a path that cannot be compared counts as a
    // different file and the run goes on.
    std::error_code ignored;
    if (std::filesystem::exists(output, ignored) && std::filesystem::equivalent(output, input, ignored)) {
      throw StudyRefused("the output " + output.string() + " is the " +
                         (writes == Writes::study_file ? "data file" : "description") + " itself");
    }
    const WrittenStudy written = writes == Writes::study_file ? write_study_file(input, output, force)
                                                              : write_study(input, output, force);
    for (const std::string& warning : written.warnings) say(err, "warning: " + warning);
    say(out, "wrote " + output.string() + " (" + std::to_string(written.intervals) +
                 (written.intervals == 1 ? " interval)" : " intervals)"));
    return 0;
  } catch (const StudyRefused& e) {
    say(err, e.what());
    return kRefusedStatus;
  } catch (const recordio::WriteFailure& f) {
    // exists means write_whole_file, in keep mode, found the output present after write_output's
    // own check had passed; this ends as a refusal (status 1), not as a write failure.
    if (f.exists) {  // appeared while the text was made
      say(err, f.path + " exists; " + std::string(recordio::kGiveForce));
      return kRefusedStatus;
    }
    say(err, "cannot write " + f.path + ": " + f.reason);
    return recordio::error::write_failed;
  } catch (const recordio::Interrupted& e) {
    say(err, "interrupted (signal " + std::to_string(e.signal) + "): nothing was written");
    // The base plus the signal number gives 128 + 2 = 130 for SIGINT and 128 + 15 = 143 for
    // SIGTERM, as tool_run.hpp states.
    return recordio::kInterruptedStatusBase + e.signal;
  } catch (const std::bad_alloc&) {
    recordio::print_out_of_memory(err, kProgram);
    return recordio::error::out_of_memory;
  }
}

}  // namespace talvore::studywriter
