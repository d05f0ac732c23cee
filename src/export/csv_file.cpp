#include "export/csv_file.hpp"

#include "export/number_text.hpp"

namespace talvore::exports {

std::string csv_text(const StudyResults& results) {
  std::string text =
      "interval,duration_h,load_MW,thermal_MW,hydro_MW,losses_MW,turbined_Hm3,lambda_$_per_MW,price_$_per_MWh";
  for (const Limit limit : kLimits) {
    const std::string name(limit_name(limit));
    text += "," + name + "_binds," + name + "_dual_$_per_MW";
  }
  text += '\n';
  for (const IntervalResult& r : results.schedule) {
    text += std::to_string(r.row.interval);
    for (const double v : {r.row.duration, r.row.load, r.row.thermal, r.row.hydro, r.row.losses, r.row.turbined,
                           r.row.lambda, r.price}) {
      text += ',';
      text += shortest(v);
    }
    for (const LimitState& limit : r.limits) {
      text += limit.binds ? ",1," : ",0,";
      text += shortest(limit.dual);
    }
    text += '\n';
  }
  return text;
}

}  // namespace talvore::exports
