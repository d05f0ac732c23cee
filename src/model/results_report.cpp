/*
 * Writes the results report of a converged run: the converged point and its duals, the banner with
 * the study's title, the three unit functions in data-file units, and the schedule table with its
 * totals. The layouts are Fortran-style format strings that recordio::write fills with the values
 * it is given. results_are_finite checks exactly the numbers these writers print. It builds them
 * the same way, through unit_function_values and compute_schedule, so the check and the printed
 * report cannot disagree about what is finite.
 */
#include "model/results_report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "model/schedule.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"

namespace talvore::model {
namespace {

using recordio::Layout;
using recordio::write;

// Five values per line, each D16.4, for the long vectors xext and y.
const Layout kVector{"(5D16.4)"};
const Layout kRule{"(7X,77('-'))"};

void write_converged_point(const input::ModelData& md, const OuterState& state, recordio::OutputUnit& report) {
  static const Layout kPrimal{"(/,/,' Variaveis primais do laco externo apos convergencia',/,/)"};
  static const Layout kDual{"(/,/,' Variaveis duais apos convergencia',/,/)"};
  write(report, kPrimal);
  write(report, kVector, std::span<const double>(md.xext));
  write(report, kDual);
  write(report, kVector, std::span<const double>(state.y));
}

void write_banner(const input::ModelData& md, recordio::OutputUnit& report) {
  static const Layout kBanner{
      "(/,/,7X,77('='),/,/,7X,35X,'TALVORE',/,7X,35X,7('='),/,/,25X,'Programacao Hidrotermica de Curto Prazo',/,/,23X,'Solucao via Programacao Quadratica Sequencial',/,21X,'com PQ via Pontos Interiores e Rotacoes de Givens',/,/,7X,77('='),/,/,17X,A80,/,/)"};
  write(report, kBanner, md.title);
}

// The values of the three unit functions in the data file's units, computed
// back from the stored forms, in the order the lines show them.
struct UnitFunctionValues {
  double thermal[5];  // c0, c1, qqq, ptmin, ptmax
  double hydro[5];    // a0, a1, phmin, phmax, vtot
  double losses[5];   // zeta_0, zeta_t, zeta_h, gamma_t, gamma_h
};

UnitFunctionValues unit_function_values(const input::ModelData& md, const Model& model) {
  const double pbase = md.pbase;
  // Undoes the per-unit scaling each value is stored with. Powers are multiplied by pbase,
  // coefficients of a per-unit power are divided by it, and c00 / durtot gives back c0. For
  // example, with pbase = 100, ptmin = 0.5 prints as 50 MW.
  return {{model.c00 / md.durtot, md.c1, md.qqq, md.ptmin * pbase, md.ptmax * pbase},
          {md.a0, md.a1 / pbase, md.phmin * pbase, md.phmax * pbase, md.vtot},
          {md.zeta_0 * pbase, md.zeta_t, md.zeta_h, md.gamma_t / pbase, md.gamma_h / pbase}};
}

void write_unit_functions(const input::ModelData& md, const Model& model, recordio::OutputUnit& report) {
  static const Layout kThermal{
      "(/,9X,'Funcao de producao da unidade termica:',/,/,/,15X,'F(pt) = ',G10.5,' + ',G10.5,'* pt + (1/2) * ',G10.5,' * pt ** 2',/,/,23X,'ptmin = ',G10.5,8X,'ptmax = ',G10.5,/,/)"};
  static const Layout kHydro{
      "(/,9X,'Equacao da vazao da unidade hidraulica:',/,/,/,15X,'q(ph) = ',G10.5,' + ',G10.5,'* ph ',/,/,23X,'phmin = ',G10.5,8X,'phmax = ',G10.5,/,/,23X,'Meta de volume d''agua = ',G12.6,' Hm3',/,/)"};
  static const Layout kLosses{
      "(/,9X,'Funcao de perdas de transmissao:',/,/,/,15X,'Perdas = ',G10.5,' + ',G10.5,' * pt + ',G10.5,' * ph + ',/,/,24X,'(1/2) * ',G10.5,' * pt ** 2 + (1/2) * ',G10.5,' * ph **  2')"};
  const UnitFunctionValues v = unit_function_values(md, model);
  write(report, kRule);
  // Each unit function gets its own rule line above it.
  write(report, kThermal, v.thermal[0], v.thermal[1], v.thermal[2], v.thermal[3], v.thermal[4]);
  write(report, kRule);
  write(report, kHydro, v.hydro[0], v.hydro[1], v.hydro[2], v.hydro[3], v.hydro[4]);
  write(report, kRule);
  write(report, kLosses, v.losses[0], v.losses[1], v.losses[2], v.losses[3], v.losses[4]);
}

// The schedule per interval in MW, with the totals of the horizon.
void write_schedule(const input::ModelData& md, const Model& model, const OuterState& state,
                    recordio::OutputUnit& report) {
  static const Layout kHead{
      "(/,/,2X,82('='),/,22X,'Resultados da Programacao Hidrotermica',/,2X,82('='),/,/,5X,'Interv.  Duracao  Carga  Ger. Term. Ger. Hidr.   Perdas','    Vol.Turb. Lambda',/,16X,'(hs.)',3X,'(MW)',5X,'(MW)',7X,'(MW)',7X,'(MW)',4X,'  (Hm3/h)',2X,'($/MW)',/)"};
  static const Layout kRow{"(7X,I2,4X,G10.4,G9.4,G10.4,1X,G10.4,1X,G10.4,G9.4,1X,G10.4)"};
  // Interval 100 on: the number takes the blank before its field.
  static const Layout kWideRow{"(6X,I3,4X,G10.4,G9.4,G10.4,1X,G10.4,1X,G10.4,G9.4,1X,G10.4)"};
  static const Layout kClose{"(/,2X,82('='),/,/)"};
  static const Layout kVolume{"(25X,'Volume total turbinado = ',G12.4,' Hm3',/,/)"};
  static const Layout kCost{"(25X,'Custo total da geracao termica = ',G12.4,' $',/,/)"};
  static const Layout kWaterValue{"(25X,'Valor marginal da agua = ',G12.4,' $/Hm3',/,/)"};

  // The table and its three totals come from one compute_schedule, the same one results_are_finite
  // checked.
  const Schedule schedule = compute_schedule(md, model, state);
  write(report, kHead);
  for (const ScheduleRow& r : schedule.rows) {
    // The I2 field of kRow holds only up to 99, so the row layout is chosen by the interval's
    // number.
    write(report, r.interval <= 99 ? kRow : kWideRow, r.interval, r.duration, r.load, r.thermal, r.hydro, r.losses,
          r.turbined, r.lambda);
  }
  write(report, kClose);
  write(report, kVolume, schedule.turbined_volume);
  write(report, kCost, schedule.thermal_cost);
  write(report, kWaterValue, schedule.water_value);
  write(report, kClose);
}

}  // namespace

// Checks the point, all the duals and the unit functions first; the schedule is computed only once
// they pass. The function returns false at the first value that is not finite.
bool results_are_finite(const input::ModelData& md, const Model& model, const OuterState& state) {
  const auto finite = [](std::span<const double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
  };
  const UnitFunctionValues v = unit_function_values(md, model);
  if (!finite(md.xext) || !finite(state.y) || !finite(v.thermal) || !finite(v.hydro) || !finite(v.losses))
    return false;
  const Schedule s = compute_schedule(md, model, state);
  for (const ScheduleRow& r : s.rows) {
    // Every printed column of each row is checked, the interval number aside.
    if (!finite(std::array{r.duration, r.load, r.thermal, r.hydro, r.losses, r.turbined, r.lambda})) return false;
  }
  return finite(std::array{s.turbined_volume, s.thermal_cost, s.water_value});
}

void write_results_report(const input::ModelData& md, const Model& model, const OuterState& state,
                          recordio::OutputUnit& report) {
  // The sections follow this order: the converged vectors first, then the banner, then the unit
  // functions, then the table.
  write_converged_point(md, state, report);
  write_banner(md, report);
  write_unit_functions(md, model, report);
  write_schedule(md, model, state, report);
}

}  // namespace talvore::model
