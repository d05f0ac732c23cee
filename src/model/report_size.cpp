#include "model/report_size.hpp"

#include <algorithm>

namespace talvore::model {
namespace {

// The run the prediction assumes when nothing forces another.
constexpr double kTypicalOuterIterations = 4;
constexpr double kTypicalInnerSteps = 10;

int level_of(int iprint) { return std::clamp(iprint, 0, 4); }

double fixed_bytes(double n) { return 558 * n * n + 1023 * n + 4630; }

double outer_iteration_bytes(double n, int level) {
  switch (level) {
    case 0: return 656 * n + 787;
    case 1: return 656 * n + 971;
    case 2: return 492 * n * n + 1067 * n + 1315;
    default: return 834 * n + 1233;
  }
}

}  // namespace

double report_bytes_per_inner_step(int n, int iprint) {
  const double x = n;
  switch (level_of(iprint)) {
    case 0: return 0;
    case 1: return 184;
    case 2: return 558 * x + 657;
    case 3: return 8844 * x * x * x + 3124 * x * x + 2003 * x + 1012;
    default: return 8844 * x * x * x + 1728 * x * x + 1454 * x + 663;
  }
}

double report_bytes(int n, int iprint, double outer, double steps) {
  const int level = level_of(iprint);
  return fixed_bytes(n) + outer * (outer_iteration_bytes(n, level) + steps * report_bytes_per_inner_step(n, iprint));
}

PredictedRun predicted_run(const input::ModelData& md) {
  // As counted by the loops: at most maxext + 1 outer iterations, at least
  // one; at most maxit + 1 inner steps per QP, none when maxit is negative.
  const double outer_limit = std::max(1.0, static_cast<double>(md.maxext) + 1);
  const double step_limit = std::max(0.0, static_cast<double>(md.maxit) + 1);
  const bool never_converges = !(md.epsext >= 0);  // 0 still takes a step cleaned to exactly zero
  return {never_converges ? outer_limit : std::min(kTypicalOuterIterations, outer_limit),
          std::min(kTypicalInnerSteps, step_limit)};
}

double predicted_report_bytes(const input::ModelData& md) {
  const PredictedRun run = predicted_run(md);
  return report_bytes(md.nint, md.iprint, run.outer, run.steps);
}

}  // namespace talvore::model
