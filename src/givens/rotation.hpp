#pragma once
// Rotating one measurement row into the factor, over the entries its
// structure lists.

#include "givens/factor.hpp"

namespace talvore::givens {

/// Rotates measurement j, held in hrow(1..m+n) with weight omega, into the
/// factor (f, d), column by column over the rows it meets (k = 1, 2, ...):
/// with h = hrow(k), δ = d(k), unless |h| ≤ epslgiv,
///   δ′ = δ + ω·h²,  c̄ = δ/δ′,  s̄ = ω·h/δ′,  hrow(k) ← 0,
///   hrow(l) ← r − h·f,  ut1(k,l) ← c̄·f + s̄·r   (r = hrow(l), f = ut1(k,l) before, l > k),
///   d(k) ← δ′, and the row stops when |ω·c̄| < epslgiv, else goes on with ω·c̄.
/// On entry hrow is +0 outside the measurement's own entries. Returns how
/// many of the measurement's visits it went through, or kWroteAll when it
/// wrote the whole of hrow (after a non-finite value).
int rotate_measurement(GivensFactor& f, int j, double omega, double epslgiv, double* hrow, double* d,
                       double* scratch);
inline constexpr int kWroteAll = -1;

/// Puts hrow back to +0 after measurement j, at the positions its first
/// `visited` visits wrote (everywhere for kWroteAll).
void clear_measurement(const GivensFactor& f, int j, int visited, double* hrow);

}  // namespace talvore::givens
