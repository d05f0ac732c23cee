/*
 * Writes a SystemStudy back out as the text of a study file, with tables for the horizon, losses,
 * thermal units and hydro plants, and numbers printed so they read back as the same doubles. A
 * downstream reservoir is named by its plant's name, looked up by index in hydro.
 */
#include "system/study_toml.hpp"

#include <cstdio>
#include <vector>

namespace talvore::testing {
namespace {

std::string number(double v) {
  char text[40];
  // Seventeen significant digits give back the same double when the text is read.
  std::snprintf(text, sizeof text, "%.17g", v);
  std::string s = text;
  // Appends .0 when the text has no point, no exponent and no n of inf or nan, so 2000 becomes
  // 2000.0 and stays a float.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

std::string array(const std::vector<double>& values) {
  std::string s = "[";
  for (std::size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + number(values[i]);
  return s + "]";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string study_as_toml(const study::SystemStudy& s) {
  std::string out = "title = " + quoted(s.title) + "\n\n[horizon]\ndurations = " + array(s.durations) +
                    "\nload = " + array(s.load) + "\n";
  if (s.losses) {
    const int K = s.units();
    out += "\n[losses]\nB = [\n";
    for (int k = 0; k < K; ++k) {
      // Row k of the row-major K×K matrix: for K = 5 and k = 1, elements 5 through 9.
      out += "  " + array(std::vector<double>(s.losses->B.begin() + k * K, s.losses->B.begin() + (k + 1) * K)) + ",\n";
    }
    out += "]\nB0 = " + array(s.losses->B0) + "\nB00 = " + number(s.losses->B00) + "\n";
  }
  for (const study::ThermalUnit& u : s.thermal) {
    out += "\n[[thermal]]\nname = " + quoted(u.name) + "\ncost = " + array({u.c0, u.c1, u.c2}) +
           "\nmin = " + array(u.min) + "\nmax = " + array(u.max) + "\n";
  }
  for (const study::HydroPlant& h : s.hydro) {
    out += "\n[[hydro]]\nname = " + quoted(h.name) + "\ndischarge = " + array({h.q0, h.q1, h.q2}) +
           "\nmin = " + array(h.min) + "\nmax = " + array(h.max) + "\n";
    if (h.water) out += "water = " + number(*h.water) + "\n";
    if (!h.reservoir) continue;
    const study::Reservoir& r = *h.reservoir;
    out += "[hydro.reservoir]\ninitial = " + number(r.initial) + "\n";
    if (r.final) out += "final = " + number(*r.final) + "\n";
    out += "min = " + array(r.min) + "\nmax = " + array(r.max) + "\ninflow = " + array(r.inflow) + "\n";
    if (r.spill) out += "spill = true\n";
    if (r.downstream) {
      out += "downstream = " + quoted(s.hydro[static_cast<std::size_t>(*r.downstream)].name) +
             "\ndelay = " + std::to_string(r.delay) + "\n";
      // With a delay of 0 the empty past_release list is left out.
      if (r.delay > 0) out += "past_release = " + array(r.past_release) + "\n";
    }
  }
  return out;
}

}  // namespace talvore::testing
