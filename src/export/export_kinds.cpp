#include "export/export_kinds.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "export/csv_file.hpp"
#include "export/html_page.hpp"
#include "export/json_file.hpp"
#include "export/system_csv.hpp"
#include "export/system_json.hpp"
#include "export/system_page.hpp"
#include "export/system_text.hpp"
#include "export/text_report.hpp"
#include "recordio/open_file.hpp"

namespace talvore::exports {
namespace {

std::string csv(const StudyResults& r, const Options& o) {
  return csv_text(r, o.decimal_comma ? CsvStyle::decimal_comma : CsvStyle::plain);
}
std::string json(const StudyResults& r, const Options&) { return json_text(r); }
std::string html(const StudyResults& r, const Options&) { return html_page(r); }
std::string text(const StudyResults& r, const Options&) { return text_report(r); }

std::string system_csv(const SystemExport& r, const Options& o) {
  return system_csv_text(r, o.decimal_comma ? CsvStyle::decimal_comma : CsvStyle::plain);
}
std::string system_json(const SystemExport& r, const Options&) { return system_json_text(r); }
std::string system_html(const SystemExport& r, const Options&) { return system_page(r); }
std::string system_text(const SystemExport& r, const Options&) { return system_text_report(r); }

// The CSV's header row starts so (in either of its styles); the run record's
// first field, the page's generator tag and the text report's first line
// name the program.
constexpr std::array kKinds{
    ExportKind{".csv", kCsvMarker, "CSV schedule", csv, system_csv, &Options::csv, true, kDecimalCommaCsvMarker},
    ExportKind{".json", "{\n  \"generator\": \"talvore-export\",", "JSON run record", json, system_json,
               &Options::json, false},
    ExportKind{".html", "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<meta name=\"generator\" content=\"talvore-export\">",
               "page", html, system_html, &Options::html, false},
    ExportKind{".txt", kTextReportMarker, "text report", text, system_text, &Options::text, false},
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
  std::string start(std::max(kind.marker.size(), kind.other_marker.size()), '\0');
  start.resize(std::fread(start.data(), 1, start.size(), file));
  std::fclose(file);
  return kind.begins(start) ? Existing::earlier_export : Existing::other_file;
}

}  // namespace talvore::exports
