/*
 * Writes the JSON record of a system study. system_json_text starts from the shared record_head
 * and adds the warnings, the likely cause, the totals, a units legend, the schedule or the last
 * iterate, and the study's inputs. r.converged() picks the branch: a converged run gets totals and
 * a schedule with a null last_iterate, and a stopped run gets the reverse. Per-unit and per-plant
 * series are JSON objects keyed by name, so a name repeated among units keeps only its last entry.
 * Warning and cause texts go through as_utf8 before they enter the record.
 */
#include "export/system_json.hpp"

#include "export/findings_text.hpp"
#include "export/json_pieces.hpp"
#include "export/text_encoding.hpp"

namespace talvore::exports {
namespace {

// A fixed legend from each schedule and totals field to its unit; V stands for the study's own
// volume unit.
Json units() {
  return {{"duration", "h"},
          {"load", "MW"},
          {"losses", "MW"},
          {"price", "$/MWh"},
          {"thermal", "MW"},
          {"hydro", "MW"},
          {"discharge", "V/h"},
          {"spill", "V/h"},
          {"volume", "V"},
          {"water_value", "$/V"},
          {"thermal_cost", "$"},
          {"turbined", "V"},
          {"spilled", "V"},
          {"step_norm", "per unit"},
          {"epsext", "per unit"},
          {"V", "the study's volume unit (Hm3, acre-ft, ...), as its volumes are written"}};
}

Json intervals(const SystemExport& r) {
  Json list = Json::array();
  // Interval numbers count from 1 up to r.intervals(), so three intervals give [1, 2, 3].
  for (int t = 1; t <= r.intervals(); ++t) list.push_back(t);
  return list;
}

// Each unit's outputs, by name.
template <class Unit>
Json outputs(const std::vector<Unit>& units) {
  Json by_name = Json::object();
  // Assigning by name means a later unit with the same name overwrites the earlier one's entry.
  for (const Unit& u : units) by_name[u.name] = u.output;
  return by_name;
}

Json schedule(const SystemExport& r) {
  const system::SystemResults& s = r.results;
  Json duration = Json::array(), load = Json::array(), losses = Json::array(), price = Json::array();
  // Four parallel arrays, each with one entry per interval result, in interval order.
  for (const system::IntervalResults& i : s.intervals) {
    duration.push_back(i.duration);
    load.push_back(i.load);
    losses.push_back(i.losses);
    price.push_back(i.price);
  }
  Json discharge = Json::object(), water_value = Json::object(), reservoir = Json::object();
  // Every hydro plant gets a discharge and a water value entry. Only plants with a reservoir get
  // volume and spill, so reservoir may stay an empty object.
  for (const system::HydroResults& h : s.hydro) {
    discharge[h.name] = h.discharge;
    water_value[h.name] = h.water_value;
    if (h.reservoir) reservoir[h.name] = {{"volume", h.volume}, {"spill", h.spill}};
  }
  return {{"interval", intervals(r)}, {"duration", duration},   {"load", load},
          {"losses", losses},         {"price", price},         {"thermal", outputs(s.thermal)},
          {"hydro", outputs(s.hydro)}, {"discharge", discharge}, {"water_value", water_value},
          {"reservoir", reservoir},   {"binding_limits", r.binding}};
}

Json totals(const SystemExport& r) {
  Json cost = Json::object(), turbined = Json::object(), spilled = Json::object();
  // The totals are keyed by name in the same way as the schedule, alongside the overall thermal
  // cost.
  for (const system::ThermalResults& u : r.results.thermal) cost[u.name] = u.cost;
  for (const system::HydroResults& h : r.results.hydro) {
    turbined[h.name] = h.turbined;
    spilled[h.name] = h.spilled;
  }
  return {{"thermal_cost", r.results.thermal_cost}, {"cost", cost}, {"turbined", turbined}, {"spilled", spilled}};
}

// The point a run that did not converge stopped at: not a solution.
Json last_iterate(const SystemExport& r) {
  const system::SystemResults& s = r.results;
  Json volume = Json::object();
  // Only reservoir plants have a volume here. Duration and load are the study's own series, not
  // the per-interval results that schedule reads.
  for (const system::HydroResults& h : s.hydro)
    if (h.reservoir) volume[h.name] = h.volume;
  return {{"interval", intervals(r)},
          {"duration", r.study.durations},
          {"load", r.study.load},
          {"thermal", outputs(s.thermal)},
          {"hydro", outputs(s.hydro)},
          {"volume", volume}};
}

// A per-interval array of the study, or its one value when all are equal.
Json per_interval(const std::vector<double>& values) {
  // Returns the whole array at the first value that differs from the first one. {5, 5, 5} gives 5,
  // {5, 6} gives [5, 6], and an empty series gives null. A NaN first value never compares equal,
  // so such a series always comes back as an array.
  for (const double v : values)
    if (!(v == values.front())) return values;
  return values.empty() ? Json(nullptr) : Json(values.front());
}

Json inputs(const SystemExport& r) {
  const study::SystemStudy& s = r.study;
  Json thermal = Json::array();
  for (const study::ThermalUnit& u : s.thermal)
    thermal.push_back({{"name", u.name},
                       {"cost", {u.c0, u.c1, u.c2}},
                       {"min", per_interval(u.min)},
                       {"max", per_interval(u.max)}});
  Json hydro = Json::array();
  for (const study::HydroPlant& h : s.hydro) {
    Json plant = {{"name", h.name},
                  {"discharge", {h.q0, h.q1, h.q2}},
                  {"min", per_interval(h.min)},
                  {"max", per_interval(h.max)}};
    if (h.water) plant["water"] = *h.water;
    if (h.reservoir) {
      const study::Reservoir& res = *h.reservoir;
      // A free final volume is written as null.
      Json reservoir = {{"initial", res.initial},
                        {"final", res.final ? Json(*res.final) : Json(nullptr)},
                        {"min", per_interval(res.min)},
                        {"max", per_interval(res.max)},
                        {"inflow", per_interval(res.inflow)},
                        {"spill", res.spill}};
      // The downstream plant's name, the delay and the earlier releases are written only for a
      // reservoir that releases into another plant.
      if (res.downstream) {
        reservoir["downstream"] = s.hydro[static_cast<std::size_t>(*res.downstream)].name;
        reservoir["delay"] = res.delay;
        reservoir["past_release"] = res.past_release;
      }
      plant["reservoir"] = reservoir;
    }
    hydro.push_back(plant);
  }
  Json losses = nullptr;
  if (s.losses) {
    // B is stored flat, with K times K values row after row, and is cut into K rows of K. With K =
    // 3, row 1 takes flat entries 3 to 5, so B must hold at least K times K values.
    const auto K = static_cast<std::size_t>(s.units());
    Json rows = Json::array();
    for (std::size_t k = 0; k < K; ++k)
      rows.push_back(std::vector<double>(s.losses->B.begin() + static_cast<std::ptrdiff_t>(k * K),
                                         s.losses->B.begin() + static_cast<std::ptrdiff_t>((k + 1) * K)));
    losses = {{"formula", "P'·B·P + B0'·P + B00, the thermal units then the hydro plants"},
              {"B", rows},
              {"B0", s.losses->B0},
              {"B00", s.losses->B00}};
  }
  // trace is always written here, even when zero. The nested units object explains the input
  // fields, while the top-level units legend covers the schedule.
  return {{"durations", s.durations},
          {"load", s.load},
          {"thermal", thermal},
          {"hydro", hydro},
          {"losses", losses},
          {"trace", s.solver.trace},
          {"units", {{"durations", "h"},
                     {"load", "MW"},
                     {"cost", "c0 $/h, c1 $/MWh, c2 $/MW^2h: F(P) = c0 + c1 P + c2 P^2"},
                     {"discharge", "q0 V/h, q1 V/MWh, q2 V/MW^2h: q(P) = q0 + q1 P + q2 P^2"},
                     {"min", "MW, or V for a reservoir"},
                     {"max", "MW, or V for a reservoir"},
                     {"water", "V"},
                     {"initial", "V"},
                     {"final", "V"},
                     {"inflow", "V/h"},
                     {"past_release", "V/h"},
                     {"B", "1/MW"},
                     {"B0", "MW/MW"},
                     {"B00", "MW"}}}};
}

Json warnings(const SystemExport& r) {
  Json list = Json::array();
  // Each warning becomes an object with a single message field.
  for (const std::string& w : r.warnings) list.push_back({{"message", as_utf8(w)}});
  return list;
}

}  // namespace

std::string system_json_text(const SystemExport& r) {
  Json record = record_head({r.name, r.study_file, r.study.title, r.intervals(), r.outcome, r.outer_iterations,
                             r.epsext, r.history, r.left_out});
  record["warnings"] = warnings(r);
  const std::string cause = system_likely_cause(r);
  // An empty cause is written as null rather than as an empty string.
  record["likely_cause"] = cause.empty() ? Json(nullptr) : Json(as_utf8(cause));
  // converged() is tested for each field, so exactly one of schedule and last_iterate is non-null,
  // and totals go with schedule.
  record["totals"] = r.converged() ? totals(r) : Json(nullptr);
  record["units"] = units();
  record["schedule"] = r.converged() ? schedule(r) : Json(nullptr);
  record["last_iterate"] = r.converged() ? Json(nullptr) : last_iterate(r);
  record["inputs"] = inputs(r);
  // dump(2) indents by two, and the added line feed ends the file.
  return record.dump(2) + "\n";
}

}  // namespace talvore::exports
