#pragma once
// The quadratic programme of one outer iteration, built around the outer
// point xext: the slack bounds, the costs and the loss curvature, the losses,
// the linearised power balances and the residual right-hand side. The sums
// run over the entries the model's patterns list (givens/skipped_terms.hpp
// says why that changes no bit).

#include <vector>

#include "input/model_data.hpp"
#include "model/model.hpp"
#include "qp/givens_newton.hpp"
#include "qp/qp_types.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::model {

/// The QP's data arrays, owned by the outer loop for the whole run (its
/// solution is the loop's, sqp::OuterState), and its Newton solver: givsol's,
/// structured for the model's pattern and built for the data file's trace
/// level and rotation tolerance.
struct QpArrays {
  QpArrays(const Model& model, const input::ModelData& md)
      : c(static_cast<std::size_t>(model.nvar)),
        q(static_cast<std::size_t>(model.nvar)),
        b(static_cast<std::size_t>(model.ncons)),
        newton(model.pattern, {.ncdim = md.ncdim, .nrdim = md.nrdim}, md.iprint, md.epslngiv) {}
  QpArrays(const QpArrays&) = delete;
  QpArrays& operator=(const QpArrays&) = delete;

  std::vector<double> c, q, b;
  qp::GivensNewton newton;
};

/// Lower bounds of the slack steps, −xext, so that a step may not take its
/// slack below zero; written to the report.
void set_slack_bounds(input::ModelData& md, recordio::OutputUnit& report);

/// c = cc + qq·xext; q = qq plus the loss curvature weighted by the
/// power-balance duals y; both written to the report.
void set_costs(const input::ModelData& md, const Model& model, const std::vector<double>& y, QpArrays& qp,
               recordio::OutputUnit& report);

/// perdas(j) = zeta_0 + Σ_i (Zeta(j,i) + ½·Gamma(j,i)·xext(i))·xext(i), over
/// the generation variables; written to the report.
void compute_losses(const input::ModelData& md, const Model& model, std::vector<double>& perdas,
                    recordio::OutputUnit& report);

/// Power balances linearised at xext: 1 minus the loss derivatives. b: the
/// residual of every constraint at xext (matrix as first built), plus the
/// losses in the balances.
void linearise_constraints(const input::ModelData& md, Model& model, const std::vector<double>& perdas,
                           QpArrays& qp);

}  // namespace talvore::model
