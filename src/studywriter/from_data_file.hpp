#pragma once
// The system study of a data file: the one thermal unit, the one hydro unit
// with its volume of water, and the loss formula of NAME.dad written as the
// record a study file fills, in the study file's units. talvore-study --toml
// writes it out as NAME.toml; the tests solve it beside the data file.
//
//   thermal unit "termica":    cost = [c0, c1, qqq/2]          (F = c0 + c1·P + ½·qqq·P²)
//   hydro plant "hidraulica":  discharge = [a0, a1, 0]         water = vtot
//   losses:                    B = diag(gamma_t/2, gamma_h/2), B0 = [zeta_t, zeta_h], B00 = zeta_0
//   durations, loads and limits as the data file gives them
//   [solver] trace = iprint, and maxext, maxit, rho and sigma as given
//
// The settings carried over mean the same in both programmes: the outer and
// the QP's iteration limits, the fraction of the step to the boundary and
// the centring factor of the barrier parameter. The others (epsext, epsln,
// mu0, epslngiv, epslnp) are sizes in the data file's own per-unit
// programme (on pbase, the costs as they are); a study file's programme is
// scaled on bases of its own, where the same number means something else,
// so they are left to its recipe. The data file's starting points (records
// 10 to 14) and dimension parameters (record 4) have no place in a study
// file: the program chooses the one and sizes the other.

#include "input/model_data.hpp"
#include "study/system_study.hpp"

namespace talvore::studywriter {

/// The study of `md` as read_data leaves it (per unit on pbase): every value
/// is turned back into the data file's units.
study::SystemStudy from_data_file(const input::ModelData& md, const std::string& file);

}  // namespace talvore::studywriter
