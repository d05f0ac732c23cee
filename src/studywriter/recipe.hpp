#pragma once
// The values of a complete data file for a described study: the physical
// data as described, and the starting points, duals, dual slacks and solver
// settings chosen by the guide's recipe for studies that converge
// (docs/data-file.md, "Starting points and solver settings that converge").

#include <string>
#include <vector>

#include "studywriter/description.hpp"

namespace talvore::studywriter {

/// Every value of the sixteen records; the texts of the starting values are
/// kept as written, so the file holds exactly what was chosen.
struct DataFileValues {
  StudyDescription study;
  int ncdim = 40, nrdim = 30;
  int maxext = 0;
  double epsext = 0, rhoext = 0;
  std::vector<std::string> xext, xini, xlowbd, yini, zini;  ///< per unit, as written
  double rho = 0, epsln = 0;
  int maxit = 0;
  double bigm = 0, sigma = 0, epslnp = 0, epslngiv = 0, mu0 = 0;
  int iprint = 0;
};

/// Applies the recipe. The study must have passed water_range and
/// check_water_target.
DataFileValues apply_recipe(const StudyDescription& study);

}  // namespace talvore::studywriter
