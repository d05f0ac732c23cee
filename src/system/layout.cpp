/*
 * Numbers the programme's variables and rows from 1, interval by interval, once per study. The
 * constructor first gives each hydro plant its place among the reservoirs, the last interval's
 * volumes, the spillers and the water targets. It then adds up each interval's block sizes into
 * var_first_ and row_first_, and every accessor offsets from these.
 */
#include "system/layout.hpp"

namespace talvore::system {

SystemLayout::SystemLayout(const study::SystemStudy& study, int modes)
    : intervals_(study.intervals()),
      units_(study.units()),
      thermal_(static_cast<int>(study.thermal.size())),
      modes_(modes) {
  const int plants = hydro_plants();
  reservoir_.assign(static_cast<std::size_t>(plants), -1);
  last_volume_.assign(static_cast<std::size_t>(plants), -1);
  spill_.assign(static_cast<std::size_t>(plants), -1);
  water_.assign(static_cast<std::size_t>(plants), -1);
  upstream_.assign(static_cast<std::size_t>(plants), {});
  for (int j = 0; j < plants; ++j) {
    const study::HydroPlant& h = study.hydro[static_cast<std::size_t>(j)];
    if (h.reservoir) {
      reservoir_[j] = reservoirs_++;
      if (!h.reservoir->final) last_volume_[j] = last_volumes_++;
      if (h.reservoir->spill) spill_[j] = spillers_++;
      if (h.reservoir->downstream) upstream_[static_cast<std::size_t>(*h.reservoir->downstream)].push_back(j);
    } else {
      water_[j] = waters_++;
    }
  }
  var_first_.assign(static_cast<std::size_t>(intervals_) + 1, 1);
  row_first_.assign(static_cast<std::size_t>(intervals_) + 1, 1);
  for (int t = 0; t < intervals_; ++t) {
    const int volumes = volumes_in(t);
    // With 3 units, 1 reservoir that spills and no modes, an interval holds 2·3 + 2·1 + 1 = 9
    // variables: outputs and unit rooms, volumes and volume rooms, and spills.
    var_first_[t + 1] = var_first_[t] + 2 * units_ + 2 * volumes + spillers_ + modes_;
    row_first_[t + 1] = row_first_[t] + units_ + volumes + modes_ + 1 + reservoirs_;
  }
  variables_ = var_first_[intervals_] - 1;
  // The water rows are not part of any interval, so they are added after the per-interval total.
  rows_ = row_first_[intervals_] - 1 + waters_;
}

int SystemLayout::volume(int t, int j) const { return var_first_[t] + units_ + volume_slot(t, j); }

int SystemLayout::volume_room(int t, int j) const {
  // A volume's room comes after the unit rooms, and those follow the outputs, volumes, spills and
  // modes.
  return var_first_[t] + units_ + volumes_in(t) + spillers_ + modes_ + units_ + volume_slot(t, j);
}

int SystemLayout::volume_upper(int t, int j) const { return row_first_[t] + units_ + volume_slot(t, j); }

}  // namespace talvore::system
