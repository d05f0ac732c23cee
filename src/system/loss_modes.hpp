#pragma once
// The loss matrix in its own axes: B = G'·Σ·G with the rows g_r of G its
// orthonormal eigenvectors and Σ = diag(σ_r) its eigenvalues, so that
//
//   P'·B·P = Σ_r σ_r·(g_r'·P)².
//
// With a mode variable m_r = g_r'·P per interval (a linear row), the losses
// are a sum of squares of single variables, and the Hessian of the
// Lagrangian is diagonal: 2·λ·σ_r on m_r, where λ is the balance row's dual.
// Found once per study by cyclic Jacobi rotations (K is a few tens at most).

#include <vector>

namespace talvore::system {

struct LossModes {
  int units = 0;              ///< K
  std::vector<double> sigma;  ///< σ_r, the modes kept (nonzero eigenvalues), largest first
  std::vector<double> g;      ///< their eigenvectors, g[r·K + k] = g_r(k)
  int count() const { return static_cast<int>(sigma.size()); }
};

/// The modes of the symmetric K × K matrix `B` (B[k·K + l]). Eigenvalues of
/// magnitude at most 1e-14 of the largest are dropped: their modes carry no loss.
LossModes loss_modes(const std::vector<double>& B, int K);

/// True when B (K × K) has a nonzero entry off its diagonal.
bool has_cross_terms(const std::vector<double>& B, int K);

}  // namespace talvore::system
