#pragma once
// The study file reader: NAME.toml read whole and checked into a
// SystemStudy, or refused with the first problem found (its file, line and
// key). The format is described in docs/study-file.md.
//
//   try {
//     const SystemStudy s = read_study("caso.toml");
//     for (const std::string& w : check_study(s))      // study/check_study.hpp
//       std::fprintf(stderr, "talvore: warning: %s, file %s\n", w.c_str(), printable(s.file).c_str());
//     ...
//   } catch (const StudyError& e) {
//     std::fprintf(stderr, "talvore: error: %s\n", e.message().c_str());
//     return kStudyErrorStatus;                          // 1; nothing written
//   }

#include <string>

#include "study/study_error.hpp"
#include "study/system_study.hpp"

namespace talvore::study {

/// Most intervals a study may have: a leap year of hours. A bound on what a
/// file can make the reader allocate; the model may set a tighter one.
constexpr int kMaxStudyIntervals = 8784;

/// Reads and checks the study file `path`, and every CSV file it names
/// (taken from the study's folder). The record comes back whole: every
/// per-interval vector expanded to one value per interval, defaults filled
/// in, a loss base applied (B/base, B0, B00·base), downstream plants resolved
/// to indices. Throws StudyError for the first problem: a syntax error, an
/// unknown, missing or mistyped key, a wrong length, a value the model
/// cannot take (a duration that is not positive, a number that is not
/// finite, a B that is not symmetric, a downstream link that names no plant
/// with a reservoir or closes a loop, a name used twice, no units at all).
/// What can be solved but looks wrong is left to check_study().
SystemStudy read_study(const std::string& path);

/// Reads `bytes`, the text of a study file, as read_study() reads the file
/// `path` (which names it in the messages; its CSV files are taken from
/// path's folder).
SystemStudy read_study_text(const std::string& bytes, const std::string& path);

}  // namespace talvore::study
