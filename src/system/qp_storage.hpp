#pragma once
// PQPIPD's workspace for a system study's programme: its residual, weight
// and direction vectors, the predictor-corrector's, and the banded factor of
// its Newton systems, whose structure is found once from the constraint
// matrix's pattern. givsol's arrays are left out: the semi-normal solve
// replaces it.

#include <vector>

#include "givens/banded_factor.hpp"
#include "qp/qp_types.hpp"

namespace talvore::system {

class SystemQpStorage {
 public:
  /// The workspace for `pattern`, whose last `dense_rows` rows (the total-water rows) meet every interval.
  SystemQpStorage(const qp::ConstraintPattern& pattern, int dense_rows);
  SystemQpStorage(const SystemQpStorage&) = delete;
  SystemQpStorage& operator=(const SystemQpStorage&) = delete;

  qp::QpWorkspace view();
  const givens::BandedStructure& structure() const { return structure_; }
  const givens::BandedFactor& factor() const { return factor_; }

 private:
  givens::BandedStructure structure_;
  givens::BandedFactor factor_;
  std::vector<double> t_, u_, v_, tc_, uc_, vc_, w_, bound_, dx_, dy_, dz_;
  std::vector<double> dx_affine_, dy_affine_, dz_affine_, v_target_;
};

}  // namespace talvore::system
