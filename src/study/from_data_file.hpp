#pragma once
// The system study of a data file: the one thermal unit, the one hydro unit
// with its volume of water, and the loss formula of NAME.dad written as the
// record a study file fills, in the study file's units. talvore-study --toml
// writes it out as NAME.toml; the tests solve it beside the data file.
//
//   thermal unit "termica":    cost = [c0, c1, qqq/2]          (F = c0 + c1·P + ½·qqq·P²)
//   hydro plant "hidraulica":  discharge = [a0, a1, 0]         water = vtot
//   losses:                    B = diag(gamma_t/2, gamma_h/2), B0 = [zeta_t, zeta_h], B00 = zeta_0
//   durations, loads and limits as the data file gives them; [solver] trace = iprint
//
// The data file's other settings (maxext, epsext, rho, epsln, maxit, sigma,
// epslnp, epslngiv, mu0) belong to its own per-unit problem: a study file's
// programme is scaled differently, so they are left to its recipe. Its
// starting points (records 10 to 14) have no place in a study file either.

#include "input/model_data.hpp"
#include "study/system_study.hpp"

namespace talvore::study {

/// The study of `md` as read_data leaves it (per unit on pbase): every value
/// is turned back into the data file's units.
SystemStudy from_data_file(const input::ModelData& md, const std::string& file);

}  // namespace talvore::study
