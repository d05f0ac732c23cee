// Every kind of export begins with the marker by which the export knows it
// again, whatever the run's outcome; the marker is what existing_file looks
// for, and a file that does not begin so is not taken for an export.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "export/export_kinds.hpp"
#include "export/study_results.hpp"
#include "export_support.hpp"
#include "reliability/timed_run.hpp"
#include "solve/solve_study.hpp"

namespace talvore::exports {
namespace {

namespace fs = std::filesystem;

TEST(ExportKinds, EveryFileBeginsWithItsMarkerAndIsKnownByIt) {
  for (const char* study : {"examples/tres.dad", "tests/cases/falhapq/falhapq.dad", "tests/cases/limite/limite.dad"}) {
    SCOPED_TRACE(study);
    std::FILE* diagnostics = std::tmpfile();
    const solve::SolvedStudy solved =
        solve::solve_silently(solve::StudyKind::data_file, testing::source(study), diagnostics);
    std::fclose(diagnostics);
    const StudyResults results = collect_results("m", "m.dad", solved);
    const fs::path dir = testing::fresh_folder("export-kinds");
    Options decimal_comma;
    decimal_comma.decimal_comma = true;
    for (const ExportKind& kind : export_kinds()) {
      SCOPED_TRACE(std::string(kind.extension));
      if (kind.needs_schedule && !results.converged()) continue;
      const std::string text = kind.text(results, Options{});
      EXPECT_EQ(text.substr(0, kind.marker.size()), kind.marker);
      // A kind's other form (the CSV with decimal commas) begins with its own marker, and is known too.
      const std::string other_form = kind.text(results, decimal_comma);
      const std::string_view other_marker = kind.other_marker.empty() ? kind.marker : kind.other_marker;
      EXPECT_EQ(other_form.substr(0, other_marker.size()), other_marker);
      EXPECT_TRUE(kind.begins(other_form));
      std::string path = (dir / "m").string();
      path += kind.extension;
      mode_t mode = 0;
      EXPECT_EQ(existing_file(path, kind, mode), Existing::nothing);
      testing::write_bytes(path, text);
      EXPECT_EQ(existing_file(path, kind, mode), Existing::earlier_export);
      testing::write_bytes(path, other_form);
      EXPECT_EQ(existing_file(path, kind, mode), Existing::earlier_export);
      // One byte changed in the marker, or the marker alone cut short: not an export.
      std::string other = text;
      other[kind.marker.size() / 2] ^= 0x20;
      testing::write_bytes(path, other);
      EXPECT_EQ(existing_file(path, kind, mode), Existing::other_file);
      testing::write_bytes(path, std::string(kind.marker.substr(0, kind.marker.size() - 1)));
      EXPECT_EQ(existing_file(path, kind, mode), Existing::other_file);
      fs::remove(path);
      fs::create_directory(path);
      EXPECT_EQ(existing_file(path, kind, mode), Existing::folder);
      fs::remove(path);
    }
  }
}

}  // namespace
}  // namespace talvore::exports
