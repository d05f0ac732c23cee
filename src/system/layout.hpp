#pragma once
// Where every variable and every row of a system study's programme sits: the
// one place that knows the order. Numbers count from 1, as PQPIPD's do.
//
// Variables and rows go interval by interval, so that a row meets only the
// variables of its own interval and, through a reservoir, those of the
// interval before it and of the intervals a delay before it: the factor of
// the Newton systems stays banded, its band the longest delay plus one
// interval. The total-water rows come after the last interval.
//
//   variables of interval t                    rows of interval t
//   P(t,k)   output of unit k                  U(t,k)  P(t,k) + s(t,k) = Pmax        every unit
//   V(t,j)   end volume of reservoir j         W(t,j)  V(t,j) + sv(t,j) = Vmax       every volume variable
//   S(t,j)   spill of reservoir j              M(t,r)  m(t,r) − g_r'·P(t) = 0        loss modes
//   m(t,r)   loss mode r                       B(t)    Σ P − losses = load
//   s(t,k)   room of unit k below its max      R(t,j)  the balance of reservoir j
//   sv(t,j)  room of reservoir j below its max
//   after the last interval: one row per plant with a total-water target
//
// Units are the thermal units as listed, then the hydro plants as listed (k
// counts from 0 over both, as the loss formula does); j counts the hydro
// plants from 0. A reservoir with a final volume has no volume variable in
// the last interval: its end volume is the final volume, a constant of its
// last balance row. The upper-limit rows with their rooms carry the upper
// limits (PQPIPD knows only lower bounds); the lower limits are the
// variables' lower bounds. The upper-limit rows come first in an interval,
// so that eliminating them fills nothing the balance rows do not fill anyway.

#include <vector>

#include "study/system_study.hpp"

namespace talvore::system {

class SystemLayout {
 public:
  /// The layout of `study` with `modes` loss modes per interval (0 when the
  /// losses enter the programme through the units' outputs directly).
  SystemLayout(const study::SystemStudy& study, int modes);

  int intervals() const { return intervals_; }
  int units() const { return units_; }  ///< K: thermal units, then hydro plants
  int thermal_units() const { return thermal_; }
  int hydro_plants() const { return units_ - thermal_; }
  int modes() const { return modes_; }
  int variables() const { return variables_; }  ///< nvar
  int rows() const { return rows_; }            ///< ncons

  /// The unit index of hydro plant j.
  int unit_of_plant(int j) const { return thermal_ + j; }
  bool has_reservoir(int j) const { return reservoir_[j] >= 0; }
  bool spills(int j) const { return spill_[j] >= 0; }
  bool has_water_target(int j) const { return water_[j] >= 0; }
  /// True when reservoir j has a volume variable in interval t (t from 0).
  bool has_volume(int t, int j) const { return volume_slot(t, j) >= 0; }
  /// The plants whose releases reach reservoir j, in plant order.
  const std::vector<int>& upstream(int j) const { return upstream_[j]; }

  // Variables of interval t (t from 0).
  int output(int t, int k) const { return var_first_[t] + k; }
  int volume(int t, int j) const;
  int spill(int t, int j) const { return var_first_[t] + units_ + volumes_in(t) + spill_[j]; }
  int mode(int t, int r) const { return var_first_[t] + units_ + volumes_in(t) + spillers_ + r; }
  int unit_room(int t, int k) const { return var_first_[t] + units_ + volumes_in(t) + spillers_ + modes_ + k; }
  int volume_room(int t, int j) const;
  /// The first variable of interval t and the number of them.
  int first_variable(int t) const { return var_first_[t]; }
  int variables_in(int t) const { return var_first_[t + 1] - var_first_[t]; }

  // Rows of interval t.
  int unit_upper(int t, int k) const { return row_first_[t] + k; }
  int volume_upper(int t, int j) const;
  int mode_row(int t, int r) const { return row_first_[t] + units_ + volumes_in(t) + r; }
  int balance(int t) const { return row_first_[t] + units_ + volumes_in(t) + modes_; }
  int reservoir_row(int t, int j) const { return balance(t) + 1 + reservoir_[j]; }
  /// The total-water row of plant j, after the last interval.
  int water_row(int j) const { return row_first_[intervals_] + water_[j]; }
  int first_row(int t) const { return row_first_[t]; }
  int rows_in(int t) const { return row_first_[t + 1] - row_first_[t]; }

  /// Counts per interval.
  int reservoirs() const { return reservoirs_; }
  int spillers() const { return spillers_; }
  int water_plants() const { return waters_; }
  int volumes_in(int t) const { return t + 1 < intervals_ ? reservoirs_ : last_volumes_; }

 private:
  int volume_slot(int t, int j) const { return t + 1 < intervals_ ? reservoir_[j] : last_volume_[j]; }

  int intervals_;
  int units_;
  int thermal_;
  int modes_;
  int reservoirs_ = 0;
  int last_volumes_ = 0;
  int spillers_ = 0;
  int waters_ = 0;
  int variables_ = 0;
  int rows_ = 0;
  std::vector<int> reservoir_;    // per plant: its place among the reservoirs, −1 for none
  std::vector<int> last_volume_;  // per plant: its place among the last interval's volume variables, −1 for none
  std::vector<int> spill_;        // per plant: its place among the plants that may spill, −1
  std::vector<int> water_;        // per plant: its place among the plants with a water target, −1
  std::vector<std::vector<int>> upstream_;
  std::vector<int> var_first_;  // per interval, and one past the last: the first variable
  std::vector<int> row_first_;  // per interval, and the first water row
};

}  // namespace talvore::system
