#pragma once
// What the parts of the data check share: ranges, the room left for
// rounding, findings that recur interval after interval, the keys of units.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "study/system_study.hpp"

namespace talvore::study::check {

struct Range {
  double lo, hi;
};

/// Room for rounding in a comparison of values of the size of `scale`.
inline double slack(double scale) { return 1e-9 * (scale + 1.0); }

/// The smallest and largest of a + b·P + c·P² over [lo, hi]: at an end, or
/// at the vertex P = −b/(2c) when it lies inside.
inline Range quadratic_over(double a, double b, double c, double lo, double hi) {
  const auto at = [&](double p) { return a + b * p + c * p * p; };
  Range r{std::min(at(lo), at(hi)), std::max(at(lo), at(hi))};
  if (c != 0.0) {
    const double vertex = -b / (2.0 * c);
    if (vertex > lo && vertex < hi) {
      r.lo = std::min(r.lo, at(vertex));
      r.hi = std::max(r.hi, at(vertex));
    }
  }
  return r;
}

/// A finding that may recur in many intervals: the text of the first and
/// how many there are, written as one line.
class Recurring {
 public:
  /// Counts interval t (0-based); `what` is built only for the first.
  template <class Text>
  void note(int t, Text what) {
    if (count_++ == 0) {
      first_ = t;
      what_ = what();
    }
  }
  /// "<what>, interval 3 (and 5 more), <key>"; nothing when none was noted.
  void report(const std::string& key, std::vector<std::string>& findings) const {
    if (count_ == 0) return;
    std::string where = "interval " + std::to_string(first_ + 1);
    if (count_ > 1) where += " (and " + std::to_string(count_ - 1) + " more)";
    findings.push_back(what_ + ", " + where + ", " + key);
  }
  bool any() const { return count_ > 0; }

 private:
  int count_ = 0;
  int first_ = 0;
  std::string what_;
};

inline std::string thermal_key(std::size_t i) { return "thermal[" + std::to_string(i + 1) + "]"; }
inline std::string hydro_key(std::size_t j) { return "hydro[" + std::to_string(j + 1) + "]"; }

/// Whether a unit's limits cross in interval t.
inline bool crosses(const std::vector<double>& min, const std::vector<double>& max, std::size_t t) {
  return min[t] > max[t];
}

/// Reservoirs that keep within their limits, the end volumes they can reach
/// and the water targets within reach; appends its findings. `judged[j]`
/// tells whether plant j can be judged (its unit and volume limits do not
/// cross).
void check_water(const SystemStudy& s, const std::vector<bool>& judged, std::vector<std::string>& findings);

}  // namespace talvore::study::check
