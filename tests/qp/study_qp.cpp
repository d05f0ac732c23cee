/*
 * Builds test QPs that own their storage, starting from a study's data. It reads a data file or
 * text, runs the outer loop's first steps (slack bounds, costs, losses, linearised constraints)
 * and copies the resulting arrays into an OwnedQp. amat is kept dense so tests can edit it by
 * (row, column). Each problem() call packs it into the pattern's compact values. iterate() hands
 * out pointers into x, y and z, so whatever the solver writes through them lands in the OwnedQp.
 * newton() caches one GivensNewton and rebuilds it only when the settings or the dimension
 * parameters change.
 */
#include "qp/study_qp.hpp"

#include <cmath>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "input/data_phase.hpp"
#include "model/qp_setup.hpp"
#include "recordio/output_unit.hpp"

namespace talvore::testing {
namespace {

// The values of the dense matrix `dense` (leading dimension pattern.nvar())
// at the pattern's entries, constraint after constraint.
std::vector<double> by_pattern(const std::vector<double>& dense, const qp::ConstraintPattern& pattern) {
  // Column j of the constraints runs from 1 to ncons, and each column holds nvar entries.
  const ConstMatrixView a{dense.data(), pattern.nvar()};
  std::vector<double> values;
  for (int j = 1; j <= pattern.ncons(); ++j) {
    // A non-negative place marks an entry of the pattern; its value is appended in visiting order,
    // so the result follows the pattern's own order.
    pattern.each_place_in_column(j, [&](int i, int place) {
      if (place >= 0) {
        values.push_back(a(i, j));
      } else if (!(a(i, j) == 0.0 && !std::signbit(a(i, j)))) {
        throw std::logic_error("amat(" + std::to_string(i) + ", " + std::to_string(j) + ") is outside the pattern");
      }
    });
  }
  return values;
}

}  // namespace

OwnedQp::OwnedQp(int nvar_, int ncons_) : OwnedQp(qp::ConstraintPattern::dense(nvar_, ncons_)) {}

// amat holds ncons + nvar columns. For example, nvar 3 and ncons 2 give 15 doubles, of which
// by_pattern checks only the first 2 columns. All entries start at +0.
OwnedQp::OwnedQp(qp::ConstraintPattern pattern_)
    : nvar(pattern_.nvar()),
      ncons(pattern_.ncons()),
      c(static_cast<std::size_t>(nvar)),
      q(static_cast<std::size_t>(nvar)),
      amat(static_cast<std::size_t>(nvar) * static_cast<std::size_t>(ncons + nvar)),
      b(static_cast<std::size_t>(ncons)),
      x(static_cast<std::size_t>(nvar)),
      y(static_cast<std::size_t>(ncons)),
      z(static_cast<std::size_t>(nvar)),
      xlowbd(static_cast<std::size_t>(nvar)),
      xstatus(static_cast<std::size_t>(nvar)),
      pattern(std::move(pattern_)) {}

qp::QpProblem OwnedQp::problem() {
  // The compact values are rebuilt from amat on every call, so edits made to amat before the solve
  // reach it. Move-assigning the vector frees the previous buffer, so a QpProblem from an earlier
  // call must not be used after this one.
  amat_by_pattern_ = by_pattern(amat, pattern);
  return {.c = c.data(),
          .q = q.data(),
          .amat = {&pattern, amat_by_pattern_.data()},
          .b = b.data(),
          .xstatus = xstatus.data(),
          .xlowbd = xlowbd.data()};
}

qp::QpIterate OwnedQp::iterate() {
  qp::QpIterate it;
  it.x = x.data();
  it.y = y.data();
  it.z = z.data();
  it.mu = mu;
  return it;
}

qp::GivensNewton& OwnedQp::newton() {
  // The cached solver is kept only if it suits the current iprint and epslngiv and was built with
  // the same ncdim and nrdim.
  if (!newton_ || !newton_->suits(settings.iprint, settings.epslngiv) || shown_ncdim_ != ncdim ||
      shown_nrdim_ != nrdim) {
    newton_.emplace(pattern, qp::DimensionParameters{.ncdim = ncdim, .nrdim = nrdim}, settings.iprint,
                    settings.epslngiv);
    shown_ncdim_ = ncdim;
    shown_nrdim_ = nrdim;
  }
  return *newton_;
}

// TALVORE_SOURCE_DIR comes from the build, outside this code.
std::string project_file(const std::string& relative) { return std::string(TALVORE_SOURCE_DIR) + "/" + relative; }

namespace {

OwnedQp first_qp(PhaseResult& phase) {
  input::ModelData& md = phase.md;
  model::Model& model = phase.model;

  // The outer loop's first iteration, up to the call of the solver.
  recordio::OutputUnit report(4, "study.res", std::tmpfile(), true);
  model::QpArrays arrays(model, md);
  // All duals are zero here, so the costs are computed as at the first iteration.
  const std::vector<double> y0(static_cast<std::size_t>(md.ncons), 0.0);
  std::vector<double> perdas(static_cast<std::size_t>(md.nint));
  model::set_slack_bounds(md, report);
  model::set_costs(md, model, y0, arrays, report);
  model::compute_losses(md, model, perdas, report);
  model::linearise_constraints(md, model, perdas, arrays);

  // Built on the model's pattern, so every entry outside it stays +0 and problem() accepts the
  // matrix.
  OwnedQp qp(model.pattern);
  qp.ncdim = md.ncdim;
  qp.nrdim = md.nrdim;
  qp.c = arrays.c;
  qp.q = arrays.q;
  qp.b = arrays.b;
  const qp::ConstraintMatrix built = model.amat_view();
  // Scatters each compact constraint column into the dense amat at its variables' rows.
  for (int j = 1; j <= model.ncons; ++j) {
    const std::span<const int> variables = built.column_rows(j);
    for (std::size_t e = 0; e < variables.size(); ++e) qp.amat_view()(variables[e], j) = built.column_values(j)[e];
  }
  qp.xstatus = md.xstatus;
  qp.xlowbd = md.xlowbd;
  // The initial vectors must hold at least nvar (or ncons) values; only that prefix is copied.
  qp.x.assign(md.xini.begin(), md.xini.begin() + md.nvar);
  qp.y.assign(md.yini.begin(), md.yini.begin() + md.ncons);
  qp.z.assign(md.zini.begin(), md.zini.begin() + md.nvar);
  qp.mu = md.mu0;
  // These are positional initialisers, so their order must follow the fields of QpSettings.
  qp.settings = {md.rho, md.epsln, md.maxit, md.sigma, md.epslngiv, md.iprint};
  return qp;
}

}  // namespace

OwnedQp study_qp(const std::string& data_file) {
  PhaseResult phase = run_file(project_file(data_file));
  if (phase.io_error || phase.rejected) throw std::runtime_error("study not read: " + data_file);
  return first_qp(phase);
}

OwnedQp study_qp_from_text(const std::string& text) {
  PhaseResult phase = run_text(text);
  if (phase.io_error || phase.rejected) throw std::runtime_error("study not read");
  return first_qp(phase);
}

}  // namespace talvore::testing
