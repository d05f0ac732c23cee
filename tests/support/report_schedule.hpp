#pragma once
// The schedule table and the three totals of a report, cut from their fixed
// columns: what the tests check a converged schedule's physics on.

#include <sstream>
#include <string>
#include <vector>

namespace talvore::testing {

struct ReportRow {
  int interval = 0;
  double dur = 0, load = 0, pt = 0, ph = 0, losses = 0, volume = 0, lambda = 0;
};

struct ReportSchedule {
  std::vector<ReportRow> rows;
  double total_volume = 0, total_cost = 0, water_value = 0;
  std::vector<std::string> row_texts;  ///< the rows as printed, without CR LF
};

/// The schedule table and the three totals of a report; no rows when the
/// run did not converge.
inline ReportSchedule read_report_schedule(const std::string& report) {
  ReportSchedule s;
  std::istringstream in(report);
  bool in_table = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("($/MW)") != std::string::npos) {
      in_table = true;
      continue;
    }
    // (7X,I2,4X,G10.4,G9.4,G10.4,1X,G10.4,1X,G10.4,G9.4,1X,G10.4), the
    // interval number in 6X,I3 from 100 on: columns 7-9, 14-23, 24-32,
    // 33-42, 44-53, 55-64, 65-73 and 75-84 (from 1).
    auto field = [&](std::size_t at, std::size_t w) { return std::stod(line.substr(at, w)); };
    if (in_table && line.size() >= 84 && line.find('=') == std::string::npos) {
      s.rows.push_back({std::stoi(line.substr(6, 3)), field(13, 10), field(23, 9), field(32, 10), field(43, 10),
                        field(54, 10), field(64, 9), field(74, 10)});
      s.row_texts.push_back(line);
    } else if (in_table && line.find('=') != std::string::npos) {
      in_table = false;
    }
    auto total = [&](const char* label) {
      return std::stod(line.substr(line.find(label) + std::string(label).size()));
    };
    if (line.find("Volume total turbinado = ") != std::string::npos) s.total_volume = total("turbinado = ");
    if (line.find("Custo total da geracao termica = ") != std::string::npos) s.total_cost = total("termica = ");
    if (line.find("Valor marginal da agua = ") != std::string::npos) s.water_value = total("agua = ");
  }
  return s;
}

}  // namespace talvore::testing
