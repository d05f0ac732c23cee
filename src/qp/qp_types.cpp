/*
 * Builds the iteration's vectors zero-filled, each sized by the number of variables or of
 * constraints.
 */
#include "qp/qp_types.hpp"

#include <algorithm>
#include <cstddef>

namespace talvore::qp {
namespace {

// Keeps at least one entry: a problem with no constraints still gets t and dy of size 1.
std::vector<double> zeros(int count) { return std::vector<double>(static_cast<std::size_t>(std::max(count, 1)), 0.0); }

}  // namespace

QpVectors::QpVectors(int nvar, int ncons)
    : t(zeros(ncons)),
      u(zeros(nvar)),
      v(zeros(nvar)),
      w(zeros(nvar)),
      bound(zeros(nvar)),
      dx(zeros(nvar)),
      dy(zeros(ncons)),
      dz(zeros(nvar)) {}

}  // namespace talvore::qp
