#include "export/system_export.hpp"

namespace talvore::exports {
namespace {

// The limits each interval's schedule sits on. The results put a value that
// the interior point left within a hair of a limit exactly on it, so a limit
// binds where the value equals it.
std::vector<std::vector<std::string>> binding_limits(const study::SystemStudy& s, const system::SystemResults& r) {
  std::vector<std::vector<std::string>> binding(s.durations.size());
  for (std::size_t t = 0; t < binding.size(); ++t) {
    std::vector<std::string>& limits = binding[t];
    auto output_limits = [&](const std::string& name, double output, double min, double max) {
      if (output == max) limits.push_back(name + " max");
      if (output == min) limits.push_back(name + " min");
    };
    for (std::size_t i = 0; i < s.thermal.size(); ++i)
      output_limits(s.thermal[i].name, r.thermal[i].output[t], s.thermal[i].min[t], s.thermal[i].max[t]);
    for (std::size_t j = 0; j < s.hydro.size(); ++j)
      output_limits(s.hydro[j].name, r.hydro[j].output[t], s.hydro[j].min[t], s.hydro[j].max[t]);
    for (std::size_t j = 0; j < s.hydro.size(); ++j) {
      const study::HydroPlant& plant = s.hydro[j];
      if (!plant.reservoir) continue;
      const study::Reservoir& res = *plant.reservoir;
      // The last interval's volume is the final volume when one is given: a
      // target, not a limit.
      const bool fixed_end = t + 1 == binding.size() && res.final.has_value();
      if (!fixed_end) {
        const double volume = r.hydro[j].volume[t];
        if (volume == res.min[t]) limits.push_back(plant.name + " volume min");
        if (volume == res.max[t]) limits.push_back(plant.name + " volume max");
      }
      if (r.hydro[j].spill[t] > 0.0) limits.push_back(plant.name + " spills");
    }
  }
  return binding;
}

}  // namespace

SystemExport collect_system_export(const std::string& name, const std::string& study_file,
                                   const solve::SolvedStudy& solved) {
  const solve::SystemSolution& s = *solved.system;
  SystemExport e;
  e.name = name;
  e.study_file = study_file;
  e.study = s.study;
  e.warnings = s.warnings;
  e.outcome = solved.outcome;
  e.epsext = s.settings.epsext;
  e.outer_iterations = s.state.kext;
  e.history = s.state.history;
  e.left_out = s.state.left_out;
  e.results = s.results;
  e.binding = binding_limits(e.study, e.results);
  return e;
}

}  // namespace talvore::exports
