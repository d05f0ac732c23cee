#include "export/system_export.hpp"

#include <cerrno>
#include <string_view>

#include "driver/dialog.hpp"
#include "recordio/open_file.hpp"
#include "recordio/output_unit.hpp"
#include "recordio/printable.hpp"
#include "recordio/units.hpp"
#include "study/check_study.hpp"
#include "study/read_study.hpp"
#include "system/model.hpp"
#include "system/outer_loop.hpp"
#include "system/recipe.hpp"

namespace talvore::exports {
namespace {

constexpr std::string_view kStudyExtension = ".toml";

// The form of the Hessian talvore solves a study with (driver/system_run.cpp).
constexpr system::HessianForm kHessian = system::HessianForm::diagonal;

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

bool is_system_study(const std::string& typed) {
  return typed.size() > kStudyExtension.size() &&
         typed.compare(typed.size() - kStudyExtension.size(), kStudyExtension.size(), kStudyExtension) == 0;
}

SystemExport solve_system_silently(const std::string& name, const std::string& study_file, std::FILE* diagnostics) {
  SystemExport e;
  e.name = name;
  e.study_file = study_file;
  // A study file that is not there ends as it does for talvore (29, file not found).
  if (!driver::data_file_exists(study_file))
    throw recordio::file_not_opened(recordio::unit::data_file, study_file, ENOENT);
  e.study = study::read_study(study_file);
  e.warnings = study::check_study(e.study);
  for (const std::string& warning : e.warnings)
    std::fprintf(diagnostics, "talvore: warning: %s, file %s\n", warning.c_str(),
                 recordio::printable(study_file).c_str());
  std::fflush(diagnostics);

  recordio::OutputUnit report = recordio::OutputUnit::discarding(recordio::unit::report);
  recordio::OutputUnit console = recordio::OutputUnit::discarding(recordio::unit::console_out);
  const system::SystemModel model(e.study, kHessian);
  const system::SystemSettings settings = system::choose_settings(e.study.solver);
  system::SystemState state;
  state.xext = system::starting_point(model);
  e.outcome = system::system_outer_loop(model, settings, state, report, console);
  e.epsext = settings.epsext;
  e.outer_iterations = state.kext;
  e.history = state.history;
  e.left_out = state.left_out;
  e.results = system::compute_results(model, state);
  e.binding = binding_limits(e.study, e.results);
  return e;
}

}  // namespace talvore::exports
