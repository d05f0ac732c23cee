#include "export/json_file.hpp"

#include <nlohmann/json.hpp>

#include "driver/phases.hpp"
#include "export/run_status.hpp"
#include "export/text_encoding.hpp"

namespace talvore::exports {
namespace {

using Json = nlohmann::ordered_json;

Json iterations(const StudyResults& r) {
  Json list = Json::array();
  for (const model::OuterIteration& it : r.history) {
    list.push_back({{"outer_iteration", it.kext},
                    {"qp_iterations", it.k},
                    {"qp_converged", it.qp_converged},
                    {"step_norm", it.xnorm}});
  }
  return list;
}

// The middle of a long run, which the record sums up instead of listing.
Json left_out(const StudyResults& r) {
  const model::LeftOutIterations& out = r.left_out;
  if (out.count == 0) return nullptr;
  return {{"count", out.count},
          {"first_outer_iteration", out.first_kext},
          {"last_outer_iteration", out.last_kext},
          {"qp_iterations", out.qp_iterations},
          {"smallest_step_norm", out.smallest_step},
          {"largest_step_norm", out.largest_step}};
}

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

Json last_iterate(const StudyResults& r) {
  const auto& rows = r.last_iterate;
  return {{"interval", column(rows, [](const IterateRow& x) { return x.interval; })},
          {"duration", column(rows, [](const IterateRow& x) { return x.duration; })},
          {"load", column(rows, [](const IterateRow& x) { return x.load; })},
          {"thermal", column(rows, [](const IterateRow& x) { return x.thermal; })},
          {"hydro", column(rows, [](const IterateRow& x) { return x.hydro; })}};
}

}  // namespace

std::string json_text(const StudyResults& r) {
  Json record;
  // First, so that the export knows its own files (export_kinds.cpp).
  record["generator"] = "talvore-export";
  record["study"] = name_as_utf8(r.name);
  record["data_file"] = name_as_utf8(r.data_file);
  // A name that is not UTF-8 is shown by its bytes, escaped as \xNN.
  record["names_escaped"] = !is_utf8(r.name) || !is_utf8(r.data_file);
  record["title"] = as_utf8(r.title);
  record["intervals"] = r.intervals;
  record["status"] = std::string(run_status(r.outcome, r.history).name);
  record["exit_status"] = driver::exit_status(r.outcome);
  record["outer_iterations"] = r.outer_iterations;
  record["epsext"] = r.epsext;
  record["iterations"] = iterations(r);
  record["iterations_left_out"] = left_out(r);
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
  return record.dump(2) + "\n";
}

}  // namespace talvore::exports
