/*
 * Reads a JSON fixture into a SystemStudy field by field. Required keys go through at(); optional
 * ones are checked with contains() first and left unset when absent. Only a file that cannot be
 * opened raises std::runtime_error here; a missing key or a wrong type raises the JSON library's
 * own exception.
 */
#include "system/study_json.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace talvore::testing {
namespace {

std::vector<double> numbers(const nlohmann::json& j) { return j.get<std::vector<double>>(); }

}  // namespace

study::SystemStudy study_from_json(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  const nlohmann::json d = nlohmann::json::parse(in);
  study::SystemStudy s;
  s.file = d.at("file").get<std::string>();
  s.title = d.at("title").get<std::string>();
  s.durations = numbers(d.at("durations"));
  s.load = numbers(d.at("load"));
  for (const auto& u : d.at("thermal")) {
    const std::vector<double> c = numbers(u.at("cost"));
    // cost holds the constant, linear and quadratic coefficients by position; fewer than three
    // entries throw from at().
    s.thermal.push_back({u.at("name").get<std::string>(), c.at(0), c.at(1), c.at(2), numbers(u.at("min")), numbers(u.at("max"))});
  }
  for (const auto& p : d.at("hydro")) {
    study::HydroPlant h;
    h.name = p.at("name").get<std::string>();
    const std::vector<double> q = numbers(p.at("discharge"));
    h.q0 = q.at(0);
    h.q1 = q.at(1);
    h.q2 = q.at(2);
    h.min = numbers(p.at("min"));
    h.max = numbers(p.at("max"));
    if (p.contains("water")) h.water = p.at("water").get<double>();
    if (p.contains("reservoir")) {
      const auto& r = p.at("reservoir");
      study::Reservoir res;
      res.initial = r.at("initial").get<double>();
      if (r.contains("final")) res.final = r.at("final").get<double>();
      res.min = numbers(r.at("min"));
      res.max = numbers(r.at("max"));
      res.inflow = numbers(r.at("inflow"));
      // spill is required in every reservoir, unlike final.
      res.spill = r.at("spill").get<bool>();
      // delay and past_release are read only together with downstream, and then both are required.
      if (r.contains("downstream")) {
        res.downstream = r.at("downstream").get<int>();
        res.delay = r.at("delay").get<int>();
        res.past_release = numbers(r.at("past_release"));
      }
      h.reservoir = res;
    }
    s.hydro.push_back(h);
  }
  if (d.contains("losses")) {
    const auto& l = d.at("losses");
    s.losses = study::Losses{numbers(l.at("B")), numbers(l.at("B0")), l.at("B00").get<double>()};
  }
  // The solver object must be present even though only its trace level is read.
  const auto& solver = d.at("solver");
  if (solver.contains("trace")) s.solver.trace = solver.at("trace").get<int>();
  return s;
}

}  // namespace talvore::testing
