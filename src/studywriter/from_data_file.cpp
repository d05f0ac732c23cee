#include "studywriter/from_data_file.hpp"

#include <algorithm>

namespace talvore::studywriter {
namespace {

std::vector<double> each(double value, int n) { return std::vector<double>(static_cast<std::size_t>(n), value); }

}  // namespace

study::SystemStudy from_data_file(const input::ModelData& md, const std::string& file) {
  const double pbase = md.pbase;
  const int n = md.nint;
  study::SystemStudy s;
  s.file = file;
  s.title = md.title.substr(0, md.title.find_last_not_of(' ') + 1);
  s.durations = md.dur;
  for (double l : md.load) s.load.push_back(l * pbase);
  s.thermal.push_back({"termica", md.c0, md.c1, md.qqq / 2.0, each(md.ptmin * pbase, n), each(md.ptmax * pbase, n)});
  study::HydroPlant h;
  h.name = "hidraulica";
  h.q0 = md.a0;
  h.q1 = md.a1 / pbase;
  h.min = each(md.phmin * pbase, n);
  h.max = each(md.phmax * pbase, n);
  h.water = md.vtot;
  s.hydro.push_back(h);
  // Losses = zeta_0 + zeta_t·pt + zeta_h·ph + ½·gamma_t·pt² + ½·gamma_h·ph², gamma per MW.
  study::Losses l;
  l.B = {md.gamma_t / pbase / 2.0, 0.0, 0.0, md.gamma_h / pbase / 2.0};
  l.B0 = {md.zeta_t, md.zeta_h};
  l.B00 = md.zeta_0 * pbase;
  s.losses = l;
  // A data file's levels above 4 write what 4 writes, and a limit below 0
  // stops where 0 does; a study file says so in its own ranges.
  s.solver.trace = std::clamp(md.iprint, 0, 4);
  s.solver.maxext = std::clamp(md.maxext, 0, study::kMostSolverIterations);
  s.solver.maxit = std::clamp(md.maxit, 0, study::kMostSolverIterations);
  s.solver.rho = md.rho;
  s.solver.sigma = md.sigma;
  return s;
}

}  // namespace talvore::studywriter
