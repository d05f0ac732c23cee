#include "system/recipe.hpp"

#include <algorithm>
#include <cmath>

namespace talvore::system {
namespace {

constexpr int kBisections = 45;  // halvings of a share of [0, 1] (to 3e-14): far below any printed digit

// A QP's tolerance against the step before it, and the step assumed before the first.
constexpr double kTolerancePerStep = 1e-6;
constexpr double kFirstStep = 0.1;
// The loop ends only on a QP solved to within this many times epsln. The
// predictor-corrector meets a tolerance in fewer steps than the method's own
// direction, which went on shrinking the primal and dual residuals to 1e-16
// meanwhile; with 10 (as before it) a schedule along a nearly flat direction
// (two plants trading water at almost no cost) moved by up to 0.7 of a
// printed digit against the general NLP solver; with 1 by at most 0.05 (the
// method's own direction with 10: 1.7), at one more outer iteration.
constexpr double kFinalTolerance = 1.0;

template <typename T>
T given_or(const std::optional<T>& given, T recipe) {
  return given ? *given : recipe;
}

// The share θ in [0, 1] where the increasing function f(θ) reaches `target`:
// 0 or 1 when it stays above or below it.
template <class F>
double share_for(F f, double target) {
  if (!(f(0.0) < target)) return 0.0;
  if (!(f(1.0) > target)) return 1.0;
  double lo = 0.0, hi = 1.0;
  for (int i = 0; i < kBisections; ++i) {
    const double mid = 0.5 * (lo + hi);
    (f(mid) < target ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The schedule of the recipe in MW and volumes, before the conversion to per unit.
struct Schedule {
  std::vector<std::vector<double>> P;  // [t][k]
  std::vector<std::vector<double>> V;  // [t][j], end volumes
};

double between(double lo, double hi, double share) { return lo + share * (hi - lo); }

// A hydro plant's even share of its range: the output of interval t.
double plant_output(const study::HydroPlant& h, int t, double share) {
  return between(h.min[static_cast<std::size_t>(t)], h.max[static_cast<std::size_t>(t)], share);
}

// The release rate of plant u in interval s (volume per hour), or its past
// release when s is before the start.
double release_at(const SystemModel& m, const Schedule& sch, int u, int s) {
  const study::Reservoir& r = *m.study.hydro[static_cast<std::size_t>(u)].reservoir;
  if (s < 0) return r.past_release[static_cast<std::size_t>(s + r.delay)];
  return m.discharge(u, sch.P[static_cast<std::size_t>(s)][static_cast<std::size_t>(m.layout.unit_of_plant(u))]);
}

// The plants with reservoirs, each after the plants upstream of it.
std::vector<int> upstream_first(const SystemModel& m) {
  std::vector<int> order;
  std::vector<char> placed(static_cast<std::size_t>(m.layout.hydro_plants()), 0);
  while (static_cast<int>(order.size()) < m.layout.reservoirs()) {
    for (int j = 0; j < m.layout.hydro_plants(); ++j) {
      if (placed[static_cast<std::size_t>(j)] || !m.layout.has_reservoir(j)) continue;
      bool ready = true;
      for (int u : m.layout.upstream(j)) ready = ready && placed[static_cast<std::size_t>(u)];
      if (!ready) continue;
      placed[static_cast<std::size_t>(j)] = 1;
      order.push_back(j);
    }
  }
  return order;
}

void plan_hydro(const SystemModel& m, Schedule& sch) {
  const study::SystemStudy& s = m.study;
  const SystemLayout& v = m.layout;
  double hours = 0.0;
  for (double d : s.durations) hours += d;
  auto set_plant = [&](int j, double share) {
    for (int t = 0; t < m.T; ++t)
      sch.P[static_cast<std::size_t>(t)][static_cast<std::size_t>(v.unit_of_plant(j))] =
          plant_output(s.hydro[static_cast<std::size_t>(j)], t, share);
  };
  // Volume turned over the horizon at an even share θ of the plant's range.
  auto turned = [&](int j, double share) {
    double volume = 0.0;
    for (int t = 0; t < m.T; ++t)
      volume += m.duration(t) * m.discharge(j, plant_output(s.hydro[static_cast<std::size_t>(j)], t, share));
    return volume;
  };
  for (int j = 0; j < v.hydro_plants(); ++j) {
    if (v.has_water_target(j))
      set_plant(j, share_for([&](double th) { return turned(j, th); }, *s.hydro[static_cast<std::size_t>(j)].water));
  }
  for (int j : upstream_first(m)) {
    const study::Reservoir& r = *s.hydro[static_cast<std::size_t>(j)].reservoir;
    double available = r.initial - r.final.value_or(r.initial);
    for (int t = 0; t < m.T; ++t) {
      available += m.duration(t) * r.inflow[static_cast<std::size_t>(t)];
      for (int u : v.upstream(j)) {
        const int from = t - s.hydro[static_cast<std::size_t>(u)].reservoir->delay;
        available += m.duration(t) * release_at(m, sch, u, from);
      }
    }
    set_plant(j, share_for([&](double th) { return turned(j, th); }, available));
    double volume = r.initial;
    for (int t = 0; t < m.T; ++t) {
      double inflow = r.inflow[static_cast<std::size_t>(t)];
      for (int u : v.upstream(j))
        inflow += release_at(m, sch, u, t - s.hydro[static_cast<std::size_t>(u)].reservoir->delay);
      volume += m.duration(t) * (inflow - release_at(m, sch, j, t));
      volume = std::clamp(volume, r.min[static_cast<std::size_t>(t)], r.max[static_cast<std::size_t>(t)]);
      sch.V[static_cast<std::size_t>(t)][static_cast<std::size_t>(j)] = volume;
    }
  }
}

// Output limits of unit k in interval t, MW.
double unit_limit(const study::SystemStudy& s, int k, int t, bool upper) {
  const auto nt = static_cast<int>(s.thermal.size());
  const auto& limits =
      k < nt ? (upper ? s.thermal[static_cast<std::size_t>(k)].max : s.thermal[static_cast<std::size_t>(k)].min)
             : (upper ? s.hydro[static_cast<std::size_t>(k - nt)].max : s.hydro[static_cast<std::size_t>(k - nt)].min);
  return limits[static_cast<std::size_t>(t)];
}

// The thermal units' common share in each interval: generation less losses meets the load.
void plan_thermal(const SystemModel& m, Schedule& sch) {
  const int nt = m.layout.thermal_units();
  for (int t = 0; t < m.T; ++t) {
    std::vector<double>& P = sch.P[static_cast<std::size_t>(t)];
    auto served = [&](double share) {
      for (int i = 0; i < nt; ++i)
        P[static_cast<std::size_t>(i)] =
            between(unit_limit(m.study, i, t, false), unit_limit(m.study, i, t, true), share);
      double generation = 0.0, loss = 0.0;
      for (int k = 0; k < m.K; ++k) generation += P[static_cast<std::size_t>(k)];
      if (m.study.losses) {
        const study::Losses& l = *m.study.losses;
        loss = l.B00;
        for (int k = 0; k < m.K; ++k) {
          double bp = 0.0;
          for (int n = 0; n < m.K; ++n)
            bp += l.B[static_cast<std::size_t>(k * m.K + n)] * P[static_cast<std::size_t>(n)];
          loss += P[static_cast<std::size_t>(k)] * (bp + l.B0[static_cast<std::size_t>(k)]);
        }
      }
      return generation - loss;
    };
    served(share_for(served, m.study.load[static_cast<std::size_t>(t)]));
  }
}

}  // namespace

SystemSettings choose_settings(const study::SolverSettings& g) {
  SystemSettings s;
  s.maxext = given_or(g.maxext, s.maxext);
  s.epsext = given_or(g.epsext, s.epsext);
  s.maxit = given_or(g.maxit, s.maxit);
  s.epsln = given_or(g.epsln, s.epsln);
  s.rho = given_or(g.rho, s.rho);
  s.sigma = given_or(g.sigma, s.sigma);
  s.mu0 = given_or(g.mu0, s.mu0);
  s.epslngiv = given_or(g.epslngiv, s.epslngiv);
  s.epslnp = given_or(g.epslnp, s.epslnp);
  s.trace = g.trace;
  return s;
}

std::vector<double> starting_point(const SystemModel& m) {
  const SystemLayout& v = m.layout;
  Schedule sch;
  sch.P.assign(static_cast<std::size_t>(m.T), std::vector<double>(static_cast<std::size_t>(m.K), 0.0));
  sch.V.assign(static_cast<std::size_t>(m.T), std::vector<double>(static_cast<std::size_t>(v.hydro_plants()), 0.0));
  plan_hydro(m, sch);
  plan_thermal(m, sch);

  std::vector<double> x(static_cast<std::size_t>(m.nvar()), 0.0);
  auto set = [&](int variable, double value) { x[static_cast<std::size_t>(variable - 1)] = value; };
  const double pb = m.scale.power;
  for (int t = 0; t < m.T; ++t) {
    const std::vector<double>& P = sch.P[static_cast<std::size_t>(t)];
    for (int k = 0; k < m.K; ++k) {
      set(v.output(t, k), P[static_cast<std::size_t>(k)] / pb);
      set(v.unit_room(t, k), (unit_limit(m.study, k, t, true) - P[static_cast<std::size_t>(k)]) / pb);
    }
    for (int j = 0; j < v.hydro_plants(); ++j) {
      if (!v.has_reservoir(j) || !v.has_volume(t, j)) continue;
      const double vb = m.scale.volume[static_cast<std::size_t>(j)];
      const double V = sch.V[static_cast<std::size_t>(t)][static_cast<std::size_t>(j)];
      set(v.volume(t, j), V / vb);
      set(v.volume_room(t, j),
          (m.study.hydro[static_cast<std::size_t>(j)].reservoir->max[static_cast<std::size_t>(t)] - V) / vb);
    }
    for (int r = 0; r < v.modes(); ++r) {
      double value = 0.0;
      for (int k = 0; k < m.K; ++k)
        value += m.modes.g[static_cast<std::size_t>(r * m.K + k)] * P[static_cast<std::size_t>(k)] / pb;
      set(v.mode(t, r), value);
    }
  }
  return x;
}

double qp_tolerance(const SystemSettings& s, double previous) {
  const double step = previous < 0.0 ? kFirstStep : previous;
  const double loose = kTolerancePerStep * step;
  return loose > s.epsln ? loose : s.epsln;  // a NaN step leaves epsln
}

bool final_accuracy(const SystemSettings& s, double tolerance) { return tolerance <= kFinalTolerance * s.epsln; }

std::vector<double> starting_duals(const SystemModel& m, const std::vector<double>& xext) {
  const SystemLayout& v = m.layout;
  std::vector<double> y(static_cast<std::size_t>(m.ncons()), 0.0);
  auto output = [&](int t, int k) { return m.scale.power * xext[static_cast<std::size_t>(v.output(t, k) - 1)]; };
  std::vector<double> price(static_cast<std::size_t>(m.T), 0.0);  // $/MWh
  for (int t = 0; t < m.T; ++t) {
    double sum = 0.0;
    for (int i = 0; i < v.thermal_units(); ++i) {
      const study::ThermalUnit& u = m.study.thermal[static_cast<std::size_t>(i)];
      sum += u.c1 + 2.0 * u.c2 * output(t, i);
    }
    if (v.thermal_units() > 0) price[static_cast<std::size_t>(t)] = sum / v.thermal_units();
    y[static_cast<std::size_t>(v.balance(t) - 1)] =
        price[static_cast<std::size_t>(t)] * m.duration(t) * m.scale.power / m.scale.cost;
  }
  for (int j = 0; j < v.hydro_plants(); ++j) {
    double sum = 0.0;  // $ per volume unit
    int counted = 0;
    for (int t = 0; t < m.T; ++t) {
      const double slope = m.discharge_slope(j, output(t, v.unit_of_plant(j)));
      if (!(slope > 0.0)) continue;
      sum += price[static_cast<std::size_t>(t)] / slope;
      ++counted;
    }
    if (counted == 0) continue;
    const double value = sum / counted * m.scale.volume[static_cast<std::size_t>(j)] / m.scale.cost;
    if (v.has_water_target(j)) y[static_cast<std::size_t>(v.water_row(j) - 1)] = value;
    if (v.has_reservoir(j))
      for (int t = 0; t < m.T; ++t) y[static_cast<std::size_t>(v.reservoir_row(t, j) - 1)] = value;
  }
  return y;
}

QpStart qp_start(const SystemModel& m) {
  return {std::vector<double>(static_cast<std::size_t>(m.nvar()), 1.0),
          std::vector<double>(static_cast<std::size_t>(m.ncons()), 0.0),
          std::vector<double>(static_cast<std::size_t>(m.nvar()), 1.0)};
}

double follow_on_start(const SystemModel& m, const std::vector<double>& xext, double sigma, std::vector<double>& x,
                       std::vector<double>& z) {
  double gap = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = std::max(xext[i] - m.lower[i], kWarmFloor);
    z[i] = std::max(z[i], kWarmFloor);
    gap += x[i] * z[i];
  }
  return x.empty() ? sigma : sigma * gap / static_cast<double>(x.size());
}

}  // namespace talvore::system
