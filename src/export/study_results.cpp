#include "export/study_results.hpp"

#include "export/text_encoding.hpp"
#include "input/model_layout.hpp"

namespace talvore::exports {
namespace {

struct LimitPlace {
  int slack;       ///< the limit's slack variable
  int constraint;  ///< the limit's constraint
};

LimitPlace place_of(Limit limit, const input::ModelLayout& v, int k) {
  switch (limit) {
    case Limit::thermal_max: return {v.thermal_upper_slack(k), v.thermal_upper(k)};
    case Limit::thermal_min: return {v.thermal_lower_slack(k), v.thermal_lower(k)};
    case Limit::hydro_max: return {v.hydro_upper_slack(k), v.hydro_upper(k)};
    case Limit::hydro_min: return {v.hydro_lower_slack(k), v.hydro_lower(k)};
  }
  return {0, 0};
}

// The interior-point solver keeps every slack strictly positive, so a limit
// that binds keeps a tiny slack (about 1e-10 per unit in the examples) while
// one that does not keeps a slack of the size of the powers. epsext is the
// accuracy the outer loop settles the point to: a slack within it is on the limit.
LimitState limit_state(const solve::DataFileSolution& study, Limit limit, int k) {
  const input::ModelLayout v(study.md.nint);
  const LimitPlace at = place_of(limit, v, k);
  const double slack = study.md.xext[at.slack - 1];
  return {slack <= study.md.epsext, study.state.y[at.constraint - 1] / study.md.pbase};
}

void collect_schedule(const solve::DataFileSolution& study, StudyResults& r) {
  const model::Schedule s = model::compute_schedule(study.md, study.model, study.state);
  for (const model::ScheduleRow& row : s.rows) {
    IntervalResult result{row, row.lambda / row.duration, {}};
    for (std::size_t l = 0; l < kLimits.size(); ++l) result.limits[l] = limit_state(study, kLimits[l], row.interval);
    r.schedule.push_back(result);
  }
  r.turbined_volume = s.turbined_volume;
  r.thermal_cost = s.thermal_cost;
  r.water_value = s.water_value;
}

// The generation of the point the loop stopped at, converted as the schedule converts it.
void collect_last_iterate(const solve::DataFileSolution& study, StudyResults& r) {
  const input::ModelData& md = study.md;
  const input::ModelLayout v(md.nint);
  for (int j = 1; j <= md.nint; ++j) {
    r.last_iterate.push_back({j, md.dur[j - 1], md.pbase * md.load[j - 1], md.pbase * md.xext[v.pt(j) - 1],
                              md.pbase * md.xext[v.ph(j) - 1]});
  }
}

StudyInputs inputs_of(const input::ModelData& md) {
  const input::ValuesAsRead& read = md.as_read;
  StudyInputs in;
  in.duration = md.dur;
  in.load = read.load;
  in.pbase = md.pbase;
  in.c0 = md.c0, in.c1 = md.c1, in.qqq = md.qqq;
  in.ptmin = read.ptmin, in.ptmax = read.ptmax;
  in.a0 = md.a0, in.a1 = read.a1;
  in.phmin = read.phmin, in.phmax = read.phmax;
  in.vtot = md.vtot;
  in.zeta_0 = read.zeta_0, in.zeta_t = md.zeta_t, in.zeta_h = md.zeta_h;
  in.gamma_t = read.gamma_t, in.gamma_h = read.gamma_h;
  in.maxext = md.maxext, in.epsext = md.epsext, in.rhoext = md.rhoext;
  in.rho = md.rho, in.epsln = md.epsln, in.maxit = md.maxit, in.bigm = md.bigm, in.sigma = md.sigma;
  in.epslnp = md.epslnp, in.epslngiv = md.epslngiv, in.mu0 = md.mu0, in.iprint = md.iprint;
  return in;
}

}  // namespace

std::string_view limit_name(Limit limit) {
  switch (limit) {
    case Limit::thermal_max: return "thermal_max";
    case Limit::thermal_min: return "thermal_min";
    case Limit::hydro_max: return "hydro_max";
    case Limit::hydro_min: return "hydro_min";
  }
  return "";
}

StudyResults collect_results(const std::string& name, const std::string& data_file, const solve::SolvedStudy& solved) {
  const solve::DataFileSolution& study = *solved.data_file;
  StudyResults r;
  r.name = name;
  r.data_file = data_file;
  r.title = without_trailing_blanks(study.md.title);
  r.intervals = study.md.nint;
  r.inputs = inputs_of(study.md);
  r.warnings = study.warnings;
  r.outcome = solved.outcome;
  r.epsext = study.md.epsext;
  r.outer_iterations = study.state.outer_iterations();
  r.history = study.state.history;
  r.left_out = study.state.left_out;
  if (r.converged()) {
    collect_schedule(study, r);
  } else {
    collect_last_iterate(study, r);
  }
  return r;
}

}  // namespace talvore::exports
