#include "export/export_kinds.hpp"

#include <sys/stat.h>

#include <array>
#include <cstdio>

#include "export/csv_file.hpp"
#include "export/html_page.hpp"
#include "export/json_file.hpp"
#include "recordio/open_file.hpp"

namespace talvore::exports {
namespace {

// The CSV's header row starts so; the run record's first field and the
// page's generator tag name the program.
constexpr std::array kKinds{
    ExportKind{".csv", "interval,duration_h,load_MW,", "CSV schedule", csv_text, &Options::csv, true},
    ExportKind{".json", "{\n  \"generator\": \"talvore-export\",", "JSON run record", json_text, &Options::json, false},
    ExportKind{".html", "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<meta name=\"generator\" content=\"talvore-export\">",
               "page", html_page, &Options::html, false},
};

}  // namespace

std::span<const ExportKind> export_kinds() { return kKinds; }

Existing existing_file(const std::string& path, const ExportKind& kind, mode_t& mode) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) return Existing::nothing;
  // A link is judged by what it leads to; the export's rename replaces the
  // link itself, never its target.
  if (S_ISLNK(named.st_mode) && ::stat(path.c_str(), &named) != 0) return Existing::other_file;
  mode = named.st_mode;
  if (S_ISDIR(named.st_mode)) return Existing::folder;
  if (!S_ISREG(named.st_mode)) return Existing::not_regular;
  recordio::FileIdentity identity;
  std::FILE* file = nullptr;
  try {
    file = recordio::open_regular_file(path, identity);
  } catch (const recordio::NotRegularFile& e) {
    mode = e.mode;
    return Existing::not_regular;
  }
  if (file == nullptr) return Existing::other_file;  // cannot be read: not known as an export
  std::string start(kind.marker.size(), '\0');
  start.resize(std::fread(start.data(), 1, start.size(), file));
  std::fclose(file);
  return start == kind.marker ? Existing::earlier_export : Existing::other_file;
}

}  // namespace talvore::exports
