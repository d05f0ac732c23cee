#include "system/loss_modes.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace talvore::system {
namespace {

constexpr int kMaxSweeps = 100;               // Jacobi converges quadratically: a dozen sweeps at most in practice
constexpr double kDroppedEigenvalue = 1e-14;  // relative to the largest magnitude

// Sum of squares of the entries off the diagonal.
double off_diagonal(const std::vector<double>& a, int K) {
  double s = 0.0;
  for (int k = 0; k < K; ++k)
    for (int l = 0; l < K; ++l)
      if (k != l) s += a[k * K + l] * a[k * K + l];
  return s;
}

}  // namespace

bool has_cross_terms(const std::vector<double>& B, int K) {
  for (int k = 0; k < K; ++k)
    for (int l = 0; l < K; ++l)
      if (k != l && B[k * K + l] != 0.0) return true;
  return false;
}

LossModes loss_modes(const std::vector<double>& B, int K) {
  // a ← Vᵀ·a·V by rotations in the planes (p, q) until a is diagonal; the
  // columns of V are then the eigenvectors.
  std::vector<double> a = B;
  std::vector<double> v(static_cast<std::size_t>(K) * K, 0.0);
  for (int k = 0; k < K; ++k) v[k * K + k] = 1.0;
  double total = 0.0;
  for (double x : a) total += x * x;
  for (int sweep = 0; sweep < kMaxSweeps && off_diagonal(a, K) > 1e-30 * total; ++sweep) {
    for (int p = 0; p < K; ++p) {
      for (int q = p + 1; q < K; ++q) {
        const double apq = a[p * K + q];
        if (apq == 0.0) continue;
        const double theta = (a[q * K + q] - a[p * K + p]) / (2.0 * apq);
        const double t = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        const double c = 1.0 / std::sqrt(t * t + 1.0);
        const double s = t * c;
        for (int k = 0; k < K; ++k) {  // columns p and q
          const double akp = a[k * K + p], akq = a[k * K + q];
          a[k * K + p] = c * akp - s * akq;
          a[k * K + q] = s * akp + c * akq;
        }
        for (int k = 0; k < K; ++k) {  // rows p and q
          const double apk = a[p * K + k], aqk = a[q * K + k];
          a[p * K + k] = c * apk - s * aqk;
          a[q * K + k] = s * apk + c * aqk;
        }
        for (int k = 0; k < K; ++k) {
          const double vkp = v[k * K + p], vkq = v[k * K + q];
          v[k * K + p] = c * vkp - s * vkq;
          v[k * K + q] = s * vkp + c * vkq;
        }
      }
    }
  }
  std::vector<int> order(static_cast<std::size_t>(K));
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int x, int y) { return a[x * K + x] > a[y * K + y]; });
  double largest = 0.0;
  for (int k = 0; k < K; ++k) largest = std::max(largest, std::fabs(a[k * K + k]));

  LossModes modes;
  modes.units = K;
  for (int r : order) {
    const double sigma = a[r * K + r];
    if (!(std::fabs(sigma) > kDroppedEigenvalue * largest)) continue;
    modes.sigma.push_back(sigma);
    for (int k = 0; k < K; ++k) modes.g.push_back(v[k * K + r]);
  }
  return modes;
}

}  // namespace talvore::system
