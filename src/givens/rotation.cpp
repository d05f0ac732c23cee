#include "givens/rotation.hpp"

#include <algorithm>
#include <cmath>

#include "givens/skipped_terms.hpp"

namespace talvore::givens {
namespace {

// The scalars of one rotation at a factor row of weight delta.
struct Rotation {
  Rotation(double delta, double omega, double entry)
      : h(entry), deltap(delta + omega * (h * h)), cbar(delta / deltap), sbar(omega * h / deltap) {}
  double h;
  double deltap;
  double cbar;
  double sbar;
};

// The entries of row k that have left its background, as slots (see factor.hpp).
struct RowSlots {
  RowSlots(GivensFactor& f, int k)
      : value(f.slot_value.data() + f.structure->row_start(k)),
        column(f.slot_column.data() + f.structure->row_start(k)),
        slot_of(f.slot_of.data() + f.structure->row_start(k)),
        count(f.slots[k - 1]),
        background(f.background[k - 1]),
        entry_column(f.structure->row_columns(k)) {}

  // Entry p (in the structure's order) leaves the background, if it has not
  // yet: it takes the next slot, holding the background's value. Returns its slot.
  int touch(int p) {
    int& slot = slot_of[p];
    if (slot < 0) {
      slot = count++;
      value[slot] = background;
      column[slot] = entry_column[p];
    }
    return slot;
  }

  double* value;
  int* column;
  int* slot_of;
  int& count;
  double background;
  const int* entry_column;
};

// hrow(l) ← r − h·f and ut1(k,l) ← c̄·f + s̄·r over the row's slots, with r
// read from hrow at each of them. (The scalars are copied out of the
// rotation first: read through a reference they might alias the values, and
// the loops would not be vectorised.)
void rotate_slots(RowSlots& row, double* hrow, const Rotation& g, bool update_hrow) {
  const double h = g.h;
  const double cbar = g.cbar;
  const double sbar = g.sbar;
  double* values = row.value;
  const int* columns = row.column;
  const int count = row.count;
  if (update_hrow) {
    for (int q = 0; q < count; ++q) {
      const double r = hrow[columns[q] - 1];
      const double f = values[q];
      hrow[columns[q] - 1] = r - h * f;
      values[q] = cbar * f + sbar * r;
    }
  } else {
    for (int q = 0; q < count; ++q) values[q] = cbar * values[q] + sbar * hrow[columns[q] - 1];
  }
}

// The same, knowing that hrow is +0 everywhere but at the hits: elsewhere
// r = +0, so hrow(l) ← 0 − h·f and ut1(k,l) ← c̄·f + s̄·0, one tight loop over
// the slots (most of a long row is only scaled); the hits are computed with
// their own r beforehand and put in afterwards.
void rotate_slots_with_hits(RowSlots& row, const int* hits, int nhits, double* hrow, const Rotation& g,
                            bool update_hrow, double* kept) {
  const double h = g.h;
  const double cbar = g.cbar;
  const double sbar = g.sbar;
  for (int q = 0; q < nhits; ++q) {
    const int slot = row.touch(hits[q]);
    const double r = hrow[row.column[slot] - 1];
    const double f = row.value[slot];
    kept[2 * q] = r - h * f;
    kept[2 * q + 1] = cbar * f + sbar * r;
  }
  double* values = row.value;
  const int* columns = row.column;
  const int count = row.count;
  const double sbar_r = sbar * 0.0;
  if (update_hrow) {
    for (int q = 0; q < count; ++q) {
      const double f = values[q];
      hrow[columns[q] - 1] = 0.0 - h * f;
      values[q] = cbar * f + sbar_r;
    }
  } else {
    for (int q = 0; q < count; ++q) values[q] = cbar * values[q] + sbar_r;
  }
  for (int q = 0; q < nhits; ++q) {
    const int slot = row.slot_of[hits[q]];
    if (update_hrow) hrow[columns[slot] - 1] = kept[2 * q];
    values[slot] = kept[2 * q + 1];
  }
}

// A visit without a list of hits: every live entry may meet hrow. (The
// slots are a subset of the live entries: as many of them means all.)
void rotate_live(GivensFactor& f, const Visit& visit, double* hrow, const Rotation& g) {
  RowSlots row(f, visit.row);
  if (row.count < visit.live) {
    for (int p = 0; p < visit.live; ++p) row.touch(p);
  }
  rotate_slots(row, hrow, g, visit.updates_hrow);
}

// The backgrounds after a rotation: every entry of row k outside its slots
// holds the row's background, and hrow there holds its own (hbg):
//   ut1 ← c̄·bg + s̄·hbg,  hrow ← hbg − h·bg.
void rotate_backgrounds(GivensFactor& f, int k, const Rotation& g, double& hbg) {
  const double bg = f.background[k - 1];
  f.background[k - 1] = g.cbar * bg + g.sbar * hbg;
  hbg = hbg - g.h * bg;
}

// A NaN reached hrow's column `from` (from ≤ last): the rotation there, and
// every one after it, has δ′, c̄ and s̄ NaN, so rows from..last become NaN
// throughout, their weights too, and hrow NaN everywhere (its NaN is never
// below the tolerance, nor is |ω·c̄|, so the measurement goes on to the end).
void poison_rows(GivensFactor& f, double* d, int from, int last, double nan) {
  const FactorStructure& s = *f.structure;
  for (int k = from; k <= last; ++k) {
    double* values = f.slot_value.data() + s.row_start(k);
    std::fill(values, values + f.slots[k - 1], nan);
    f.background[k - 1] = nan;
    d[k - 1] = nan;
  }
}

// After the rotation at row k0 left hrow's background hbg NaN (a non-finite h
// or a NaN row): hrow is written out everywhere right of k0 (hbg outside row
// k0's slots, where the rotation wrote it) and the measurement visits every
// column from k0 + 1 on, as the dense rotation does, since no NaN is below
// the tolerance. Outside the slots it rotates through, hrow keeps hbg (NaN −
// anything is that NaN).
void rotate_rest_dense(GivensFactor& f, int j, std::size_t next, int k0, double omega, double hbg, double epslgiv,
                       double* hrow, double* d, double* scratch) {
  const FactorStructure& s = *f.structure;
  const int mn = s.states() + s.measurements();
  const int start0 = s.row_start(k0);
  const int slots0 = f.slots[k0 - 1];
  for (int q = 0; q < slots0; ++q) scratch[q] = hrow[f.slot_column[start0 + q] - 1];
  std::fill(hrow + k0, hrow + mn, hbg);
  for (int q = 0; q < slots0; ++q) hrow[f.slot_column[start0 + q] - 1] = scratch[q];

  const std::span<const Visit> visits = s.visits(j);
  for (int k = k0 + 1; k <= s.rows(); ++k) {
    const double h = hrow[k - 1];
    if (std::abs(h) <= epslgiv) continue;
    while (next < visits.size() && visits[next].row < k) ++next;
    const Rotation g(d[k - 1], omega, h);
    if (next == visits.size() || visits[next].row != k || std::isnan(h)) {
      poison_rows(f, d, k, s.rows(), g.deltap);
      return;
    }
    hrow[k - 1] = 0.0;
    rotate_live(f, visits[next], hrow, g);
    rotate_backgrounds(f, k, g, hbg);
    d[k - 1] = g.deltap;
    if (std::abs(omega * g.cbar) < epslgiv) return;
    omega = omega * g.cbar;
  }
}

}  // namespace

int rotate_measurement(GivensFactor& f, int j, double omega, double epslgiv, double* hrow, double* d,
                       double* scratch) {
  const FactorStructure& s = *f.structure;
  const std::span<const Visit> visits = s.visits(j);
  for (std::size_t v = 0; v < visits.size(); ++v) {
    const Visit& visit = visits[v];
    const int k = visit.row;
    const double h = hrow[k - 1];
    if (std::abs(h) <= epslgiv) continue;
    const Rotation g(d[k - 1], omega, h);
    hrow[k - 1] = 0.0;
    if (visit.hits_begin < 0) {
      rotate_live(f, visit, hrow, g);
    } else {
      RowSlots row(f, k);
      rotate_slots_with_hits(row, s.hits() + visit.hits_begin, visit.hits_end - visit.hits_begin, hrow, g,
                             visit.updates_hrow, scratch);
    }
    double hbg = 0.0;  // hrow outside its entries: +0 until now
    rotate_backgrounds(f, k, g, hbg);
    d[k - 1] = g.deltap;
    if (std::abs(omega * g.cbar) < epslgiv) return static_cast<int>(v) + 1;
    omega = omega * g.cbar;
    if (!is_plus_zero(hbg)) {
      rotate_rest_dense(f, j, v + 1, k, omega, hbg, epslgiv, hrow, d, scratch);
      return kWroteAll;
    }
  }
  return static_cast<int>(visits.size());
}

void clear_measurement(const GivensFactor& f, int j, int visited, double* hrow) {
  const FactorStructure& s = *f.structure;
  const int m = s.states();
  if (visited == kWroteAll || s.every_column()) {
    std::fill(hrow, hrow + m + s.measurements(), 0.0);
    return;
  }
  for (int col : s.measurement_pattern().row(j)) hrow[col - 1] = 0.0;
  hrow[m + j - 1] = 0.0;
  for (const Visit& visit : s.visits(j).first(static_cast<std::size_t>(visited))) {
    hrow[visit.row - 1] = 0.0;
    if (!visit.updates_hrow) continue;
    const int* columns = f.slot_column.data() + s.row_start(visit.row);
    for (int q = 0; q < f.slots[visit.row - 1]; ++q) hrow[columns[q] - 1] = 0.0;
  }
}

}  // namespace talvore::givens
