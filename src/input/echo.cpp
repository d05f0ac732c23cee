/*
 * Writes the echo blocks of the data file to the report. Each block is one write through a
 * Fortran-style layout kept in a function-local static, so the layout is built once and then
 * reused on every call. Counts come from ModelData (nint, nvar, ncons), or from ModelLayout for
 * the generation bounds. The vectors are passed as spans of their first count entries.
 * write_vector prints any vector as five values to a line.
 */
#include "input/echo.hpp"

#include <span>

#include "input/model_layout.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::input {

namespace {

using recordio::Layout;
using recordio::OutputUnit;
using recordio::write;

// The first count entries of v, as one list of values.
std::span<const double> first(const std::vector<double>& v, int count) {
  // count must not exceed v.size(). No check is made here; the vectors are sized by read_data
  // before any echo.
  return std::span<const double>(v.data(), static_cast<std::size_t>(count));
}

// v(1..count), five values to a line.
void write_vector(OutputUnit& report, const std::vector<double>& v, int count) {
  // Each value goes in a 16-column D field with 4 decimals, five to a line. A longer list goes on
  // over the next lines.
  static const Layout kVector{"(5D16.4)"};
  write(report, kVector, first(v, count));
}

}  // namespace

void echo_intervals(OutputUnit& report, const ModelData& md) {
  // With fewer than 7 durations the statement stops at the first G10.2 left
  // without a value, so the closing line ends are not written.
  static const Layout kDurations{"(/,' Numero de intervalos de tempo = ',I3,/,/,' Duracao dos intervalos: ',7G10.2,/,/)"};
  static const Layout kLoads{"(/,/,' Carga em cada intervalo:',/,/,5D16.4)"};
  // Beyond 7 intervals: the first line of 7 durations, further lines of 7
  // aligned under them, then the two empty lines that close the 7-duration
  // statement.
  static const Layout kFirstDurations{"(/,' Numero de intervalos de tempo = ',I3,/,/,' Duracao dos intervalos: ',7G10.2)"};
  static const Layout kMoreDurations{"(25X,7G10.2)"};
  static const Layout kClose{"(/)"};
  constexpr int kPerLine = 7;
  // With nint = 10, kFirstDurations writes 10 and dur(1..7). kMoreDurations writes dur(8..10) on
  // one line indented 25 columns, which is the width of ' Duracao dos intervalos: '. kClose then
  // writes the closing empty lines.
  if (md.nint <= kPerLine) {
    write(report, kDurations, md.nint, first(md.dur, md.nint));
  } else {
    write(report, kFirstDurations, md.nint, first(md.dur, kPerLine));
    // subspan takes everything past the seventh duration. This relies on dur holding exactly nint
    // values.
    write(report, kMoreDurations, std::span<const double>(md.dur).subspan(kPerLine));
    write(report, kClose);
  }
  write(report, kLoads, first(md.load, md.nint));
}

void echo_sizes(OutputUnit& report, const ModelData& md) {
  static const Layout kSizes{"(/,/,' Numero de restricoes  = ',I3,/,' Numero de variaveis primais = ',I3,/,' Parametro de dimens. p/. colunas da matriz de restricoes = ',I3,/,' Parametro de dimens. p/. linhas da matriz de restricoes =',I3,/,/)"};
  // From 167 intervals on there are 1000 variables or more: their count
  // takes the blank before its field.
  static const Layout kWideSizes{"(/,/,' Numero de restricoes  = ',I3,/,' Numero de variaveis primais =',I4,/,' Parametro de dimens. p/. colunas da matriz de restricoes = ',I3,/,' Parametro de dimens. p/. linhas da matriz de restricoes =',I3,/,/)"};
  // With 166 intervals nvar is 996 and fits I3; with 167 it is 1002. ncons is at most 5·168+1 =
  // 841, so it always fits I3.
  write(report, md.nvar <= 999 ? kSizes : kWideSizes, md.ncons, md.nvar, md.ncdim, md.nrdim);
}

void echo_outer_loop(OutputUnit& report, const ModelData& md) {
  static const Layout kOuter{"(/,/,' No. max. de iteracoes externas = ',I3,/,' Tolerancia para convergencia externa = ',D10.4,/,' Fator rho para laco externo = ',D10.4)"};
  write(report, kOuter, md.maxext, md.epsext, md.rhoext);
}

void echo_base_power(OutputUnit& report, const ModelData& md) {
  static const Layout kBase{"(/,/,' Potencia base = ',D8.1,' MW')"};
  write(report, kBase, md.pbase);
}

void echo_thermal_unit(OutputUnit& report, const ModelData& md) {
  static const Layout kThermal{"(/,/,' Dados da unidade termica: ',/,/,1X,'c0 = ',D10.4,2X,'c1 = ',D10.4,2X,'qqq = ',D10.4,/,1X,'ptmin = ',D10.4,2X,'ptmax = ',D10.4,/)"};
  write(report, kThermal, md.c0, md.c1, md.qqq, md.ptmin, md.ptmax);
}

void echo_hydro_unit(OutputUnit& report, const ModelData& md) {
  static const Layout kHydro{"(/,/,' Dados da unidade hidraulica: ',/,/,1X,'a0 = ',D10.4,2X,'a1 = ',D10.4,2X,/,1X,'phmin = ',D10.4,2X,'phmax = ',D10.4,2X,'vtot = ',D10.4,/)"};
  write(report, kHydro, md.a0, md.a1, md.phmin, md.phmax, md.vtot);
}

void echo_losses(OutputUnit& report, const ModelData& md) {
  static const Layout kLosses{"(/,/,'Formula Geral das Perdas: ',/,/,1X,'zeta_0 = ',D10.4,2X,'zeta_t = ',D10.4,2X,'zeta_h = ',D10.4,/,1X,'gamma_t = ',D10.4,2X,'gamma_h = ',D10.4,/)"};
  write(report, kLosses, md.zeta_0, md.zeta_t, md.zeta_h, md.gamma_t, md.gamma_h);
}

void echo_xext(OutputUnit& report, const ModelData& md) {
  static const Layout kHeading{"(/,/,' Val. inic. para variaveis primais do laco externo:',/,/)"};
  write(report, kHeading);
  write_vector(report, md.xext, md.nvar);
}

void echo_xini(OutputUnit& report, const ModelData& md) {
  static const Layout kHeading{"(/,/,' Val. inic. para var. primais do laco interno:',/,/)"};
  write(report, kHeading);
  write_vector(report, md.xini, md.nvar);
}

void echo_xlowbd(OutputUnit& report, const ModelData& md) {
  static const Layout kHeading{"(/,/,' Limites inferiores para potencias geradas:',/,/)"};
  write(report, kHeading);
  // Only the 2n generation bounds come from record 12. The slack bounds are set later by the outer
  // loop, so they are not echoed.
  write_vector(report, md.xlowbd, input::ModelLayout(md.nint).generation_variables());
}

void echo_yini_heading(OutputUnit& report) {
  static const Layout kHeading{"(/,/,' Valores iniciais para variaveis duais',/,/)"};
  write(report, kHeading);
}

void echo_yini(OutputUnit& report, const ModelData& md) {
  // Writes only the values. The heading is written earlier by echo_yini_heading, before record 13
  // is read.
  write_vector(report, md.yini, md.ncons);
}

void echo_zini_heading(OutputUnit& report) {
  static const Layout kHeading{"(/,/,' Valores iniciais para variaveis de folga duais',/,/)"};
  write(report, kHeading);
}

// Writes the nvar starting dual slacks under the five-to-a-line vector layout, with no heading of
// their own.
void echo_zini(OutputUnit& report, const ModelData& md) {
  write_vector(report, md.zini, md.nvar);
}

void echo_solver_settings(OutputUnit& report, const ModelData& md) {
  // maxit uses an I5 field and every real uses D10.4. The values follow record 15's field order.
  static const Layout kSettings{"(/,/,' rho = ',D10.4,3X,' epsln = ',D10.4,3X,'maxit= ',I5,/,/,' bigm = ',D10.4,2X,' sigma = ',D10.4,2X,' epslnp = ',D10.4,/,/,' epslngiv = ',D10.4,2X,'mu0 = ',D10.4)"};
  write(report, kSettings, md.rho, md.epsln, md.maxit, md.bigm, md.sigma, md.epslnp,
        md.epslngiv, md.mu0);
}

void echo_iprint(OutputUnit& report, const ModelData& md) {
  static const Layout kIprint{"(/,/,' iprint = ',I2,/,/)"};
  // An I2 field holds the trace levels 0 to 3.
  write(report, kIprint, md.iprint);
}

}  // namespace talvore::input
