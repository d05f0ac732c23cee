/*
 * Builds a study's per-unit model once. It scales the load and the loss formula by the power base,
 * finds the loss modes when they are asked for and needed, and sets every variable's lower bound.
 * It then records the constraint pattern by walking the rows once with a sink that keeps only
 * their variables. The layout needs the mode count, so the modes must be found first; the members'
 * declaration order makes the initialisation run scale, modes, then layout.
 */
#include "system/model.hpp"

#include <algorithm>
#include <cmath>

#include "system/rows.hpp"

namespace talvore::system {
namespace {

LossModes modes_for(const study::SystemStudy& s, HessianForm form, double power) {
  const int K = s.units();
  // There are no modes when another form is chosen, when there is no loss formula, or when B is
  // already diagonal, because then its curvature needs no change of axes.
  if (form != HessianForm::loss_modes || !s.losses || !has_cross_terms(s.losses->B, K)) return {};
  std::vector<double> B = s.losses->B;
  // B is scaled by the power base here as in the constructor, so the eigenvalues come out per unit
  // while the eigenvectors stay those of B.
  for (double& b : B) b *= power;
  return loss_modes(B, K);
}

// Collects the variables of every row: the constraint matrix's pattern.
class PatternSink : public RowSink {
 public:
  explicit PatternSink(int rows) : variables_(static_cast<std::size_t>(rows)) {}
  void row(int row, std::span<const RowEntry> entries, double) override {
    // Rows count from 1, so row r is stored at r − 1; the coefficients and the right-hand side are
    // ignored.
    for (const RowEntry& e : entries) variables_[static_cast<std::size_t>(row - 1)].push_back(e.variable);
  }
  std::vector<std::vector<int>>& variables() { return variables_; }

 private:
  std::vector<std::vector<int>> variables_;
};

// Output limits of unit k in interval t, MW.
double unit_min(const study::SystemStudy& s, int k, int t) {
  const auto nt = s.thermal.size();
  const auto uk = static_cast<std::size_t>(k);
  // A k below the thermal count is a thermal unit, and the rest index the hydro plants from 0. For
  // example, with 4 thermal units, k = 5 is hydro plant 1.
  return uk < nt ? s.thermal[uk].min[static_cast<std::size_t>(t)] : s.hydro[uk - nt].min[static_cast<std::size_t>(t)];
}
double unit_max(const study::SystemStudy& s, int k, int t) {
  const auto nt = s.thermal.size();
  const auto uk = static_cast<std::size_t>(k);
  return uk < nt ? s.thermal[uk].max[static_cast<std::size_t>(t)] : s.hydro[uk - nt].max[static_cast<std::size_t>(t)];
}

}  // namespace

SystemModel::SystemModel(const study::SystemStudy& s, HessianForm f)
    : study(s),
      form(f),
      scale(choose_scale(s)),
      modes(modes_for(s, f, scale.power)),
      layout(s, modes.count()),
      T(s.intervals()),
      K(s.units()) {
  const double pb = scale.power;
  for (double l : s.load) load.push_back(l / pb);
  B.assign(static_cast<std::size_t>(K) * static_cast<std::size_t>(K), 0.0);
  B0.assign(static_cast<std::size_t>(K), 0.0);
  if (s.losses) {
    // With p = P/pb, L/pb = p'·(pb·B)·p + B0'·p + B00/pb, which gives the three scalings.
    for (std::size_t i = 0; i < B.size(); ++i) B[i] = s.losses->B[i] * pb;
    B0 = s.losses->B0;
    B00 = s.losses->B00 / pb;
    // The modes carry the whole quadratic part (what they leave out, the
    // eigenvalues dropped as zero, carries no loss).
    if (modes.count() > 0) std::fill(B.begin(), B.end(), 0.0);
  }

  lower.assign(static_cast<std::size_t>(nvar()), 0.0);  // spills and rooms: 0
  auto at = [&](int variable) -> double& { return lower[static_cast<std::size_t>(variable - 1)]; };
  for (int t = 0; t < T; ++t) {
    for (int k = 0; k < K; ++k) at(layout.output(t, k)) = unit_min(s, k, t) / pb;
    for (int j = 0; j < layout.hydro_plants(); ++j) {
      // Run-of-river plants have no volume variable. Neither does a reservoir in its last interval
      // when it has a final volume.
      if (!layout.has_reservoir(j) || !layout.has_volume(t, j)) continue;
      at(layout.volume(t, j)) = s.hydro[static_cast<std::size_t>(j)].reservoir->min[static_cast<std::size_t>(t)] /
                                scale.volume[static_cast<std::size_t>(j)];
    }
    // A mode is a combination of the outputs: its least value over the
    // outputs' box, less the box's width, a bound that never binds.
    for (int r = 0; r < layout.modes(); ++r) {
      double least = 0.0, width = 0.0;
      for (int k = 0; k < K; ++k) {
        const double g = modes.g[static_cast<std::size_t>(r * K + k)];
        least += std::min(g * unit_min(s, k, t), g * unit_max(s, k, t)) / pb;
        width += std::fabs(g) * (unit_max(s, k, t) - unit_min(s, k, t)) / pb;
      }
      // least is the smallest value of g_r'·p over the box, so the bound sits below it. For
      // example, g = (0.6, 0.8) with both outputs in [0, 1] per unit gives least 0, width 1.4 and
      // a bound of −2.4.
      at(layout.mode(t, r)) = least - width - 1.0;
    }
  }

  PatternSink sink(ncons());
  // The rows are walked at a zero point only to learn which variables each one touches.
  const std::vector<double> zero(static_cast<std::size_t>(nvar()), 0.0);
  walk_rows(*this, zero.data(), sink);
  pattern = qp::ConstraintPattern::from_constraints(givens::SparsityPattern::from_rows(nvar(), sink.variables()));
}

double SystemModel::cost_rate(int i, double P) const {
  const study::ThermalUnit& u = study.thermal[static_cast<std::size_t>(i)];
  // c0 + c1·P + c2·P², evaluated in nested form.
  return u.c0 + P * (u.c1 + P * u.c2);
}

double SystemModel::discharge(int j, double P) const {
  const study::HydroPlant& h = study.hydro[static_cast<std::size_t>(j)];
  return h.q0 + P * (h.q1 + P * h.q2);
}

double SystemModel::discharge_slope(int j, double P) const {
  const study::HydroPlant& h = study.hydro[static_cast<std::size_t>(j)];
  // The derivative of q0 + q1·P + q2·P² with respect to P.
  return h.q1 + 2.0 * h.q2 * P;
}

}  // namespace talvore::system
