// The banner and the echo of a system study: the data as the reader filled
// the record, in the study's units, then the settings and the programme.
#include <span>
#include <string>

#include "givens/trace_level.hpp"
#include "recordio/layout.hpp"
#include "recordio/printable.hpp"
#include "recordio/write_statement.hpp"
#include "system/report.hpp"

namespace talvore::system {
namespace {

using recordio::Layout;
using recordio::write;
using Values = std::vector<double>;

constexpr std::size_t kTitleWidth = 80;  // the banner's A80, as for a data file's title record

// The layouts, parsed on first use: a data file's run never parses them.
struct EchoLayouts {
  // The data file's banner.
  const Layout kBanner{
      "(/,/,80('-'),/,/,38X,'TALVORE',/,38X,7('='),/,/,20X,'Programacao Hidrotermica de Curto Prazo',/,/,80('-'),/,/,11X,A80,/,/)"};
  // Each layout is a Fortran-style format: / starts a new line, nX skips n columns, quoted text is
  // printed as is, A prints a text, In an integer in n columns, and G and D reals of the given
  // width and digits.
  const Layout kFile{"(/,' Arquivo do estudo: ',A)"};
  const Layout kSizes{
      "(/,' Numero de intervalos de tempo = ',I5,/,' Unidades termicas = ',I3,'   Usinas hidraulicas = ',I3,'   Reservatorios = ',I3)"};
  const Layout kHorizon{
      "(/,/,' Duracao e carga de cada intervalo:',/,/,1X,'Interv.',3X,'Duracao',7X,'Carga',/,15X,'(h)',8X,'(MW)',/)"};
  const Layout kRow2{"(3X,I5,2X,2G12.5)"};
  const Layout kThermalTitle{"(/,/,' Unidades termicas:')"};
  // c2 is printed as the coefficient of P**2 itself, so a study made from a data file shows qqq/2
  // there (from_data_file.hpp).
  const Layout kThermal{"(/,1X,A,':',/,5X,'F(P) = ',G12.5,' + ',G12.5,' * P + ',G12.5,' * P ** 2   ($/h, P em MW)')"};
  const Layout kLimits{"(5X,'Pmin = ',G12.5,'   Pmax = ',G12.5,' MW')"};
  const Layout kLimitsByInterval{"(5X,'Pmin e Pmax em cada intervalo (MW):',/,/,1X,'Interv.',6X,'Pmin',8X,'Pmax',/)"};
  const Layout kHydroTitle{"(/,/,' Usinas hidraulicas:')"};
  const Layout kHydro{"(/,1X,A,':',/,5X,'q(P) = ',G12.5,' + ',G12.5,' * P + ',G12.5,' * P ** 2   (vol/h, P em MW)')"};
  const Layout kWater{"(5X,'Meta de volume turbinado no horizonte = ',G14.7,' vol')"};
  const Layout kReservoirFinal{"(5X,'Reservatorio: volume inicial = ',G14.7,'   final = ',G14.7,' vol')"};
  const Layout kReservoirFree{"(5X,'Reservatorio: volume inicial = ',G14.7,' vol   final livre')"};
  const Layout kVolumes{"(5X,'Vmin = ',G14.7,'   Vmax = ',G14.7,' vol (fim de cada intervalo)')"};
  const Layout kVolumesByInterval{
      "(5X,'Vmin e Vmax no fim de cada intervalo (vol):',/,/,1X,'Interv.',6X,'Vmin',10X,'Vmax',/)"};
  const Layout kVolumeRow{"(3X,I5,2X,2G14.7)"};
  const Layout kInflow{"(5X,'Afluencia = ',G14.7,' vol/h')"};
  const Layout kInflowByInterval{"(5X,'Afluencia em cada intervalo (vol/h):',/,/,1X,'Interv.',2X,'Afluencia',/)"};
  const Layout kInflowRow{"(3X,I5,2X,G14.7)"};
  const Layout kSpills{"(5X,'Vertimento permitido')"};
  const Layout kNoSpill{"(5X,'Sem vertimento')"};
  const Layout kDownstream{
      "(5X,'Liberacoes (vazao turbinada e vertida) para ',A,' com atraso de ',I3,' intervalo(s)')"};
  const Layout kPastTitle{"(5X,'Liberacoes anteriores ao inicio, em ordem cronologica (vol/h):')"};
  const Layout kPast{"(5X,5G14.7)"};
  // Each doubled quote prints one apostrophe, so the line reads P'*B*P + B0'*P + B00, with ' as
  // the transpose.
  const Layout kLosses{
      "(/,/,' Formula geral das perdas (MW): PL = P''*B*P + B0''*P + B00, P das unidades na ordem acima',/,/,' Matriz B (1/MW):',/)"};
  const Layout kVector{"(5D16.4)"};
  const Layout kB0{"(/,' Vetor B0:',/)"};
  const Layout kB00{"(/,' B00 = ',D10.4,' MW')"};
  const Layout kNoLosses{"(/,/,' Sem perdas de transmissao')"};
  // The values must arrive in the order of the write near the end of write_study_echo: maxext,
  // epsext, rho, epsln, maxit, sigma, epslnp, epslngiv, mu0, trace. A new setting means changing
  // both together.
  const Layout kSettings{
      "(/,/,' Parametros do metodo (receita do programa, cada um substituido pela tabela [solver] do estudo):',/,/,' No. max. de iteracoes externas = ',I5,/,' Tolerancia para convergencia externa = ',D10.4,/,/,' rho = ',D10.4,3X,' epsln = ',D10.4,3X,'maxit= ',I5,/,/,' sigma = ',D10.4,2X,' epslnp = ',D10.4,/,/,' epslngiv = ',D10.4,2X,'mu0 = ',D10.4,/,/,' iprint = ',I2)"};
  const Layout kBases{"(/,/,' Programa por unidade: potencia base = ',D10.4,' MW',3X,'custo base = ',D10.4,' $')"};
  const Layout kVolumeBase{"(5X,'Volume base de ',A,' = ',D10.4,' vol')"};
  const Layout kProgramme{"(/,' Numero de restricoes = ',I7,/,' Numero de variaveis primais = ',I7,/,/)"};
  const Layout kStart{"(/,/,' Variaveis primais do laco externo na iteracao 0',/,/)"};
};

// A function-local static builds all the layouts on the first echo, once per process, and C++
// makes that first construction thread-safe; a run that never echoes a study never parses them.
const EchoLayouts& layouts() {
  static const EchoLayouts layouts;
  return layouts;
}

// The comparison is exact, so values that differ only in their last bit still bring out the
// per-interval table.
bool constant(const Values& v) {
  for (double x : v)
    if (x != v.front()) return false;
  return true;
}

// The title as the banner's A80 takes it: cut to 80 bytes, padded with blanks.
std::string banner_title(const std::string& title) {
  // A 70-byte title gets ten blanks and a 100-byte one is cut to 80. A title cut before a split
  // character comes back shorter, and resize pads it to 80 again, so A80 always gets exactly 80
  // bytes.
  std::string text = cut_to(title, kTitleWidth);
  text.resize(kTitleWidth, ' ');
  return text;
}

void write_limits(const Values& lo, const Values& hi, recordio::OutputUnit& report) {
  const auto& L = layouts();
  // The one-line form needs both bounds constant; otherwise both are tabulated, with intervals
  // numbered from 1.
  if (constant(lo) && constant(hi)) {
    write(report, L.kLimits, lo.front(), hi.front());
    return;
  }
  write(report, L.kLimitsByInterval);
  for (std::size_t t = 0; t < lo.size(); ++t) write(report, L.kRow2, static_cast<int>(t + 1), lo[t], hi[t]);
}

void write_reservoir(const study::SystemStudy& s, const study::Reservoir& r, recordio::OutputUnit& report) {
  const auto& L = layouts();
  if (r.final) {
    write(report, L.kReservoirFinal, r.initial, *r.final);
  } else {
    write(report, L.kReservoirFree, r.initial);
  }
  if (constant(r.min) && constant(r.max)) {
    write(report, L.kVolumes, r.min.front(), r.max.front());
  } else {
    write(report, L.kVolumesByInterval);
    for (std::size_t t = 0; t < r.min.size(); ++t)
      write(report, L.kVolumeRow, static_cast<int>(t + 1), r.min[t], r.max[t]);
  }
  if (constant(r.inflow)) {
    write(report, L.kInflow, r.inflow.front());
  } else {
    write(report, L.kInflowByInterval);
    for (std::size_t t = 0; t < r.inflow.size(); ++t) write(report, L.kInflowRow, static_cast<int>(t + 1), r.inflow[t]);
  }
  write(report, r.spill ? L.kSpills : L.kNoSpill);
  // Only a reservoir that releases downstream goes on; *r.downstream indexes s.hydro for the
  // receiving plant's name, and with a delay of 0 no earlier releases are listed.
  if (!r.downstream) return;
  write(report, L.kDownstream, s.hydro[static_cast<std::size_t>(*r.downstream)].name, r.delay);
  if (r.delay == 0) return;
  write(report, L.kPastTitle);
  write(report, L.kPast, std::span<const double>(r.past_release));
}

void write_losses(const study::SystemStudy& s, recordio::OutputUnit& report) {
  const auto& L = layouts();
  if (!s.losses) {
    write(report, L.kNoLosses);
    return;
  }
  const study::Losses& l = *s.losses;
  // B is read as K by K, row after row, with K the number of units in the order echoed above: with
  // two units, row 0 is B[0], B[1] and row 1 is B[2], B[3].
  const auto K = static_cast<std::size_t>(s.units());
  write(report, L.kLosses);
  for (std::size_t k = 0; k < K; ++k) write(report, L.kVector, std::span<const double>(l.B).subspan(k * K, K));
  write(report, L.kB0);
  write(report, L.kVector, std::span<const double>(l.B0));
  write(report, L.kB00, l.B00);
}

}  // namespace

std::string cut_to(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  // Back off over the continuation bytes (10xxxxxx) of a character cut in two.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  // With ç (C3 A7) at bytes 79 and 80 and a limit of 80, text[80] is A7, so end falls to 79; there
  // C3 is not a continuation byte, so 79 bytes are kept and ç is dropped whole.
  return text.substr(0, end);
}

void write_study_echo(const SystemModel& model, const SystemSettings& settings, const std::vector<double>& xext,
                      recordio::OutputUnit& report) {
  const auto& L = layouts();
  const study::SystemStudy& s = model.study;
  const SystemLayout& v = model.layout;
  write(report, L.kBanner, banner_title(s.title));
  write(report, L.kFile, recordio::printable(s.file));
  // The counts of units, plants and reservoirs come from the model's layout v, not from the
  // study's vectors.
  write(report, L.kSizes, s.intervals(), v.thermal_units(), v.hydro_plants(), v.reservoirs());
  write(report, L.kHorizon);
  for (int t = 0; t < s.intervals(); ++t)
    write(report, L.kRow2, t + 1, s.durations[static_cast<std::size_t>(t)], s.load[static_cast<std::size_t>(t)]);
  write(report, L.kThermalTitle);
  for (const study::ThermalUnit& u : s.thermal) {
    write(report, L.kThermal, u.name, u.c0, u.c1, u.c2);
    write_limits(u.min, u.max, report);
  }
  if (!s.hydro.empty()) write(report, L.kHydroTitle);
  for (const study::HydroPlant& h : s.hydro) {
    write(report, L.kHydro, h.name, h.q0, h.q1, h.q2);
    write_limits(h.min, h.max, report);
    if (h.water) write(report, L.kWater, *h.water);
    if (h.reservoir) write_reservoir(s, *h.reservoir, report);
  }
  write_losses(s, report);
  write(report, L.kSettings, settings.maxext, settings.epsext, settings.rho, settings.epsln, settings.maxit,
        settings.sigma, settings.epslnp, settings.epslngiv, settings.mu0, settings.trace);
  // The power and cost bases the per-unit programme is scaled on, then one volume base for each
  // hydro plant, indexed as s.hydro is.
  write(report, L.kBases, model.scale.power, model.scale.cost);
  for (std::size_t j = 0; j < s.hydro.size(); ++j) write(report, L.kVolumeBase, s.hydro[j].name, model.scale.volume[j]);
  write(report, L.kProgramme, model.ncons(), model.nvar());
  // The outer starting point xext is printed only at trace level kDetail or above, in kVector's
  // layout.
  if (settings.trace >= trace::kDetail) {
    write(report, L.kStart);
    write(report, L.kVector, std::span<const double>(xext));
  }
}

}  // namespace talvore::system
