#pragma once
// The two ways of finding the banded factor (banded_factor.hpp), each
// leaving U in f.u, D in f.d and its counts in f.summary (measurements,
// skipped, operations, lost_pivots). factorise() calls them.

#include "givens/banded_factor.hpp"

namespace talvore::givens {

/// LDLᵀ of Hᵀ·W·H formed over the measurements whose weight is not below `epslgiv`.
void eliminate(BandedFactor& f, const BandedProblem& p, double epslgiv);

/// The weighted measurements rotated in one by one, as givsol rotates them.
void rotate(BandedFactor& f, const BandedProblem& p, double epslgiv);

}  // namespace talvore::givens
