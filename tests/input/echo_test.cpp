// The echo of record 2 beyond 7 intervals and the widened count of
// variables, byte for byte. The expected texts are written from the layouts:
//
//   (/,' Numero de intervalos de tempo = ',I3,/,/,' Duracao dos intervalos: ',7G10.2)
//   (25X,7G10.2)                 as many lines of 7 as the other durations need
//   (/)                          the two empty lines the 7-duration statement ends with
//   (/,/,' Carga em cada intervalo:',/,/,5D16.4)
//
// G10.2 by hand: 1 -> "   1.0    ", 2 -> "   2.0    ", 0.5 -> "  0.50    ",
// 24 -> "   24.    ", 168 -> "  0.17E+03" (3 digits before the point: exponent
// form), 0.25 -> "  0.25    ", 3 -> "   3.0    ". D16.4 of 100: six blanks and
// 0.1000D+03, the loads' heading again before every five (reversion to the
// layout's start).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/echo.hpp"
#include "support/capture.hpp"

namespace talvore::testing {
namespace {

const double kCycle[] = {1.0, 2.0, 0.5, 24.0, 168.0, 0.25, 3.0};
const char* const kCycleText[] = {"   1.0    ", "   2.0    ", "  0.50    ", "   24.    ",
                                  "  0.17E+03", "  0.25    ", "   3.0    "};

input::ModelData intervals(int n) {
  input::ModelData md;
  md.nint = n;
  for (int k = 0; k < n; ++k) {
    md.dur.push_back(kCycle[k % 7]);
    md.load.push_back(100.0);
  }
  return md;
}

// The loads' layout has no group: its reversion point is the layout start,
// so the heading comes again before every five loads (as the shared case
// semana7 shows for 7 loads).
std::string loads(int n) {
  std::string text;
  for (int k = 0; k < n; ++k) {
    if (k % 5 == 0) text += "\r\n\r\n Carga em cada intervalo:\r\n\r\n";
    text += "      0.1000D+03";
    if (k % 5 == 4 || k == n - 1) text += "\r\n";
  }
  return text;
}

struct EchoCase {
  int n;
  std::string durations;  ///< from the count line to the empty lines after the durations
};

class IntervalEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(IntervalEcho, ContinuationLinesOfSevenUnderTheFirst) {
  const EchoCase& c = GetParam();
  CapturedUnit report;
  input::echo_intervals(report.unit(), intervals(c.n));
  EXPECT_EQ(report.bytes(), c.durations + loads(c.n));
}

std::string seven() {
  std::string line;
  for (const char* f : kCycleText) line += f;
  return line;
}

const std::string kIndent(25, ' ');

// The pieces one after another (operator+ on a literal and a temporary trips
// a false warning of g++ 12).
std::string cat(std::initializer_list<std::string> pieces) {
  std::string all;
  for (const std::string& p : pieces) all += p;
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntervalEcho,
    ::testing::Values(
        // n = 7, as it always was: one line, then two empty lines.
        EchoCase{7, cat({"\r\n Numero de intervalos de tempo =   7\r\n\r\n Duracao dos intervalos: ", seven(), "\r\n\r\n\r\n"})},
        EchoCase{8, cat({"\r\n Numero de intervalos de tempo =   8\r\n\r\n Duracao dos intervalos: ", seven(), "\r\n", kIndent, "   1.0    \r\n\r\n\r\n"})},
        EchoCase{14, cat({"\r\n Numero de intervalos de tempo =  14\r\n\r\n Duracao dos intervalos: ", seven(), "\r\n", kIndent, seven(), "\r\n\r\n\r\n"})},
        EchoCase{15, cat({"\r\n Numero de intervalos de tempo =  15\r\n\r\n Duracao dos intervalos: ", seven(), "\r\n", kIndent, seven(), "\r\n", kIndent, "   1.0    \r\n\r\n\r\n"})},
        EchoCase{24, cat({"\r\n Numero de intervalos de tempo =  24\r\n\r\n Duracao dos intervalos: ", seven(), "\r\n", kIndent, seven(), "\r\n", kIndent, seven(), "\r\n", kIndent, "   1.0       2.0      0.50    \r\n\r\n\r\n"})}),
    [](const ::testing::TestParamInfo<EchoCase>& info) { return std::string("n").append(std::to_string(info.param.n)); });

struct SizesCase {
  int ncons, nvar;
  const char* variables_line;
};

class SizesEcho : public ::testing::TestWithParam<SizesCase> {};

// Up to 999 variables the count sits in I3 after "= "; from 1000 (167
// intervals give 1002) it takes that blank: "=',I4".
TEST_P(SizesEcho, CountOfVariablesWidensAtOneThousand) {
  input::ModelData md;
  md.ncons = GetParam().ncons;
  md.nvar = GetParam().nvar;
  md.ncdim = 40;
  md.nrdim = 30;
  CapturedUnit report;
  input::echo_sizes(report.unit(), md);
  EXPECT_EQ(report.bytes(), cat({"\r\n\r\n Numero de restricoes  = ", std::to_string(md.ncons), "\r\n",
                                 GetParam().variables_line,
                                 "\r\n Parametro de dimens. p/. colunas da matriz de restricoes =  40\r\n"
                                 " Parametro de dimens. p/. linhas da matriz de restricoes = 30\r\n\r\n\r\n"}));
}

INSTANTIATE_TEST_SUITE_P(Table, SizesEcho,
                         ::testing::Values(SizesCase{836, 999, " Numero de variaveis primais = 999"},
                                           SizesCase{837, 1000, " Numero de variaveis primais =1000"},
                                           SizesCase{841, 1008, " Numero de variaveis primais =1008"}));

}  // namespace
}  // namespace talvore::testing
