// The results of a converged system study: the data file's results banner,
// the schedule per interval, the thermal outputs in blocks of six units, each
// hydro plant's table and the totals of the horizon.
#include <algorithm>
#include <span>
#include <string>

#include "givens/trace_level.hpp"
#include "recordio/layout.hpp"
#include "recordio/write_statement.hpp"
#include "system/report.hpp"

namespace talvore::system {
namespace {

using recordio::Layout;
using recordio::write;

constexpr std::size_t kTitleWidth = 80;
constexpr std::size_t kUnitsPerBlock = 6;  // thermal outputs: six columns of 12 after the interval's
constexpr std::size_t kNameInColumn = 8;   // a name over a column of numbers: the 8 columns of their digits

// The layouts, parsed on first use: a data file's run never parses them.
struct ResultLayouts {
  // Five numbers to a line, each 16 wide with four decimals: the raw per-unit vectors of the
  // detail trace.
  const Layout kVector{"(5D16.4)"};
  const Layout kPrimal{"(/,/,' Variaveis primais do laco externo apos convergencia',/,/)"};
  const Layout kDual{"(/,/,' Variaveis duais apos convergencia',/,/)"};
  // The data file's results banner.
  const Layout kBanner{
      "(/,/,7X,77('='),/,/,7X,35X,'TALVORE',/,7X,35X,7('='),/,/,25X,'Programacao Hidrotermica de Curto Prazo',/,/,23X,'Solucao via Programacao Quadratica Sequencial',/,21X,'com PQ via Pontos Interiores e Rotacoes de Givens',/,/,7X,77('='),/,/,17X,A80,/,/)"};
  const Layout kSchedule{
      "(/,/,2X,82('='),/,22X,'Resultados da Programacao Hidrotermica',/,2X,82('='),/,/,1X,'Interv.',3X,'Duracao',7X,'Carga',2X,'Ger. Term.',2X,'Ger. Hidr.',6X,'Perdas',7X,'Preco',/,15X,'(h)',8X,'(MW)',8X,'(MW)',8X,'(MW)',8X,'(MW)',5X,'($/MWh)',/)"};
  const Layout kScheduleRow{"(3X,I5,2X,6G12.5)"};
  const Layout kThermalTitle{"(/,/,' Geracao das unidades termicas (MW):')"};
  const Layout kThermalHead{"(/,1X,'Interv.',2X,6(A8,4X))"};
  const Layout kThermalRow{"(3X,I5,2X,6G12.5)"};
  const Layout kReservoirHead{
      "(/,/,' Usina hidraulica ',A,' (reservatorio):',/,/,1X,'Interv.',3X,'Geracao',7X,'Vazao',2X,'Vertimento',8X,'Volume',2X,'Valor agua',/,14X,'(MW)',5X,'(vol/h)',5X,'(vol/h)',9X,'(vol)',5X,'($/vol)',/)"};
  const Layout kReservoirRow{"(3X,I5,2X,3G12.5,G14.6,G12.5)"};
  const Layout kTargetHead{
      "(/,/,' Usina hidraulica ',A,' (meta de volume):',/,/,1X,'Interv.',3X,'Geracao',7X,'Vazao',/,14X,'(MW)',5X,'(vol/h)',/)"};
  const Layout kTargetRow{"(3X,I5,2X,2G12.5)"};
  const Layout kTargetValue{"(/,5X,'Valor marginal da agua = ',G12.5,' $/vol')"};
  const Layout kClose{"(/,2X,82('='),/,/)"};
  const Layout kCost{"(25X,'Custo total da geracao termica = ',G14.7,' $',/,/)"};
  const Layout kTurbined{"(25X,'Volume turbinado por ',A,' = ',G14.7,' vol',/)"};
  const Layout kSpilled{"(25X,'Volume vertido por ',A,' = ',G14.7,' vol',/)"};
};

// A function-local static, so the layouts are built and their strings parsed on the first call
// only; the language makes that construction happen once, even across threads.
const ResultLayouts& layouts() {
  static const ResultLayouts layouts;
  return layouts;
}

// One row per interval. The thermal and hydro columns are summed here over the units' outputs, so
// each unit's vector needs an entry for every interval in r.intervals.
void write_schedule(const SystemResults& r, recordio::OutputUnit& report) {
  const auto& L = layouts();
  write(report, L.kSchedule);
  for (std::size_t t = 0; t < r.intervals.size(); ++t) {
    double thermal = 0.0, hydro = 0.0;
    for (const ThermalResults& u : r.thermal) thermal += u.output[t];
    for (const HydroResults& h : r.hydro) hydro += h.output[t];
    const IntervalResults& in = r.intervals[t];
    write(report, L.kScheduleRow, static_cast<int>(t + 1), in.duration, in.load, thermal, hydro, in.losses, in.price);
  }
}

void write_thermal(const SystemResults& r, recordio::OutputUnit& report) {
  const auto& L = layouts();
  if (r.thermal.empty()) return;
  write(report, L.kThermalTitle);
  // Blocks of six columns, each a header and one row per interval. With 14 units the blocks are
  // 0–5, 6–11 and 12–13; min caps the last one.
  for (std::size_t first = 0; first < r.thermal.size(); first += kUnitsPerBlock) {
    const std::size_t last = std::min(first + kUnitsPerBlock, r.thermal.size());
    // Built item by item rather than with write, because the number of names (and below, of
    // outputs) changes with the block; end() closes the record.
    recordio::WriteStatement head(report, L.kThermalHead);
    for (std::size_t i = first; i < last; ++i) head << cut_to(r.thermal[i].name, kNameInColumn);
    head.end();
    for (std::size_t t = 0; t < r.intervals.size(); ++t) {
      recordio::WriteStatement row(report, L.kThermalRow);
      row << static_cast<int>(t + 1);
      for (std::size_t i = first; i < last; ++i) row << r.thermal[i].output[t];
      row.end();
    }
  }
}

void write_hydro(const SystemResults& r, recordio::OutputUnit& report) {
  const auto& L = layouts();
  for (const HydroResults& h : r.hydro) {
    // A reservoir plant gets five columns per interval, with the volume carrying one more
    // significant digit. A target plant gets output and discharge, then its single water value.
    if (h.reservoir) {
      write(report, L.kReservoirHead, h.name);
      for (std::size_t t = 0; t < h.output.size(); ++t) {
        write(report, L.kReservoirRow, static_cast<int>(t + 1), h.output[t], h.discharge[t], h.spill[t], h.volume[t],
              h.water_value[t]);
      }
    } else {
      write(report, L.kTargetHead, h.name);
      for (std::size_t t = 0; t < h.output.size(); ++t)
        write(report, L.kTargetRow, static_cast<int>(t + 1), h.output[t], h.discharge[t]);
      // front() takes the one value a target plant repeats in every interval, so it needs at least
      // one interval.
      write(report, L.kTargetValue, h.water_value.front());
    }
  }
}

}  // namespace

void write_system_results(const SystemModel& model, const SystemSettings& settings, const SystemState& state,
                          const SystemResults& r, recordio::OutputUnit& report) {
  const auto& L = layouts();
  // At the detail trace level, the outer loop's last iterate and the duals are dumped in per-unit
  // form, before the banner.
  if (settings.trace >= trace::kDetail) {
    write(report, L.kPrimal);
    write(report, L.kVector, std::span<const double>(state.xext));
    write(report, L.kDual);
    write(report, L.kVector, std::span<const double>(state.y));
  }
  std::string title = cut_to(model.study.title, kTitleWidth);
  // resize pads a shorter title with blanks to exactly the 80 characters of the banner's A80
  // field; a longer one was already cut.
  title.resize(kTitleWidth, ' ');
  write(report, L.kBanner, title);
  // The order is schedule, thermal blocks, hydro tables, then a closing rule before the horizon's
  // totals.
  write_schedule(r, report);
  write_thermal(r, report);
  write_hydro(r, report);
  write(report, L.kClose);
  write(report, L.kCost, r.thermal_cost);
  // r.hydro is indexed like model.study.hydro, so j names the same plant in both. The spilled
  // volume is printed only for a reservoir allowed to spill.
  for (std::size_t j = 0; j < r.hydro.size(); ++j) {
    write(report, L.kTurbined, r.hydro[j].name, r.hydro[j].turbined);
    const auto& res = model.study.hydro[j].reservoir;
    if (res && res->spill) write(report, L.kSpilled, r.hydro[j].name, r.hydro[j].spilled);
  }
  write(report, L.kClose);
}

}  // namespace talvore::system
