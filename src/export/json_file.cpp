#include "export/json_file.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

#include "export/findings_text.hpp"
#include "export/json_pieces.hpp"
#include "export/program_version.hpp"
#include "export/run_status.hpp"
#include "export/text_encoding.hpp"
#include "solve/solve_study.hpp"

namespace talvore::exports {
namespace {

Json units() {
  return {{"duration", "h"},          {"load", "MW"},           {"thermal", "MW"},
          {"hydro", "MW"},            {"losses", "MW"},         {"turbined", "Hm3"},
          {"lambda", "$/MW"},         {"price", "$/MWh"},       {"limit_dual", "$/MW"},
          {"turbined_volume", "Hm3"}, {"thermal_cost", "$"},    {"water_value", "$/Hm3"},
          {"step_norm", "per unit"},  {"epsext", "per unit"}};
}

// One array per column; `value` picks the column's value of a row.
template <class Row, class Value>
Json column(const std::vector<Row>& rows, Value value) {
  Json list = Json::array();
  for (const Row& row : rows) list.push_back(value(row));
  return list;
}

Json schedule(const StudyResults& r) {
  const auto& rows = r.schedule;
  Json table = {
      {"interval", column(rows, [](const IntervalResult& x) { return x.row.interval; })},
      {"duration", column(rows, [](const IntervalResult& x) { return x.row.duration; })},
      {"load", column(rows, [](const IntervalResult& x) { return x.row.load; })},
      {"thermal", column(rows, [](const IntervalResult& x) { return x.row.thermal; })},
      {"hydro", column(rows, [](const IntervalResult& x) { return x.row.hydro; })},
      {"losses", column(rows, [](const IntervalResult& x) { return x.row.losses; })},
      {"turbined", column(rows, [](const IntervalResult& x) { return x.row.turbined; })},
      {"lambda", column(rows, [](const IntervalResult& x) { return x.row.lambda; })},
      {"price", column(rows, [](const IntervalResult& x) { return x.price; })},
  };
  for (std::size_t l = 0; l < kLimits.size(); ++l) {
    const std::string name(limit_name(kLimits[l]));
    table[name + "_binds"] = column(rows, [l](const IntervalResult& x) { return x.limits[l].binds; });
    table[name + "_dual"] = column(rows, [l](const IntervalResult& x) { return x.limits[l].dual; });
  }
  return table;
}

// One warning of the data check, made from the finding its line on standard error is made from.
Json warning(const model::Finding& f) {
  Json w;
  w["kind"] = std::string(model::kind_name(f.kind));
  w["field"] = f.field;
  if (f.kind == model::FindingKind::title_control_character) {
    w["value"] = f.text;  // the character, escaped as \xNN
  } else {
    w["value"] = f.value;  // null when not finite
  }
  w["unit"] = f.unit;
  const bool bounded = !std::isnan(f.lowest) || !std::isnan(f.highest);
  w["range"] = bounded ? Json{{"from", f.lowest}, {"to", f.highest}} : Json(nullptr);
  w["reason"] = std::string(model::reason(f.kind));
  w["interval"] = f.interval > 0 ? Json(f.interval) : Json(nullptr);
  w["record"] = f.record;
  if (f.kind == model::FindingKind::implied_decimals) {
    w["written"] = f.text;
    w["meant"] = model::meant_value(f);
    w["line"] = f.line;
    w["columns"] = {f.first_column, f.last_column};
  }
  w["message"] = as_utf8(model::message(f));
  return w;
}

Json warnings(const StudyResults& r) {
  Json list = Json::array();
  for (const model::Finding& f : r.warnings) list.push_back(warning(f));
  return list;
}

// The study's data in the data file's units.
Json inputs(const StudyResults& r) {
  const StudyInputs& in = r.inputs;
  return {
      {"duration", in.duration},
      {"load", in.load},
      {"pbase", in.pbase},
      {"thermal", {{"cost_curve", "F(pt) = c0 + c1 pt + 0.5 qqq pt^2"},
                   {"c0", in.c0}, {"c1", in.c1}, {"qqq", in.qqq}, {"ptmin", in.ptmin}, {"ptmax", in.ptmax}}},
      {"hydro", {{"water_curve", "q(ph) = a0 + a1 ph"},
                 {"a0", in.a0}, {"a1", in.a1}, {"phmin", in.phmin}, {"phmax", in.phmax}}},
      {"water_target", in.vtot},
      {"losses", {{"formula", "zeta_0 + zeta_t pt + zeta_h ph + 0.5 gamma_t pt^2 + 0.5 gamma_h ph^2"},
                  {"zeta_0", in.zeta_0}, {"zeta_t", in.zeta_t}, {"zeta_h", in.zeta_h},
                  {"gamma_t", in.gamma_t}, {"gamma_h", in.gamma_h}}},
      {"solver", {{"maxext", in.maxext}, {"epsext", in.epsext}, {"rhoext", in.rhoext}, {"rho", in.rho},
                  {"epsln", in.epsln}, {"maxit", in.maxit}, {"bigm", in.bigm}, {"sigma", in.sigma},
                  {"epslnp", in.epslnp}, {"epslngiv", in.epslngiv}, {"mu0", in.mu0}, {"iprint", in.iprint}}},
      {"units", {{"duration", "h"}, {"load", "MW"}, {"pbase", "MW"}, {"c0", "$/h"}, {"c1", "$/MWh"},
                 {"qqq", "$/MW^2h"}, {"ptmin", "MW"}, {"ptmax", "MW"}, {"a0", "Hm3/h"}, {"a1", "Hm3/MWh"},
                 {"phmin", "MW"}, {"phmax", "MW"}, {"water_target", "Hm3"}, {"zeta_0", "MW"},
                 {"zeta_t", "MW/MW"}, {"zeta_h", "MW/MW"}, {"gamma_t", "1/MW"}, {"gamma_h", "1/MW"},
                 {"epsext", "per unit"}}},
  };
}

Json last_iterate(const StudyResults& r) {
  const auto& rows = r.last_iterate;
  return {{"interval", column(rows, [](const IterateRow& x) { return x.interval; })},
          {"duration", column(rows, [](const IterateRow& x) { return x.duration; })},
          {"load", column(rows, [](const IterateRow& x) { return x.load; })},
          {"thermal", column(rows, [](const IterateRow& x) { return x.thermal; })},
          {"hydro", column(rows, [](const IterateRow& x) { return x.hydro; })}};
}

}  // namespace

Json record_head(const RecordHead& h) {
  Json record;
  record["generator"] = "talvore-export";
  record["version"] = std::string(program_version());
  record["study"] = name_as_utf8(h.name);
  record["data_file"] = name_as_utf8(h.data_file);
  // A name that is not UTF-8 is shown by its bytes, escaped as \xNN.
  record["names_escaped"] = !is_utf8(h.name) || !is_utf8(h.data_file);
  record["title"] = as_utf8(h.title);
  record["intervals"] = h.intervals;
  record["status"] = std::string(run_status(h.outcome, h.history).name);
  record["exit_status"] = solve::exit_status(h.outcome);
  record["outer_iterations"] = h.outer_iterations;
  record["epsext"] = h.epsext;
  record["iterations"] = iterations_json(h.history);
  record["iterations_left_out"] = left_out_json(h.left_out);
  return record;
}

Json iterations_json(const std::vector<sqp::OuterIteration>& history) {
  Json list = Json::array();
  for (const sqp::OuterIteration& it : history) {
    list.push_back({{"outer_iteration", it.kext},
                    {"qp_iterations", it.k},
                    {"qp_converged", it.qp_converged},
                    {"step_norm", it.xnorm}});
  }
  return list;
}

Json left_out_json(const sqp::LeftOutIterations& out) {
  if (out.count == 0) return nullptr;
  return {{"count", out.count},
          {"first_outer_iteration", out.first_kext},
          {"last_outer_iteration", out.last_kext},
          {"qp_iterations", out.qp_iterations},
          {"smallest_step_norm", out.smallest_step},
          {"largest_step_norm", out.largest_step}};
}

std::string json_text(const StudyResults& r) {
  Json record = record_head({r.name, r.data_file, r.title, r.intervals, r.outcome, r.outer_iterations, r.epsext,
                             r.history, r.left_out});
  record["warnings"] = warnings(r);
  const std::string cause = likely_cause(r);
  record["likely_cause"] = cause.empty() ? Json(nullptr) : Json(as_utf8(cause));
  if (r.converged()) {
    record["totals"] = {{"turbined_volume", r.turbined_volume},
                        {"thermal_cost", r.thermal_cost},
                        {"water_value", r.water_value}};
  } else {
    record["totals"] = nullptr;
  }
  record["units"] = units();
  record["schedule"] = r.converged() ? schedule(r) : Json(nullptr);
  record["last_iterate"] = r.converged() ? Json(nullptr) : last_iterate(r);
  record["inputs"] = inputs(r);
  return record.dump(2) + "\n";
}

}  // namespace talvore::exports
