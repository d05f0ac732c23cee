#pragma once
// A look at the data before the solve for what makes a study infeasible or
// is almost surely a typing slip: a real written without a decimal point that
// read with the layout's implied decimals, limits that cross, a load the two
// units cannot meet, a water target outside the volumes the loads, the losses
// and the limits allow, a duration that is not positive, a title with a
// control character, values that are not finite numbers (INF, NaN, or
// overflowing once converted), and settings that let a run go on for hours or
// write a report of terabytes: an epsext that is not positive, a maxext or
// maxit beyond what any study needs, a trace level that predicts a report
// larger than 1 GB (report_size.hpp). The run goes on whatever it finds; the
// findings only explain a run that fails or say what it will cost.
//
// Each finding is one record (Finding): the warning line on standard error
// and the exports' warnings are both made from it, so they always agree.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "input/model_data.hpp"

namespace talvore::model {

enum class FindingKind {
  implied_decimals,           ///< a real written without a point read with the layout's implied decimals
  duration_not_positive,      ///< dur(k) <= 0
  load_cannot_be_met,         ///< beyond what the two units deliver net of the losses
  limits_cross,               ///< ptmin above ptmax, or phmin above phmax
  water_target_out_of_reach,  ///< vtot outside the volumes the loads, losses and limits allow
  title_control_character,    ///< which the report's banners copy
  not_finite,                 ///< INF or NaN, as read or once the model converts it
  too_large,                  ///< finite, but its square, which the solver forms, is not
  epsext_not_positive,        ///< the outer loop may never converge
  maxext_too_large,           ///< more outer iterations than any study needs
  maxit_too_large,            ///< more inner steps than any quadratic programme needs
  report_too_large,           ///< a report of more than 1 GB predicted
};

/// What a report_too_large finding predicts.
struct PredictedReport {
  int intervals = 0;
  double bytes = 0.0;       ///< of the whole report
  double step_bytes = 0.0;  ///< of each inner step (0 at trace levels that print none)
  double outer = 0.0;       ///< outer iterations assumed
  double steps = 0.0;       ///< inner steps of each
};

constexpr double kNoBound = std::numeric_limits<double>::quiet_NaN();

/// One finding. The values are in the data file's units (MW, h, Hm3), except
/// for what the model makes of them (not_finite, too_large), which are the
/// model's own (per unit where the subject says so).
struct Finding {
  FindingKind kind = FindingKind::not_finite;
  std::string field;    ///< the value's name: "vtot", "load(2)", "xext(9)", or the model's "cc(3)", "c00"
  std::string subject;  ///< how the warning names it when not by `field` ("the sum of the durations")
  double value = 0.0;   ///< the value found
  std::string unit;     ///< "MW", "h", "Hm3", or empty
  /// The range the value must lie in (an end kNoBound when open): what the
  /// units reach for a load or vtot, up to the other limit for limits that
  /// cross, at most 1000 for maxext and maxit; both kNoBound when none applies.
  double lowest = kNoBound;
  double highest = kNoBound;
  int interval = 0;  ///< the interval it is of, or 0
  int record = 0;    ///< the data file's record, 1 to 16

  std::string bound_field;  ///< limits_cross: the limit crossed ("ptmax")
  std::string text;         ///< implied_decimals: the field as written; title_control_character: the character, escaped
  long long count = 0;      ///< not_finite, too_large: more entries of the same vector; epsext_not_positive: maxext + 1
  long line = 0;            ///< implied_decimals: where the field is
  int first_column = 0;
  int last_column = 0;
  int decimals = 0;         ///< implied_decimals: the layout's implied decimals
  PredictedReport report;   ///< report_too_large
};

/// The findings of a study in order (the fields read with implied decimals
/// first: they often explain the others); empty for a sound study. `md` is
/// the data as the reader leaves it (powers per unit).
std::vector<Finding> check_data(const input::ModelData& md);

/// The warning's words, "<what>, <where>" (e.g. "... , interval 2, record 3"),
/// as standard error shows them after "talvore: warning: ".
std::string message(const Finding& finding);

/// "implied_decimals", "load_cannot_be_met", ...: the kind as the run record names it.
std::string_view kind_name(FindingKind kind);

/// What is wrong, in a few plain words ("outside what the two units deliver net of losses").
std::string_view reason(FindingKind kind);

/// The number a person meant by a field read with implied decimals: the value
/// read times ten to the decimals (20 for "20" read as 0.002).
double meant_value(const Finding& finding);

}  // namespace talvore::model
