#pragma once
// A system study solved in-process as the program solves it (the recipe,
// the outer loop; report and console lines formatted and thrown away), with
// its results.

#include <memory>

#include "study/system_study.hpp"
#include "system/model.hpp"
#include "system/outer_loop.hpp"
#include "system/recipe.hpp"
#include "system/results.hpp"

namespace talvore::testing {

struct SolvedStudy {
  std::unique_ptr<study::SystemStudy> study;  ///< the model refers to it
  std::unique_ptr<system::SystemModel> model;
  system::SystemState state;
  sqp::OuterOutcome outcome = sqp::OuterOutcome::converged;
  system::SystemResults results;  ///< when converged
};

SolvedStudy solve_study(const study::SystemStudy& study, system::HessianForm form = system::kRecipeHessian);

}  // namespace talvore::testing
