/*
 * Fills the QP of one outer iteration around xext, writing each piece to the report as it goes.
 * The QP's variables are steps from xext, so the costs, bounds and right-hand side are all taken
 * at that point. Each sparse sum is first run over the pattern's row or column lists. It is summed
 * again through each_place_in_column or each_place_in_row when an input is not finite or
 * sparse_sum_settled rejects the first result. Within build_qp, compute_losses must run before
 * linearise_constraints, because the balances take perdas.
 */
#include "model/qp_setup.hpp"

#include <span>

#include "givens/skipped_terms.hpp"
#include "input/model_layout.hpp"
#include "recordio/layout.hpp"
#include "sqp/loop_lines.hpp"

namespace talvore::model {
namespace {

using givens::sparse_sum_settled;
using Vector = std::span<const double>;

}  // namespace

void set_slack_bounds(input::ModelData& md, recordio::OutputUnit& report) {
  static const recordio::Layout kHeading{"(/,/,' Limites inferiores para variaveis de folga:',/,/)"};
  const input::ModelLayout v(md.nint);
  // Slacks follow the 2n generation variables in the layout.
  const int first_slack = v.generation_variables() + 1;
  // Only the slack bounds change; the generation variables keep their data-file bounds. A slack at
  // 0.3 gets bound -0.3, so the step can bring it to zero but not below.
  for (int i = first_slack; i <= md.nvar; ++i) md.xlowbd[i - 1] = -md.xext[i - 1];
  sqp::write_bounds(report, kHeading, Vector(md.xlowbd).subspan(first_slack - 1, v.slack_variables()));
}

void set_costs(const input::ModelData& md, const Model& model, const std::vector<double>& y, QpArrays& qp,
               recordio::OutputUnit& report) {
  for (int i = 1; i <= md.nvar; ++i) {
    qp.q[i - 1] = model.qq[i - 1];
    // This is the cost's gradient at xext, because the QP variable is a step. For example, cc = 1,
    // qq = 2 and xext = 0.5 give c = 2.
    qp.c[i - 1] = model.cc[i - 1] + model.qq[i - 1] * md.xext[i - 1];
  }
  // y(j), j = 1..n, are the duals of the power balances; Gamma's columns are the generation variables.
  const input::ModelLayout v(md.nint);
  const auto Gamma = model.gamma_view();
  // Only the first n duals, those of the power balances, enter the curvature, so only they are
  // checked.
  const bool y_finite = givens::all_finite(Vector(y).first(static_cast<std::size_t>(md.nint)));
  for (int i = 1; i <= v.generation_variables(); ++i) {
    const double start = qp.q[i - 1];
    double qi = start;
    const std::span<const int> intervals = Gamma.column_rows(i);
    const double* gamma = Gamma.column_values(i);
    // Adds y(balance k) times Gamma(k, i) for every interval k stored in column i.
    for (std::size_t e = 0; e < intervals.size(); ++e) qi += y[v.balance(intervals[e]) - 1] * gamma[e];
    if (!y_finite || !sparse_sum_settled(qi)) {
      // Starts again from the cost's own curvature, so the fallback sum does not count the first
      // sum's terms twice.
      qi = start;
      model.losses.each_place_in_column(i, [&](int j, int place) { qi += y[v.balance(j) - 1] * Gamma.value(place); });
    }
    qp.q[i - 1] = qi;
  }
  sqp::write_costs(report, qp.c, qp.q);
}

void compute_losses(const input::ModelData& md, const Model& model, std::vector<double>& perdas,
                    recordio::OutputUnit& report) {
  const input::ModelLayout v(md.nint);
  const auto Zeta = model.zeta_view();
  const auto Gamma = model.gamma_view();  // held by the same pattern: the same places
  // The losses read only the generation variables, so only those are checked.
  const bool x_finite = givens::all_finite(Vector(md.xext).first(static_cast<std::size_t>(v.generation_variables())));
  for (int j = 1; j <= md.nint; ++j) {
    double loss = md.zeta_0;
    const std::span<const int> variables = Zeta.row_columns(j);
    const int* places = Zeta.row_places(j);
    for (std::size_t e = 0; e < variables.size(); ++e) {
      const double x = md.xext[variables[e] - 1];
      // The same as Zeta x + ½ Gamma x². For example, Zeta = 0.01, Gamma = 0.02 and x = 1 give
      // 0.02.
      loss += (Zeta.values[places[e]] + 0.5 * Gamma.values[places[e]] * x) * x;
    }
    if (!x_finite || !sparse_sum_settled(loss)) {
      loss = md.zeta_0;
      model.losses.each_place_in_row(j, [&](int i, int place) {
        loss += (Zeta.value(place) + 0.5 * Gamma.value(place) * md.xext[i - 1]) * md.xext[i - 1];
      });
    }
    perdas[j - 1] = loss;
  }
  sqp::write_losses(report, perdas);
}

void linearise_constraints(const input::ModelData& md, Model& model, const std::vector<double>& perdas,
                           QpArrays& qp) {
  const input::ModelLayout v(md.nint);
  const auto amat = model.amat_view();
  for (int j = 1; j <= md.nint; ++j) {
    // The balance is generation minus losses, so its coefficient is 1 minus the loss derivative.
    // For example, zeta_t = 0.02, gamma_t = 0.01 and pt = 1 give 0.97. These entries are rewritten
    // every iteration.
    amat.at(v.pt(j), v.balance(j)) = (1 - md.zeta_t) - md.gamma_t * md.xext[v.pt(j) - 1];
    amat.at(v.ph(j), v.balance(j)) = (1 - md.zeta_h) - md.gamma_h * md.xext[v.ph(j) - 1];
  }
  const qp::ConstraintMatrix amat0 = model.amat0_view();
  const bool x_finite = givens::all_finite(Vector(md.xext).first(static_cast<std::size_t>(md.nvar)));
  for (int i = 1; i <= md.ncons; ++i) {
    const double* built = amat0.column_values(i);
    const std::span<const int> variables = amat0.column_rows(i);
    // The residual uses amat0, the matrix as first built, not the entries rewritten above.
    double residual = model.rhs[i - 1];
    for (std::size_t e = 0; e < variables.size(); ++e) residual -= built[e] * md.xext[variables[e] - 1];
    if (!x_finite || !sparse_sum_settled(residual)) {
      residual = model.rhs[i - 1];
      model.pattern.each_place_in_column(i, [&](int l, int place) { residual -= amat0.value(place) * md.xext[l - 1]; });
    }
    qp.b[i - 1] = residual;
  }
  // Moves each interval's losses at xext into its balance, which completes the linearisation about
  // that point.
  for (int j = 1; j <= md.nint; ++j) qp.b[v.balance(j) - 1] += perdas[j - 1];
}

}  // namespace talvore::model
