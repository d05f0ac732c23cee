#include "qp/qp_types.hpp"

#include <algorithm>
#include <cstddef>

namespace talvore::qp {
namespace {

std::vector<double> zeros(int count) { return std::vector<double>(static_cast<std::size_t>(std::max(count, 1)), 0.0); }

}  // namespace

QpWorkspaceStorage::QpWorkspaceStorage(int nvar, int ncons)
    : n_(std::max(nvar, 1)),
      m_(std::max(ncons, 1)),
      hrow_(zeros(m_ + n_)),
      T1_(zeros(n_ * n_)),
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
      U_(zeros(m_ * m_)),
      ut1_(zeros((m_ + n_) * (m_ + n_))),
      dx_(zeros(n_)),
      dy_(zeros(m_)),
      dz_(zeros(n_)) {}

QpWorkspace QpWorkspaceStorage::view() {
  QpWorkspace ws;
  ws.hrow = hrow_.data();
  ws.T1 = MatrixView{T1_.data(), n_};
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
  ws.U = MatrixView{U_.data(), m_};
  ws.ut1 = MatrixView{ut1_.data(), m_ + n_};
  ws.dx = dx_.data();
  ws.dy = dy_.data();
  ws.dz = dz_.data();
  return ws;
}

}  // namespace talvore::qp
