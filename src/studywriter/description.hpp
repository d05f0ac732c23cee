#pragma once
// A study as an engineer describes it: the physical data of the horizon
// (durations and loads), the two units, the losses and the water target,
// with optional solver settings. Read from a small plain-text file:
//
//   # comments run from '#' to the end of the line
//   title  = Dia util em 24 horas
//   pbase  = 100.0
//   c0 = 100.0    c1 = ...   (one `name = value` per line)
//   intervals:               every later line: duration_h load_MW
//   1.0  140.0
//
// or `intervals = FILE.csv` (a header line `duration_h,load_MW`, then one
// interval per line), the file's name taken from the description's folder.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvore::studywriter {

/// A description or a study that cannot be written; the message says why and where.
struct StudyRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Solver settings the description may give; the recipe chooses the others.
struct SettingsGiven {
  std::optional<int> ncdim, nrdim, maxext, maxit, iprint;
  std::optional<double> epsext, rhoext, rho, epsln, bigm, sigma, epslnp, epslngiv, mu0;
};

struct StudyDescription {
  std::string title;
  std::vector<double> dur;   ///< hours, one per interval
  std::vector<double> load;  ///< MW, one per interval
  double pbase = 100.0;      ///< MW
  double c0 = 0, c1 = 0, qqq = 0, ptmin = 0, ptmax = 0;         ///< thermal unit, data-file units
  double a0 = 0, a1 = 0, phmin = 0, phmax = 0, vtot = 0;        ///< hydro unit and water target
  double zeta_0 = 0, zeta_t = 0, zeta_h = 0, gamma_t = 0, gamma_h = 0;  ///< losses
  SettingsGiven settings;
};

/// Reads a description from `text`; `where` names it in messages and its
/// folder is where an intervals CSV file is looked for.
StudyDescription parse_description(const std::string& text, const std::filesystem::path& where);

/// Reads the intervals of a CSV text (`duration_h,load_MW` header, then one
/// interval per line) into `study`; `where` names it in messages.
void parse_intervals_csv(const std::string& text, const std::string& where, StudyDescription& study);

}  // namespace talvore::studywriter
