// The volumes a reservoir can reach, interval by interval, and the water a
// plant with a target can turn over.
//
// Over interval t of d(t) hours a reservoir's volume moves by
//   V(t) = V(t−1) + d(t)·(inflow(t) + arriving(t) − r(t)),   r = q(P) + spill,
// or, summed from the start,
//   V(t) = initial + I(t) + A(t) − O(t),
// with I, A and O the volumes that flowed in naturally, arrived from upstream
// and were released up to the end of interval t. Two ranges of V(t) follow,
// each holding every volume a feasible schedule reaches:
//   step by step   V(t−1)'s range moved by d·(inflow + arriving − r) at the
//                  extremes of arriving and of r (q over the plant's own
//                  limits; no upper bound on r with spill);
//   summed         initial + I(t) + A(t) − O(t), with O(t) the release range
//                  summed interval by interval.
// Their common part, cut to the limits [min(t), max(t)], is the reachable
// range; the release volumes O(t) are then cut to what those volumes allow,
// to the final volume, and backwards from the end (what is released later
// is at least and at most the rates allow). A plant downstream receives the
// release rates `delay` intervals later; with equal durations (or no delay)
// the volume arrived by interval t is also the volume released by t − delay,
// which carries the final volumes of the plants upstream into its own
// balance; with unequal durations it is that volume weighted by the ratios
// of the durations, bounded through the largest and smallest ratio. The
// load is not used to narrow any range: a study may be infeasible and
// pass, but a finding here is never a false alarm.

#include <limits>

#include "study/check_common.hpp"
#include "study/message_text.hpp"

namespace talvore::study::check {
namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The common part of two ranges that both hold every feasible value: empty
// only by rounding or when nothing is feasible, and then their meeting point.
Range common(const Range& a, const Range& b) {
  Range r{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
  if (r.lo > r.hi) r.lo = r.hi = 0.5 * (r.lo + r.hi);
  return r;
}

std::string range_text(const Range& r) {
  if (r.lo == -kUnbounded) return "are at most " + number_text(r.hi);
  return "lie between " + number_text(r.lo) + " and " + number_text(r.hi);
}

// The plants in an order where every plant comes after those upstream of it.
std::vector<std::size_t> upstream_first(const SystemStudy& s) {
  std::vector<std::size_t> order;
  std::vector<bool> placed(s.hydro.size(), false);
  while (order.size() < s.hydro.size()) {
    const std::size_t before = order.size();
    for (std::size_t j = 0; j < s.hydro.size(); ++j) {
      if (placed[j]) continue;
      bool ready = true;
      for (std::size_t u = 0; u < s.hydro.size(); ++u) {
        const auto& r = s.hydro[u].reservoir;
        if (!placed[u] && r && r->downstream && static_cast<std::size_t>(*r->downstream) == j) ready = false;
      }
      if (!ready) continue;
      placed[j] = true;
      order.push_back(j);
    }
    if (order.size() == before) break;  // a loop, which the reader refuses
  }
  return order;
}

// What a judged reservoir passes on: its release rate and the volume
// released up to the end of each interval.
struct Releases {
  std::vector<Range> rate;
  std::vector<Range> volume;
};

class ReservoirReach {
 public:
  ReservoirReach(const SystemStudy& s, const std::vector<bool>& judged, std::vector<std::string>& findings)
      : s_(s), judged_(judged), findings_(findings), releases_(s.hydro.size()) {}

  void run() {
    for (std::size_t j : upstream_first(s_))
      if (s_.hydro[j].reservoir && judged_[j]) reservoir(j);
  }

 private:
  // What reaches plant j from upstream: the rate in each interval and the
  // volume arrived by its end. False when a plant upstream was not judged.
  bool arriving(std::size_t j, std::vector<Range>& rate, std::vector<Range>& volume) const {
    const std::size_t T = s_.durations.size();
    rate.assign(T, Range{0.0, 0.0});
    volume.assign(T, Range{0.0, 0.0});
    for (std::size_t u = 0; u < s_.hydro.size(); ++u) {
      const auto& r = s_.hydro[u].reservoir;
      if (!r || !r->downstream || static_cast<std::size_t>(*r->downstream) != j) continue;
      if (releases_[u].rate.empty()) return false;
      const auto delay = static_cast<std::size_t>(r->delay);
      const Releases& up = releases_[u];
      // The release of interval s arrives as d(s + delay)·rate(s) = ρ_s·v_s,
      // ρ_s = d(s + delay)/d(s), v_s = d(s)·rate(s) the volume released in s.
      // With ρ the largest and ρ' the smallest ratio so far and R the volume
      // released up to s, the volume arrived from upstream lies within
      //   ρ'·R + Σ (ρ_s − ρ')·v_s   and   ρ·R − Σ (ρ − ρ_s)·v_s,
      // each v_s at least d(s) times its least rate: with equal durations
      // exactly R, which carries the final volumes of the plants upstream
      // into this balance.
      Range arrived{0.0, 0.0}, past{0.0, 0.0};
      double most = 0.0, least = 0.0;      // ρ and ρ'
      double lowest = 0.0, weighted = 0.0;  // Σ d(s)·rate_lo(s) and Σ ρ_s·d(s)·rate_lo(s)
      for (std::size_t t = 0; t < T; ++t) {
        const double d = s_.durations[t];
        const Range in = t < delay ? Range{r->past_release[t], r->past_release[t]} : up.rate[t - delay];
        arrived = {arrived.lo + d * in.lo, arrived.hi + d * in.hi};
        if (t < delay) {
          past = arrived;
        } else {
          const std::size_t released = t - delay;
          const double ratio = d / s_.durations[released];
          most = released == 0 ? ratio : std::max(most, ratio);
          least = released == 0 ? ratio : std::min(least, ratio);
          const double least_volume = s_.durations[released] * up.rate[released].lo;
          lowest += least_volume;
          weighted += ratio * least_volume;
          const Range& out = up.volume[released];
          arrived = common(arrived, {past.lo + (least * out.lo + (weighted - least * lowest)),
                                     past.hi + (most * out.hi - (most * lowest - weighted))});
        }
        rate[t] = {rate[t].lo + in.lo, rate[t].hi + in.hi};
        volume[t] = {volume[t].lo + arrived.lo, volume[t].hi + arrived.hi};
      }
    }
    return true;
  }

  void reservoir(std::size_t j) {
    std::vector<Range> arriving_rate, arrived;
    if (!arriving(j, arriving_rate, arrived)) return;
    const HydroPlant& h = s_.hydro[j];
    const Reservoir& r = *h.reservoir;
    const std::string key = hydro_key(j) + ".reservoir";
    const std::size_t T = s_.durations.size();

    Releases out;
    std::vector<Range> own(T);  // the release rates the plant's limits allow
    Range v{r.initial, r.initial}, released{0.0, 0.0};
    double inflow = 0.0;  // I(t)
    for (std::size_t t = 0; t < T; ++t) {
      const double d = s_.durations[t];
      const Range q = quadratic_over(h.q0, h.q1, h.q2, h.min[t], h.max[t]);
      own[t] = {q.lo, r.spill ? kUnbounded : q.hi};
      inflow += d * r.inflow[t];
      const Range& in = arriving_rate[t];
      const Range step{v.lo + d * (r.inflow[t] + in.lo - own[t].hi), v.hi + d * (r.inflow[t] + in.hi - own[t].lo)};
      const Range could_release{released.lo + d * own[t].lo, released.hi + d * own[t].hi};
      const double base = r.initial + inflow;
      const Range summed{base + arrived[t].lo - could_release.hi, base + arrived[t].hi - could_release.lo};
      const Range reach = common(step, summed);
      const double tolerance =
          slack(std::fabs(v.lo) + std::fabs(v.hi) + std::fabs(base) + std::fabs(arrived[t].hi) +
                std::fabs(could_release.lo) + d * (std::fabs(in.hi) + std::fabs(own[t].lo)) +
                std::fabs(r.min[t]) + std::fabs(r.max[t]));
      if (reach.hi < r.min[t] - tolerance || reach.lo > r.max[t] + tolerance) {
        const bool too_low = reach.hi < r.min[t] - tolerance;
        findings_.push_back(std::string(too_low ? "minimum" : "maximum") + " volume " +
                            number_text(too_low ? r.min[t] : r.max[t]) +
                            " is out of reach: the volumes reachable by the end of the interval " + range_text(reach) +
                            ", interval " + std::to_string(t + 1) + ", " + key + (too_low ? ".min" : ".max"));
        return;
      }
      const Range next{std::clamp(reach.lo, r.min[t], r.max[t]), std::clamp(reach.hi, r.min[t], r.max[t])};
      out.rate.push_back(common(own[t], {(v.lo - next.hi) / d + r.inflow[t] + in.lo,
                                         (v.hi - next.lo) / d + r.inflow[t] + in.hi}));
      released = common(could_release, {base + arrived[t].lo - next.hi, base + arrived[t].hi - next.lo});
      out.volume.push_back(released);
      v = next;
    }

    if (r.final) {
      const double tolerance = slack(std::fabs(v.lo) + std::fabs(v.hi));
      if (*r.final < v.lo - tolerance || *r.final > v.hi + tolerance) {
        findings_.push_back("final volume " + number_text(*r.final) + " is out of reach: the end volumes reachable " +
                            range_text(v) + ", " + key + ".final");
        return;
      }
      const double base = r.initial + inflow - *r.final;
      out.volume.back() = common(out.volume.back(), {base + arrived.back().lo, base + arrived.back().hi});
    }
    // Backwards: what is released by t is what is released by t + 1 less
    // what interval t + 1 can release; the rates follow the volumes.
    for (std::size_t t = T - 1; t-- > 0;) {
      const double d = s_.durations[t + 1];
      out.volume[t] = common(out.volume[t], {out.volume[t + 1].lo - d * out.rate[t + 1].hi,
                                             out.volume[t + 1].hi - d * out.rate[t + 1].lo});
    }
    for (std::size_t t = 0; t < T; ++t) {
      const Range before = t == 0 ? Range{0.0, 0.0} : out.volume[t - 1];
      const double d = s_.durations[t];
      out.rate[t] = common(out.rate[t], {(out.volume[t].lo - before.hi) / d, (out.volume[t].hi - before.lo) / d});
    }
    releases_[j] = std::move(out);
  }

  const SystemStudy& s_;
  const std::vector<bool>& judged_;
  std::vector<std::string>& findings_;
  std::vector<Releases> releases_;  ///< per plant judged whole
};

// Σ_t d(t)·q(P(t)) is a sum of terms each within its own range.
void water_target(const SystemStudy& s, std::size_t j, std::vector<std::string>& findings) {
  const HydroPlant& h = s.hydro[j];
  Range total{0.0, 0.0};
  double scale = 0.0;
  for (std::size_t t = 0; t < s.durations.size(); ++t) {
    const Range q = quadratic_over(h.q0, h.q1, h.q2, h.min[t], h.max[t]);
    total.lo += s.durations[t] * q.lo;
    total.hi += s.durations[t] * q.hi;
    scale += s.durations[t] * (std::fabs(q.lo) + std::fabs(q.hi));
  }
  if (*h.water < total.lo - slack(scale) || *h.water > total.hi + slack(scale))
    findings.push_back("water target " + number_text(*h.water) + " is outside the " + number_text(total.lo) + " to " +
                       number_text(total.hi) + " that the plant's limits allow, " + hydro_key(j) + ".water");
}

}  // namespace

void check_water(const SystemStudy& s, const std::vector<bool>& judged, std::vector<std::string>& findings) {
  ReservoirReach(s, judged, findings).run();
  for (std::size_t j = 0; j < s.hydro.size(); ++j)
    if (s.hydro[j].water && judged[j]) water_target(s, j, findings);
}

}  // namespace talvore::study::check
