/*
 * Owns PQPIPD's residual, weight and direction vectors and the banded factor, each sized once from
 * the constraint pattern: row-length vectors by ncons, variable-length ones by nvar. view() hands
 * out raw pointers into these vectors and the factor's address, which stay valid while this object
 * lives, since nothing here resizes them.
 */
#include "system/qp_storage.hpp"

namespace talvore::system {
namespace {

std::vector<double> zeros(int count) {
  // At least one element, so data() points at storage even for a count of 0.
  return std::vector<double>(static_cast<std::size_t>(count > 0 ? count : 1), 0.0);
}

}  // namespace

SystemQpStorage::SystemQpStorage(const qp::ConstraintPattern& pattern, int dense_rows)
    : structure_(pattern.by_variable(), dense_rows),
      factor_(structure_),
      t_(zeros(pattern.ncons())),
      u_(zeros(pattern.nvar())),
      v_(zeros(pattern.nvar())),
      tc_(zeros(pattern.ncons())),
      uc_(zeros(pattern.nvar())),
      vc_(zeros(pattern.nvar())),
      w_(zeros(pattern.nvar())),
      bound_(zeros(pattern.nvar())),
      dx_(zeros(pattern.nvar())),
      dy_(zeros(pattern.ncons())),
      dz_(zeros(pattern.nvar())),
      dx_affine_(zeros(pattern.nvar())),
      dy_affine_(zeros(pattern.ncons())),
      dz_affine_(zeros(pattern.nvar())),
      v_target_(zeros(pattern.nvar())) {}

qp::QpWorkspace SystemQpStorage::view() {
  qp::QpWorkspace ws;
  ws.t = t_.data();
  ws.u = u_.data();
  ws.v = v_.data();
  ws.tc = tc_.data();
  ws.uc = uc_.data();
  ws.vc = vc_.data();
  ws.w = w_.data();
  ws.bound = bound_.data();
  ws.dx = dx_.data();
  ws.dy = dy_.data();
  ws.dz = dz_.data();
  // The factor's address, so the solver works on this object's factor.
  ws.banded = &factor_;
  ws.dx_affine = dx_affine_.data();
  ws.dy_affine = dy_affine_.data();
  ws.dz_affine = dz_affine_.data();
  ws.v_target = v_target_.data();
  return ws;
}

}  // namespace talvore::system
