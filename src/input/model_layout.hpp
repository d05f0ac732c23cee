#pragma once
// Where each block of the model's variables and constraints starts: the one
// place that knows the order, for n intervals (indices from 1).
//
//   variables (6n)                      constraints (5n+1)
//   k      pt(k)  thermal generation    k      power balance of interval k
//   n+k    ph(k)  hydro generation      n+k    thermal upper limit   pt + s1 = ptmax
//   2n+k   s1(k)  thermal upper slack   2n+k   thermal lower limit  -pt + s2 = -ptmin
//   3n+k   s2(k)  thermal lower slack   3n+k   hydro upper limit     ph + s3 = phmax
//   4n+k   s3(k)  hydro upper slack     4n+k   hydro lower limit    -ph + s4 = -phmin
//   5n+k   s4(k)  hydro lower slack     5n+1   water-volume target
//
// Every vector indexed by variable (xext, xini, xstatus, xlowbd, zini, the
// QP's x and z) or by constraint (yini, rhs, the QP's b and y) follows it.
// The data file gives its starting vectors (records 10 to 14) in this order,
// so the reader knows it as well as the model: it lives here, below both.

namespace talvore::input {

class ModelLayout {
 public:
  explicit constexpr ModelLayout(int intervals) : n_(intervals) {}

  constexpr int intervals() const { return n_; }
  constexpr int variables() const { return 6 * n_; }        ///< nvar
  constexpr int constraints() const { return 5 * n_ + 1; }  ///< ncons
  /// The generation variables pt and ph come first: 2n of them.
  constexpr int generation_variables() const { return 2 * n_; }
  /// The slack variables follow them: 4n.
  constexpr int slack_variables() const { return 4 * n_; }

  // Variables of interval k.
  constexpr int pt(int k) const { return k; }
  constexpr int ph(int k) const { return n_ + k; }
  constexpr int thermal_upper_slack(int k) const { return 2 * n_ + k; }  ///< s1 = ptmax - pt
  constexpr int thermal_lower_slack(int k) const { return 3 * n_ + k; }  ///< s2 = pt - ptmin
  constexpr int hydro_upper_slack(int k) const { return 4 * n_ + k; }    ///< s3 = phmax - ph
  constexpr int hydro_lower_slack(int k) const { return 5 * n_ + k; }    ///< s4 = ph - phmin

  // Constraints of interval k, and the one of the horizon.
  constexpr int balance(int k) const { return k; }
  constexpr int thermal_upper(int k) const { return n_ + k; }
  constexpr int thermal_lower(int k) const { return 2 * n_ + k; }
  constexpr int hydro_upper(int k) const { return 3 * n_ + k; }
  constexpr int hydro_lower(int k) const { return 4 * n_ + k; }
  constexpr int water() const { return 5 * n_ + 1; }

 private:
  int n_;
};

}  // namespace talvore::input
