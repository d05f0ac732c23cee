/*
 * Builds the small studies the tests share, each into a fresh SystemStudy with every per-interval
 * vector sized to its horizon by repeated(). Plants are pushed in a fixed order because a
 * reservoir's downstream field is an index into hydro. long_cascade() starts from a copy of
 * cascade() and stretches its six intervals cyclically.
 */
#include "system/studies.hpp"

namespace talvore::testing {

std::vector<double> repeated(double value, int n) { return std::vector<double>(static_cast<std::size_t>(n), value); }

study::SystemStudy textbook_hydrothermal() {
  study::SystemStudy s;
  s.file = "textbook.toml";
  s.title = "Hydrothermal example: one steam unit, one reservoir";
  s.durations = repeated(12.0, 4);
  s.load = {1200.0, 1500.0, 1100.0, 1800.0};
  // Aggregate order: the name, the constant, linear and quadratic cost coefficients, then the
  // per-interval minimum and maximum output.
  s.thermal.push_back({"steam", 575.0, 9.2, 0.00184, repeated(150.0, 4), repeated(1500.0, 4)});
  study::HydroPlant h;
  h.name = "hydro";
  h.q0 = 330.0;
  h.q1 = 4.97;
  h.min = repeated(0.0, 4);
  h.max = repeated(1000.0, 4);
  study::Reservoir r;
  // Over 48 h the plant may release 100 000 + 2000·48 − 90 000 = 106 000 acre-ft in all.
  r.initial = 100000.0;
  r.final = 90000.0;
  r.min = repeated(60000.0, 4);
  r.max = repeated(120000.0, 4);
  r.inflow = repeated(2000.0, 4);
  h.reservoir = r;
  s.hydro.push_back(h);
  return s;
}

study::SystemStudy three_thermal_losses() {
  study::SystemStudy s;
  s.file = "three.toml";
  s.title = "Three thermal units with a full loss matrix";
  const int n = 4;
  s.durations = repeated(1.0, n);
  s.load = {150.0, 180.0, 120.0, 200.0};
  s.thermal.push_back({"G1", 200.0, 7.0, 0.008, repeated(10.0, n), repeated(85.0, n)});
  s.thermal.push_back({"G2", 180.0, 6.3, 0.009, repeated(10.0, n), repeated(80.0, n)});
  s.thermal.push_back({"G3", 140.0, 6.8, 0.007, repeated(10.0, n), repeated(70.0, n)});
  // Per unit on 100 MVA: B/100 in 1/MW, B0 unchanged, B00·100 in MW.
  study::Losses l;
  const double B[9] = {0.0218, 0.0093, 0.0028, 0.0093, 0.0228, 0.0017, 0.0028, 0.0017, 0.0179};
  for (double b : B) l.B.push_back(b / 100.0);
  l.B0 = {0.0003, 0.0031, 0.0015};
  l.B00 = 0.00030523 * 100.0;
  s.losses = l;
  return s;
}

study::SystemStudy cascade(int delay) {
  study::SystemStudy s;
  s.file = "cascade.toml";
  s.title = "Two thermal units, a cascade of two reservoirs and a plant with a water target";
  const int n = 6;
  s.durations = repeated(2.0, n);
  s.load = {310.0, 360.0, 420.0, 450.0, 390.0, 330.0};
  s.thermal.push_back({"coal", 300.0, 18.0, 0.012, repeated(60.0, n), repeated(250.0, n)});
  s.thermal.push_back({"gas", 120.0, 24.0, 0.030, repeated(20.0, n), repeated(150.0, n)});

  study::HydroPlant upper;
  upper.name = "upper";
  upper.q0 = 0.5;
  upper.q1 = 0.09;
  upper.q2 = 0.0001;
  upper.min = repeated(0.0, n);
  upper.max = repeated(120.0, n);
  study::Reservoir ur;
  ur.initial = 60.0;
  ur.final = 50.0;
  ur.min = repeated(30.0, n);
  ur.max = repeated(70.0, n);
  ur.inflow = {6.0, 6.5, 7.0, 6.0, 5.0, 5.5};
  // Index 1 is the lower plant, pushed right after this one.
  ur.downstream = 1;
  ur.delay = delay;
  // One past release per delayed interval; a delay of 0 leaves the list empty.
  ur.past_release.assign(static_cast<std::size_t>(delay), 5.0);
  upper.reservoir = ur;
  s.hydro.push_back(upper);

  study::HydroPlant lower;
  lower.name = "lower";
  lower.q0 = 0.3;
  lower.q1 = 0.11;
  lower.q2 = 0.00015;
  lower.min = repeated(0.0, n);
  lower.max = repeated(100.0, n);
  study::Reservoir lr;
  // No final volume is set, so the lower reservoir's end volume is left free.
  lr.initial = 40.0;
  lr.min = repeated(20.0, n);
  lr.max = {55.0, 55.0, 55.0, 45.0, 55.0, 55.0};
  lr.inflow = repeated(2.0, n);
  lr.spill = true;
  lower.reservoir = lr;
  s.hydro.push_back(lower);

  study::HydroPlant river;
  river.name = "river";
  river.q0 = 0.2;
  river.q1 = 0.1;
  river.q2 = 0.0002;
  river.min = repeated(10.0, n);
  river.max = repeated(80.0, n);
  // No reservoir: this plant is held only by its total-water target.
  river.water = 60.0;
  s.hydro.push_back(river);

  study::Losses l;
  // Five units: the two thermal and the three hydro plants.
  const int K = 5;
  const double diag[K] = {9e-5, 1.2e-4, 1.5e-4, 1.1e-4, 1.3e-4};
  for (int k = 0; k < K; ++k)
    for (int m = 0; m < K; ++m) l.B.push_back(k == m ? diag[k] : 2e-5 + 1e-6 * (k + m));
  l.B0 = {0.001, -0.002, 0.003, 0.0, 0.001};
  l.B00 = 0.5;
  s.losses = l;
  return s;
}

study::SystemStudy spilling_reservoir() {
  study::SystemStudy s;
  s.file = "spill.toml";
  s.title = "A reservoir that spills";
  const int n = 6;
  s.durations = repeated(4.0, n);
  s.load = {300.0, 350.0, 400.0, 420.0, 380.0, 320.0};
  s.thermal.push_back({"steam", 100.0, 20.0, 0.01, repeated(50.0, n), repeated(400.0, n)});
  study::HydroPlant h;
  h.name = "dam";
  h.q0 = 1.0;
  h.q1 = 0.05;
  h.q2 = 0.0;
  h.min = repeated(0.0, n);
  h.max = repeated(200.0, n);
  study::Reservoir r;
  r.initial = 50.0;
  r.min = repeated(40.0, n);
  r.max = repeated(60.0, n);
  r.inflow = {20.0, 3.0, 3.0, 20.0, 3.0, 3.0};
  r.spill = true;
  h.reservoir = r;
  s.hydro.push_back(h);
  return s;
}

study::SystemStudy forced_spill(bool with_thermal) {
  study::SystemStudy s;
  s.file = "forced.toml";
  s.title = "Spill forced, its split free";
  // Hydro only: two intervals and no thermal unit, so the plant alone carries the load.
  const int n = with_thermal ? 4 : 2;
  s.durations = repeated(2.0, n);
  s.load = with_thermal ? std::vector<double>{300.0, 400.0, 350.0, 320.0} : std::vector<double>{100.0, 120.0};
  if (with_thermal) s.thermal.push_back({"t", 0.0, 10.0, 0.01, repeated(50.0, n), repeated(400.0, n)});
  study::HydroPlant h;
  h.name = "h";
  h.q0 = with_thermal ? 1.0 : 0.0;
  h.q1 = 0.1;
  h.q2 = with_thermal ? 1e-4 : 0.0;
  h.min = repeated(0.0, n);
  h.max = repeated(200.0, n);
  study::Reservoir r;
  r.initial = with_thermal ? 500.0 : 100.0;
  // Hydro-only trace: 100 + 1·2·2 inflow − (0.1·100 + 0.1·120)·2 release = 60, so 2 must spill to
  // end at 58.
  r.final = with_thermal ? 500.0 : 58.0;
  r.min = repeated(0.0, n);
  r.max = repeated(with_thermal ? 2000.0 : 200.0, n);
  r.inflow = repeated(with_thermal ? 40.0 : 1.0, n);
  r.spill = true;
  h.reservoir = r;
  s.hydro.push_back(h);
  return s;
}

study::SystemStudy long_cascade(int intervals, int delay) {
  // six supplies the loads and the water target; the loops below stretch s's own copies, each read
  // before it is overwritten.
  const study::SystemStudy six = cascade(delay);
  study::SystemStudy s = six;
  s.durations = repeated(1.0, intervals);
  auto stretch = [&](const std::vector<double>& v) {
    std::vector<double> out;
    // Interval t takes the value of interval t % 6, so eight intervals run through 0 to 5, then 0
    // and 1 again.
    for (int t = 0; t < intervals; ++t) out.push_back(v[static_cast<std::size_t>(t % 6)]);
    return out;
  };
  s.load = stretch(six.load);
  for (study::ThermalUnit& u : s.thermal) u.min = stretch(u.min), u.max = stretch(u.max);
  for (study::HydroPlant& h : s.hydro) {
    h.min = stretch(h.min);
    h.max = stretch(h.max);
    if (h.reservoir) {
      h.reservoir->min = stretch(h.reservoir->min);
      h.reservoir->max = stretch(h.reservoir->max);
      // past_release is left as cascade() set it, since its length follows the delay, not the
      // horizon.
      h.reservoir->inflow = stretch(h.reservoir->inflow);
    }
  }
  // The cascade's 60 over 6·2 = 12 h, rescaled to the new horizon: 24 intervals of 1 h give 120.
  s.hydro[2].water = *six.hydro[2].water * intervals / 12.0;
  return s;
}

}  // namespace talvore::testing
