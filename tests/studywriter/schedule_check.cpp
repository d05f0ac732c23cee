#include "studywriter/schedule_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace talvore::testing {
namespace {

// Half a unit in the last of `digits` significant digits of v: how far the
// printed v may be from the value it stands for. A hair more, for a value on
// a tie: 65.105 computed as 65.10499999... prints 65.10, exactly half a unit
// from the target.
double half_unit(double v, int digits = 4) {
  constexpr double kTie = 1 + 1e-9;
  if (v == 0) return kTie * 0.5 * std::pow(10.0, -digits);  // 0.000 under G10.4
  const double e = std::floor(std::log10(std::fabs(v))) + 1;
  return kTie * 0.5 * std::pow(10.0, e - digits);
}

template <typename... Values>
std::string text(const char* format, Values... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

}  // namespace

double Deviations::worst() const {
  return std::max({balance, limits, losses, volume, cost, thermal_optimality, hydro_optimality});
}

Deviations check_schedule(const studywriter::StudyDescription& s, const ReportSchedule& r,
                          std::vector<std::string>& failures) {
  Deviations dev;
  const std::size_t n = s.dur.size();
  auto note = [&](double& worst, double deviation, const std::string& what) {
    worst = std::max(worst, deviation);
    if (!(deviation <= 1.0)) failures.push_back(what);
  };
  if (r.rows.size() != n) {
    failures.push_back("the table has " + std::to_string(r.rows.size()) + " rows for " + std::to_string(n) +
                       " intervals");
    return dev;
  }
  const double dw = half_unit(r.water_value);
  double volume = 0, volume_tolerance = 0, cost = 0, cost_tolerance = half_unit(r.total_cost);
  for (std::size_t i = 0; i < n; ++i) {
    const ReportRow& row = r.rows[i];
    const std::string where = "interval " + std::to_string(i + 1) + ": ";
    const double dur = s.dur[i], pt = row.pt, ph = row.ph;
    const double dpt = half_unit(pt), dph = half_unit(ph);
    if (row.interval != static_cast<int>(i + 1)) failures.push_back(where + "numbered " + std::to_string(row.interval));

    // Losses from the loss formula, and the balance: generation less losses is the load.
    const double losses = s.zeta_0 + s.zeta_t * pt + s.zeta_h * ph + 0.5 * s.gamma_t * pt * pt + 0.5 * s.gamma_h * ph * ph;
    const double lt = s.zeta_t + s.gamma_t * pt, lh = s.zeta_h + s.gamma_h * ph;  // d losses / d pt, d ph
    note(dev.losses, std::fabs(row.losses - losses) / (half_unit(row.losses) + std::fabs(lt) * dpt + std::fabs(lh) * dph),
         where + text("losses %g, formula %g", row.losses, losses));
    note(dev.balance, std::fabs(pt + ph - losses - s.load[i]) / (std::fabs(1 - lt) * dpt + std::fabs(1 - lh) * dph),
         where + text("pt + ph - losses = %g for the load %g", pt + ph - losses, s.load[i]));

    // Limits.
    double over = std::max({(s.ptmin - pt) / dpt, (pt - s.ptmax) / dpt, (s.phmin - ph) / dph, (ph - s.phmax) / dph, 0.0});
    note(dev.limits, over, where + text("pt %g or ph %g outside the limits", pt, ph));

    // Water of the interval.
    note(dev.volume, std::fabs(row.volume - dur * (s.a0 + s.a1 * ph)) / (half_unit(row.volume) + dur * s.a1 * dph),
         where + text("volume %g, dur (a0 + a1 ph) = %g", row.volume, dur * (s.a0 + s.a1 * ph)));
    volume += dur * (s.a0 + s.a1 * ph);
    volume_tolerance += dur * s.a1 * dph;

    const double marginal = dur * (s.c1 + s.qqq * pt);  // dur F'(pt)
    cost += dur * (s.c0 + s.c1 * pt + 0.5 * s.qqq * pt * pt);
    cost_tolerance += std::fabs(marginal) * dpt;

    // Optimality, with the report's Lambda (d cost / d load of the interval)
    // and water value (- d cost / d vtot): the thermal unit at
    //   dur F'(pt) = Lambda (1 - dL/dpt)
    // and the hydro unit at
    //   Lambda (1 - dL/dph) = dur a1 w
    // where they are free; at a limit, the side that would move past it.
    const double lambda = row.lambda, dl = half_unit(lambda);
    {
      const double lhs = lambda * (1 - lt), rhs = marginal;
      const double tol = dl * std::fabs(1 - lt) + std::fabs(lambda) * s.gamma_t * dpt + dur * s.qqq * dpt;
      const bool at_min = pt - s.ptmin <= dpt, at_max = s.ptmax - pt <= dpt;
      double d = std::fabs(lhs - rhs) / tol;
      if (at_min && !at_max) d = std::max(0.0, (lhs - rhs) / tol);  // would like less: Lambda (1 - dL/dpt) <= dur F'
      if (at_max && !at_min) d = std::max(0.0, (rhs - lhs) / tol);  // would like more: Lambda (1 - dL/dpt) >= dur F'
      note(dev.thermal_optimality, d, where + text("thermal: Lambda (1 - dL/dpt) = %g, dur F'(pt) = %g (pt %g)", lhs, rhs, pt));
    }
    {
      const double lhs = lambda * (1 - lh), rhs = dur * s.a1 * r.water_value;
      const double tol = dl * std::fabs(1 - lh) + std::fabs(lambda) * s.gamma_h * dph + dur * s.a1 * dw;
      const bool at_min = ph - s.phmin <= dph, at_max = s.phmax - ph <= dph;
      double d = std::fabs(lhs - rhs) / tol;
      if (at_min && !at_max) d = std::max(0.0, (lhs - rhs) / tol);
      if (at_max && !at_min) d = std::max(0.0, (rhs - lhs) / tol);
      note(dev.hydro_optimality, d, where + text("hydro: Lambda (1 - dL/dph) = %g, dur a1 w = %g (ph %g)", lhs, rhs, ph));
    }
  }
  // The water target, from the schedule and as the report totals it.
  note(dev.volume, std::fabs(volume - s.vtot) / volume_tolerance, text("water turbined %g for vtot %g", volume, s.vtot));
  note(dev.volume, std::fabs(r.total_volume - s.vtot) / half_unit(r.total_volume),
       text("total volume %g for vtot %g", r.total_volume, s.vtot));
  // The cost of the data file's F over the schedule.
  note(dev.cost, std::fabs(r.total_cost - cost) / cost_tolerance, text("total cost %g, sum of dur F(pt) %g", r.total_cost, cost));
  return dev;
}

}  // namespace talvore::testing
