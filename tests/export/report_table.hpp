#pragma once
// The report's layouts for the lines the exports must agree with, and the
// check that a CSV and its run record, rounded with them, are a report's
// schedule table and totals byte for byte.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "export_support.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"
#include "support/capture.hpp"

namespace talvore::testing {

// The report's layouts for the lines the exports must agree with.
inline const recordio::Layout kRow{"(7X,I2,4X,G10.4,G9.4,G10.4,1X,G10.4,1X,G10.4,G9.4,1X,G10.4)"};
inline const recordio::Layout kWideRow{"(6X,I3,4X,G10.4,G9.4,G10.4,1X,G10.4,1X,G10.4,G9.4,1X,G10.4)"};
inline const recordio::Layout kVolume{"(25X,'Volume total turbinado = ',G12.4,' Hm3',/,/)"};
inline const recordio::Layout kCost{"(25X,'Custo total da geracao termica = ',G12.4,' $',/,/)"};
inline const recordio::Layout kWaterValue{"(25X,'Valor marginal da agua = ',G12.4,' $/Hm3',/,/)"};
inline const recordio::Layout kStepNorm{"(' norma da solucao interna =',D10.3,/)"};

template <class... Values>
inline std::string rendered(const recordio::Layout& layout, const Values&... values) {
  CapturedUnit unit;
  recordio::write(unit.unit(), layout, values...);
  return unit.bytes();
}

inline const std::vector<std::string> kColumns = {
    "interval",        "duration_h",       "load_MW",          "thermal_MW",         "hydro_MW",
    "losses_MW",       "turbined_Hm3",     "lambda_$_per_MW",  "price_$_per_MWh",    "thermal_max_binds",
    "thermal_max_dual_$_per_MW",           "thermal_min_binds", "thermal_min_dual_$_per_MW",
    "hydro_max_binds", "hydro_max_dual_$_per_MW",              "hydro_min_binds",    "hydro_min_dual_$_per_MW"};

// The CSV's rows and the run record's totals, rounded with the report's
// layouts, are the report's schedule table and totals, byte for byte.
inline void expect_report_table(const Csv& csv, const nlohmann::json& record, const std::string& report) {
  ASSERT_EQ(csv.header, kColumns);
  std::string rows;
  for (std::size_t r = 0; r < csv.rows.size(); ++r) {
    ASSERT_EQ(csv.rows[r].size(), kColumns.size());
    const int interval = static_cast<int>(csv.at(r, "interval"));
    rows += rendered(interval <= 99 ? kRow : kWideRow, interval, csv.at(r, "duration_h"), csv.at(r, "load_MW"),
                     csv.at(r, "thermal_MW"), csv.at(r, "hydro_MW"), csv.at(r, "losses_MW"),
                     csv.at(r, "turbined_Hm3"), csv.at(r, "lambda_$_per_MW"));
  }
  // The table sits between its heading's empty line and the closing rule.
  const std::string table = "($/MW)\r\n\r\n" + rows + "\r\n  ====";
  EXPECT_NE(report.find(table), std::string::npos) << rows;

  const nlohmann::json& totals = record["totals"];
  EXPECT_NE(report.find(rendered(kVolume, totals["turbined_volume"].get<double>())), std::string::npos);
  EXPECT_NE(report.find(rendered(kCost, totals["thermal_cost"].get<double>())), std::string::npos);
  EXPECT_NE(report.find(rendered(kWaterValue, totals["water_value"].get<double>())), std::string::npos);
}

}  // namespace talvore::testing
