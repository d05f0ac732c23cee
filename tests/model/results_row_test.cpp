// The schedule table's rows at the threshold of the interval number's field:
// interval 99 under (7X,I2,...), interval 100 under (6X,I3,...), the rest of
// the row the same. Expected rows written by hand from the layout
//   (7X,I2,4X,G10.4,G9.4,G10.4,1X,G10.4,1X,G10.4,G9.4,1X,G10.4)
// for make_study(100): 8 h, loads 190 + 10k MW, pt(k) = 1 + k/100 and
// ph(k) = 1 + (100 + k)/100 per unit, a0 = 0.5, a1 = 0.01 Hm3/MWh, with the
// losses set to 0.05 per unit and the balance duals to 1234 (Lambda 12.34):
//   k = 99:  8.000, 1180., 199.0, 299.0, 5.000, (0.5 + 2.99) 8 = 27.92, 12.34
//   k = 100: 8.000, 1190., 200.0, 300.0, 5.000, (0.5 + 3.00) 8 = 28.00, 12.34
#include <gtest/gtest.h>

#include <string>

#include "input/data_phase.hpp"
#include "model/results_report.hpp"
#include "support/capture.hpp"

namespace talvore::testing {
namespace {

TEST(ResultsTable, IntervalNumberTakesTheBlankBeforeItFromOneHundred) {
  PhaseResult phase = run_text(make_study(100).text());
  ASSERT_FALSE(phase.io_error) << phase.io_error->message();
  model::OuterState state;
  state.kext = 3;
  state.y.assign(static_cast<std::size_t>(phase.md.ncons), 0.0);
  for (int k = 0; k < 100; ++k) state.y[static_cast<std::size_t>(k)] = 1234.0;
  state.perdas.assign(100, 0.05);
  CapturedUnit report;
  model::write_results_report(phase.md, phase.model, state, report.unit());
  const std::string bytes = report.bytes();

  const std::string row98 = "       98     8.000    1170.     198.0      298.0      5.000    27.84      12.34    \r\n";
  const std::string row99 = "       99     8.000    1180.     199.0      299.0      5.000    27.92      12.34    \r\n";
  const std::string row100 = "      100     8.000    1190.     200.0      300.0      5.000    28.00      12.34    \r\n";
  EXPECT_NE(bytes.find(row98 + row99 + row100 + "\r\n  " + std::string(82, '=')), std::string::npos) << bytes.substr(bytes.find("($/MW)"), 400);
  const std::string row1 = "        1     8.000    200.0     101.0      201.0      5.000    20.08      12.34    \r\n";
  EXPECT_NE(bytes.find("($/MW)\r\n\r\n" + row1), std::string::npos);
}

}  // namespace
}  // namespace talvore::testing
