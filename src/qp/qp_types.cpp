#include "qp/qp_types.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "givens/givsol.hpp"
#include "givens/trace_level.hpp"

namespace talvore::qp {
namespace {

std::vector<double> zeros(int count) { return std::vector<double>(static_cast<std::size_t>(std::max(count, 1)), 0.0); }

}  // namespace

QpWorkspaceStorage::QpWorkspaceStorage(const ConstraintPattern& pattern, int iprint, double epslngiv)
    : n_(std::max(pattern.nvar(), 1)),
      m_(std::max(pattern.ncons(), 1)),
      structure_(std::make_unique<givens::FactorStructure>(pattern.by_variable(), iprint >= trace::kFull,
                                                           !(epslngiv >= 0.0))),
      factor_(std::make_unique<givens::GivensFactor>(*structure_)),
      hrow_(zeros(m_ + n_)),
      tws_(zeros(n_)),
      s_(zeros(m_)),
      rhsd_(zeros(n_)),
      ry_(zeros(m_)),
      t_(zeros(m_)),
      u_(zeros(n_)),
      v_(zeros(n_)),
      tc_(zeros(m_)),
      uc_(zeros(n_)),
      vc_(zeros(n_)),
      d_(zeros(m_ + n_)),
      w_(zeros(n_)),
      scratch_(zeros(2 * (m_ + n_))),
      bound_(zeros(n_)),
      dx_(zeros(n_)),
      dy_(zeros(m_)),
      dz_(zeros(n_)) {}

QpWorkspaceStorage::QpWorkspaceStorage(const QpWorkspaceStorage& other)
    : n_(other.n_),
      m_(other.m_),
      structure_(std::make_unique<givens::FactorStructure>(*other.structure_)),
      factor_(std::make_unique<givens::GivensFactor>(*other.factor_)),
      hrow_(other.hrow_),
      tws_(other.tws_),
      s_(other.s_),
      rhsd_(other.rhsd_),
      ry_(other.ry_),
      t_(other.t_),
      u_(other.u_),
      v_(other.v_),
      tc_(other.tc_),
      uc_(other.uc_),
      vc_(other.vc_),
      d_(other.d_),
      w_(other.w_),
      scratch_(other.scratch_),
      bound_(other.bound_),
      dx_(other.dx_),
      dy_(other.dy_),
      dz_(other.dz_) {
  factor_->structure = structure_.get();
}

QpWorkspaceStorage& QpWorkspaceStorage::operator=(const QpWorkspaceStorage& other) {
  if (this != &other) {
    QpWorkspaceStorage copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool QpWorkspaceStorage::suits(int iprint, double epslngiv) const {
  return givens::structure_suits(*structure_, iprint, epslngiv);
}

QpWorkspace QpWorkspaceStorage::view() {
  QpWorkspace ws;
  ws.hrow = hrow_.data();
  ws.tws = tws_.data();
  ws.s = s_.data();
  ws.rhsd = rhsd_.data();
  ws.ry = ry_.data();
  ws.t = t_.data();
  ws.u = u_.data();
  ws.v = v_.data();
  ws.tc = tc_.data();
  ws.uc = uc_.data();
  ws.vc = vc_.data();
  ws.d = d_.data();
  ws.w = w_.data();
  ws.factor = factor_.get();
  ws.scratch = scratch_.data();
  ws.bound = bound_.data();
  ws.dx = dx_.data();
  ws.dy = dy_.data();
  ws.dz = dz_.data();
  return ws;
}

}  // namespace talvore::qp
