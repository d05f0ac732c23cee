/*
 * Builds the model's two sparsity patterns from its layout. For each interval it lists the
 * variables of every constraint and the generation variables of its loss row, then passes the
 * lists to the givens pattern builders.
 */
#include "model/structure.hpp"

#include <vector>

namespace talvore::model {

qp::ConstraintPattern constraint_pattern(const input::ModelLayout& v) {
  const int n = v.intervals();
  std::vector<std::vector<int>> variables(static_cast<std::size_t>(v.constraints()));
  // Indexes the lists by constraint number minus one, so the layout's constraint numbers count
  // from 1 up to constraints().
  auto at = [&](int constraint) -> std::vector<int>& { return variables[static_cast<std::size_t>(constraint - 1)]; };
  for (int k = 1; k <= n; ++k) {
    at(v.balance(k)) = {v.pt(k), v.ph(k)};
    at(v.thermal_upper(k)) = {v.pt(k), v.thermal_upper_slack(k)};
    at(v.thermal_lower(k)) = {v.pt(k), v.thermal_lower_slack(k)};
    at(v.hydro_upper(k)) = {v.ph(k), v.hydro_upper_slack(k)};
    at(v.hydro_lower(k)) = {v.ph(k), v.hydro_lower_slack(k)};
    // The water row gathers ph(1..n) in interval order over the whole loop, so it is the only list
    // built by appending rather than by assignment.
    at(v.water()).push_back(v.ph(k));
  }
  return qp::ConstraintPattern::from_constraints(givens::SparsityPattern::from_rows(v.variables(), variables));
}

givens::MatrixPattern loss_pattern(const input::ModelLayout& v) {
  std::vector<std::vector<int>> generation(static_cast<std::size_t>(v.intervals()));
  for (int k = 1; k <= v.intervals(); ++k) generation[static_cast<std::size_t>(k - 1)] = {v.pt(k), v.ph(k)};
  return givens::MatrixPattern::from_rows(givens::SparsityPattern::from_rows(v.generation_variables(), generation));
}

}  // namespace talvore::model
