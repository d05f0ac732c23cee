/*
 * Turns the text of a study file into a SystemStudy, throwing StudyError with a file, line and key
 * at the first fault. read_study reads the bytes, and read_study_text parses them as TOML for a
 * Reader to walk. Reader::read keeps a fixed order. The horizon comes first, because the interval
 * count bounds every per-interval list and each delay. Thermal units come before hydro plants,
 * which fixes the unit order the loss matrix uses. Downstream names are resolved only once every
 * plant is known, and the loss formula comes last, since its size is the unit count. names_ and
 * links_ are filled during the unit reads and consulted by resolve_links.
 */
#include "study/read_study.hpp"

#include <cmath>
#include <map>

#include "recordio/printable.hpp"
#include "study/message_text.hpp"
#include "study/study_table.hpp"
#include "study/whole_file.hpp"

namespace talvore::study {
namespace {

using recordio::printable;

// The parts of the file that name their unit or plant once every unit has
// been read: which downstream name a plant gave, and where.
struct Link {
  std::string name;       ///< the downstream plant's name as written; empty for none
  std::string key;        ///< its path, e.g. "hydro[1].reservoir.downstream"
  int line = 0;
};

class Reader {
 public:
  // file_ refers to the caller's string, so the Reader must not outlive it. Each Reader serves one
  // read, since read moves study_ out.
  explicit Reader(const std::string& file) : file_(file) {}

  SystemStudy read(const toml::table& root) {
    const StudyTable top(root, "", file_);
    // Any top-level key not listed is an error, so a misspelt table name is caught rather than
    // ignored.
    top.refuse_unknown_keys({"title", "horizon", "losses", "thermal", "hydro", "solver"}, "the top level");
    study_.file = file_;
    if (top.has("title")) study_.title = plain_text(top, "title");
    read_horizon(top);
    read_units(top, "thermal", [this](const StudyTable& t) { read_thermal(t); });
    read_units(top, "hydro", [this](const StudyTable& t) { read_hydro(t); });
    if (study_.units() == 0)
      throw StudyError{file_, 0, "", "the study has no units: give at least one [[thermal]] or [[hydro]]"};
    resolve_links();
    if (const auto losses = top.table("losses")) read_losses(*losses);
    if (const auto solver = top.table("solver")) read_solver(*solver);
    return std::move(study_);
  }

 private:
  // A string that goes into the report and the messages: no control characters.
  std::string plain_text(const StudyTable& t, std::string_view key) const {
    std::string text = t.text(key);
    if (recordio::holds_control_byte(text))
      t.fail(key, t.find(key), in_quotes(text) + " holds a control character (such as a tab or a line break)");
    return text;
  }

  void read_horizon(const StudyTable& top) {
    const auto found = top.table("horizon");
    if (!found) top.fail("horizon", nullptr, "missing table [horizon]");
    const StudyTable& horizon = *found;
    horizon.refuse_unknown_keys({"durations", "intervals", "duration", "load"}, "[horizon]");
    // durations lists every interval, while intervals with duration gives a uniform horizon; e.g.
    // intervals = 168 with duration = 1 gives 168 one-hour intervals. Mixing the two forms is
    // refused.
    if (horizon.has("durations")) {
      for (const char* other : {"intervals", "duration"})
        if (horizon.has(other))
          horizon.fail(other, horizon.find(other), "give durations, or intervals with duration, not both");
      study_.durations = horizon.list("durations", ValueRule::duration);
      if (study_.durations.empty())
        horizon.fail("durations", horizon.find("durations"), "has no values: the horizon needs an interval");
      if (study_.durations.size() > static_cast<std::size_t>(kMaxStudyIntervals))
        horizon.fail("durations", horizon.find("durations"),
                     "has " + std::to_string(study_.durations.size()) + " values, more than the " +
                         std::to_string(kMaxStudyIntervals) + " intervals a study may have");
    } else {
      if (!horizon.has("intervals") && !horizon.has("duration"))
        horizon.fail("durations", nullptr, "missing key; give durations, or intervals with duration");
      const auto n = horizon.integer("intervals", 1, kMaxStudyIntervals, "1 to " + std::to_string(kMaxStudyIntervals));
      const double duration = horizon.number("duration");
      // Written as !(duration > 0) so that zero, negatives and NaN are all refused.
      if (!(duration > 0.0))
        horizon.fail("duration", horizon.find("duration"), number_text(duration) + " h is not positive");
      study_.durations.assign(static_cast<std::size_t>(n), duration);
    }
    // Read after the durations because its length must equal the number of intervals.
    study_.load = horizon.per_interval("load", study_.intervals(), false);
  }

  template <class ReadOne>
  void read_units(const StudyTable& top, std::string_view kind, ReadOne read_one) {
    const toml::node* node = top.find(kind);
    if (node == nullptr) return;
    const std::string written = "must be an array of tables, written [[" + std::string(kind) + "]]";
    const auto* array = node->as_array();
    // A single [thermal] table instead of [[thermal]] arrives as a table, not an array, and is
    // refused here.
    if (array == nullptr) top.fail(kind, node, written + ", not " + type_name(*node));
    for (std::size_t i = 0; i < array->size(); ++i) {
      const toml::node& element = *array->get(i);
      // Paths are 1-based, e.g. thermal[1], as the messages and names_ name units.
      const std::string path = std::string(kind) + "[" + std::to_string(i + 1) + "]";
      const auto* table = element.as_table();
      if (table == nullptr)
        throw StudyError{file_, top.line_of(&element), path, written + ", not " + type_name(element)};
      read_one(StudyTable(*table, path, file_));
    }
  }

  // A unit's name: present, printable, and no other unit's.
  std::string unit_name(const StudyTable& unit) {
    std::string name = plain_text(unit, "name");
    if (name.empty()) unit.fail("name", unit.find("name"), "is empty");
    // names_ spans thermal units and hydro plants, so a name may not repeat across kinds either.
    // On a clash, emplace keeps the first entry, whose path the message names.
    const auto [other, fresh] = names_.emplace(name, unit.path());
    if (!fresh) unit.fail("name", unit.find("name"), in_quotes(name) + " is already the name of " + other->second);
    return name;
  }

  void read_thermal(const StudyTable& unit) {
    unit.refuse_unknown_keys({"name", "cost", "min", "max"}, "[[thermal]]");
    ThermalUnit t;
    t.name = unit_name(unit);
    const auto cost = unit.coefficients("cost");
    t.c0 = cost[0];
    t.c1 = cost[1];
    t.c2 = cost[2];
    t.min = unit.per_interval("min", study_.intervals(), true);
    t.max = unit.per_interval("max", study_.intervals(), true);
    study_.thermal.push_back(std::move(t));
  }

  void read_hydro(const StudyTable& unit) {
    unit.refuse_unknown_keys(
        {"name", "discharge", "min", "max", "water", "reservoir", "downstream", "delay", "past_release"}, "[[hydro]]");
    HydroPlant h;
    h.name = unit_name(unit);
    const auto discharge = unit.coefficients("discharge");
    h.q0 = discharge[0];
    h.q1 = discharge[1];
    h.q2 = discharge[2];
    h.min = unit.per_interval("min", study_.intervals(), true);
    h.max = unit.per_interval("max", study_.intervals(), true);

    const auto reservoir = unit.table("reservoir");
    // A plant needs exactly one of a water target and a reservoir.
    if (unit.has("water") && reservoir)
      unit.fail("water", unit.find("water"), "give water or [hydro.reservoir], not both");
    if (!unit.has("water") && !reservoir)
      unit.fail_here("needs water (the volume to turn over the horizon) or a [hydro.reservoir] table");

    Link link;
    if (unit.has("water")) {
      h.water = unit.number("water");
      // A plant with a water target may not name a downstream plant or give a delay or earlier
      // releases.
      for (const char* key : kLinkKeys)
        if (unit.has(key))
          unit.fail(key, unit.find(key),
                    "only a plant with a reservoir passes its releases on; this one has a water target");
    } else {
      reservoir->refuse_unknown_keys(
          {"initial", "final", "min", "max", "inflow", "spill", "downstream", "delay", "past_release"},
          "[hydro.reservoir]");
      Reservoir r;
      r.initial = reservoir->number("initial");
      r.final = reservoir->optional_number("final");
      r.min = reservoir->per_interval("min", study_.intervals(), true);
      r.max = reservoir->per_interval("max", study_.intervals(), true);
      r.inflow = reservoir->per_interval("inflow", study_.intervals(), true);
      r.spill = reservoir->flag("spill", false);
      link = read_link(unit, *reservoir, r);
      h.reservoir = std::move(r);
    }
    // A Link is pushed for every plant, an empty one for a water target, so links_[j] belongs to
    // hydro[j], which resolve_links relies on.
    links_.push_back(std::move(link));
    study_.hydro.push_back(std::move(h));
  }

  static constexpr const char* kLinkKeys[] = {"downstream", "delay", "past_release"};

  // downstream, delay and past_release: in the reservoir table, or all of
  // them in the plant's own table, never some in each.
  Link read_link(const StudyTable& unit, const StudyTable& reservoir, Reservoir& r) {
    bool in_reservoir = false;
    // If the reservoir table holds any of the three keys, all of them must be there; otherwise
    // they are read from the plant's table.
    for (const char* key : kLinkKeys) in_reservoir = in_reservoir || reservoir.has(key);
    for (const char* key : kLinkKeys)
      if (in_reservoir && unit.has(key))
        unit.fail(key, unit.find(key),
                  "downstream, delay and past_release go in one table, and [hydro.reservoir] has some of them");
    const StudyTable& t = in_reservoir ? reservoir : unit;

    Link link;
    // Without downstream, delay and past_release have nothing to feed and are refused.
    if (!t.has("downstream")) {
      for (const char* key : {"delay", "past_release"})
        if (t.has(key)) t.fail(key, t.find(key), "needs downstream, the plant whose reservoir receives the releases");
      return link;
    }
    link.name = t.text("downstream");
    link.key = t.path_of("downstream");
    link.line = t.line_of(t.find("downstream"));
    if (t.has("delay")) {
      const toml::node* node = t.find("delay");
      const auto* whole = node->as_integer();
      // delay must be a TOML integer, so 2.0 or "2" are refused, as is any value below 0 or above
      // the interval count.
      if (whole == nullptr) t.fail("delay", node, "must be a whole number of intervals, not " + type_name(*node));
      if (whole->get() < 0) t.fail("delay", node, std::to_string(whole->get()) + " is negative");
      if (whole->get() > study_.intervals())
        t.fail("delay", node,
               std::to_string(whole->get()) + " is longer than the horizon of " +
                   count_text(study_.durations.size(), "interval", "intervals"));
      r.delay = static_cast<int>(whole->get());
    }
    if (t.has("past_release")) {
      r.past_release = t.list("past_release");
      // One past release is needed per interval of the delay; e.g. delay = 2 needs two values,
      // such as [30, 45]. When past_release is absent, a delay's worth of zeros is assumed.
      if (r.past_release.size() != static_cast<std::size_t>(r.delay))
        t.fail("past_release", t.find("past_release"),
               "has " + count_text(r.past_release.size(), "value", "values") + ", one per interval of the delay (" +
                   std::to_string(r.delay) + ")");
    } else {
      r.past_release.assign(static_cast<std::size_t>(r.delay), 0.0);
    }
    return link;
  }

  // Every downstream name to a plant with a reservoir, and no chain of
  // links that comes back to where it started.
  void resolve_links() {
    const int plants = static_cast<int>(study_.hydro.size());
    for (int j = 0; j < plants; ++j) {
      const Link& link = links_[static_cast<std::size_t>(j)];
      if (link.name.empty()) continue;
      int found = -1;
      // Names are unique across all units, so at most one plant matches.
      for (int k = 0; k < plants; ++k)
        if (study_.hydro[static_cast<std::size_t>(k)].name == link.name) found = k;
      if (found < 0) {
        // When no hydro plant has the name, names_ tells whether a thermal unit has it, so the
        // message can say so.
        const auto named = names_.find(link.name);
        throw StudyError{file_, link.line, link.key,
                         named == names_.end()
                             ? "no hydro plant is named " + in_quotes(link.name)
                             : in_quotes(link.name) + " is " + named->second + ", not a hydro plant"};
      }
      if (!study_.hydro[static_cast<std::size_t>(found)].reservoir)
        throw StudyError{file_, link.line, link.key,
                         in_quotes(link.name) + " (hydro[" + std::to_string(found + 1) +
                             "]) has a water target, no reservoir to receive the releases"};
      // The name becomes an index into study_.hydro.
      study_.hydro[static_cast<std::size_t>(j)].reservoir->downstream = found;
    }
    for (int j = 0; j < plants; ++j) {
      // A chain from j longer than the number of plants has come round.
      std::string chain = in_quotes(study_.hydro[static_cast<std::size_t>(j)].name);
      int k = j;
      // From j, following downstream at most plants + 1 steps either ends at a plant with no
      // downstream or returns to j. A cycle that j runs into without being on it ends this walk
      // without an error, and it is reported when the outer loop reaches a plant on that cycle. A
      // plant naming itself gives "A" -> "A".
      for (int steps = 0; steps <= plants; ++steps) {
        const auto& r = study_.hydro[static_cast<std::size_t>(k)].reservoir;
        if (!r || !r->downstream) break;
        k = *r->downstream;
        chain += " -> " + in_quotes(study_.hydro[static_cast<std::size_t>(k)].name);
        if (k == j) {
          const Link& link = links_[static_cast<std::size_t>(j)];
          throw StudyError{file_, link.line, link.key, "the releases flow round in a loop: " + chain};
        }
      }
    }
  }

  void read_losses(const StudyTable& losses) {
    losses.refuse_unknown_keys({"B", "B0", "B00", "base"}, "[losses]");
    // K counts the thermal units, then the hydro plants, the order that losses_at and check_loads
    // use for outputs.
    const auto K = static_cast<std::size_t>(study_.units());
    const std::string units = count_text(K, "unit", "units") + " (the thermal units, then the hydro plants)";
    double base = 1.0;
    if (losses.has("base")) {
      base = losses.number("base");
      if (!(base > 0.0)) losses.fail("base", losses.find("base"), number_text(base) + " MVA is not positive");
    }

    const toml::node& node = losses.required("B");
    const auto* rows = node.as_array();
    if (rows == nullptr) losses.fail("B", &node, "must be an array of rows, one per unit, not " + type_name(node));
    if (rows->size() != K)
      losses.fail("B", &node, "has " + count_text(rows->size(), "row", "rows") + ", the study has " + units);
    Losses l;
    l.B.assign(K * K, 0.0);
    // Pointers to each entry's node let a symmetry error point at that entry's line.
    std::vector<const toml::node*> entry(K * K, nullptr);
    for (std::size_t k = 0; k < K; ++k) {
      const std::string row_key = "B[" + std::to_string(k + 1) + "]";
      const toml::node& row_node = *rows->get(k);
      const auto* row = row_node.as_array();
      if (row == nullptr)
        losses.fail(row_key, &row_node, "must be an array of " + std::to_string(K) + " numbers, not " +
                                            type_name(row_node));
      if (row->size() != K)
        losses.fail(row_key, &row_node,
                    "has " + count_text(row->size(), "value", "values") + ", the study has " + units);
      for (std::size_t m = 0; m < K; ++m) {
        entry[k * K + m] = row->get(m);
        l.B[k * K + m] = losses.number_at(*row->get(m), losses.path_of(row_key) + "[" + std::to_string(m + 1) + "]");
      }
    }
    // Symmetric as typed: the two entries agree to within rounding of the
    // larger (1e-12 of their sum); the record holds their mean on both sides.
    for (std::size_t k = 0; k < K; ++k) {
      for (std::size_t m = 0; m < k; ++m) {
        const double lower = l.B[k * K + m], upper = l.B[m * K + k];
        if (std::fabs(lower - upper) > 1e-12 * (std::fabs(lower) + std::fabs(upper)))
          losses.fail("B[" + std::to_string(k + 1) + "][" + std::to_string(m + 1) + "]", entry[k * K + m],
                      number_text(lower) + " differs from B[" + std::to_string(m + 1) + "][" + std::to_string(k + 1) +
                          "] " + number_text(upper) + ": B must be symmetric");
        // Example: 1.0 and 1.0 + 1e-13 differ by less than 1e-12 × 2 and both become their mean,
        // while 1.0 and 1.001 are refused.
        const double mean = 0.5 * (lower + upper);
        l.B[k * K + m] = l.B[m * K + k] = mean;
      }
    }
    // Scaling B by 1/base and B00 by base, with B0 as typed, makes P_L in MW equal base times the
    // per-unit formula at P/base; e.g. with base 100 an entry of 0.01 becomes 1e-4 per MW. The
    // division follows the symmetry test, so that test sees the values as typed.
    for (double& b : l.B) b /= base;

    if (losses.has("B0")) {
      l.B0 = losses.list("B0");
      if (l.B0.size() != K)
        losses.fail("B0", losses.find("B0"),
                    "has " + count_text(l.B0.size(), "value", "values") + ", the study has " + units);
    } else {
      // A missing B0 or B00 means no linear or no constant loss.
      l.B0.assign(K, 0.0);
    }
    l.B00 = losses.optional_number("B00").value_or(0.0) * base;
    study_.losses = std::move(l);
  }

  void read_solver(const StudyTable& solver) {
    solver.refuse_unknown_keys(
        {"trace", "maxext", "epsext", "maxit", "epsln", "rho", "sigma", "mu0", "epslngiv", "epslnp"}, "[solver]");
    SolverSettings& s = study_.solver;
    // trace must lie in 0 to 4, and maxext and maxit in 0 to kMostSolverIterations.
    if (solver.has("trace")) s.trace = static_cast<int>(solver.integer("trace", 0, 4, "0 to 4"));
    const std::string iterations = "0 to " + std::to_string(kMostSolverIterations);
    if (solver.has("maxext"))
      s.maxext = static_cast<int>(solver.integer("maxext", 0, kMostSolverIterations, iterations));
    if (solver.has("maxit")) s.maxit = static_cast<int>(solver.integer("maxit", 0, kMostSolverIterations, iterations));
    // Each optional number stays empty when its key is absent.
    s.epsext = solver.optional_number("epsext");
    s.epsln = solver.optional_number("epsln");
    s.rho = solver.optional_number("rho");
    s.sigma = solver.optional_number("sigma");
    s.mu0 = solver.optional_number("mu0");
    s.epslngiv = solver.optional_number("epslngiv");
    s.epslnp = solver.optional_number("epslnp");
  }

  const std::string& file_;
  SystemStudy study_;
  std::map<std::string, std::string> names_;  ///< unit name -> its path, e.g. "thermal[2]"
  std::vector<Link> links_;                   ///< one per hydro plant
};

}  // namespace

SystemStudy read_study(const std::string& path) {
  const FileBytes file = read_whole_file(path);
  if (!file.read) throw StudyError{path, 0, "", "the study file " + file.failure};
  return read_study_text(file.bytes, path);
}

SystemStudy read_study_text(const std::string& bytes, const std::string& path) {
  toml::table root;
  try {
    root = toml::parse(bytes, path);
  } catch (const toml::parse_error& e) {
    // A TOML syntax error keeps the parser's line, and its text is made printable since it may
    // quote the file's bytes.
    throw StudyError{path, static_cast<int>(e.source().begin.line), "", printable(e.description())};
  }
  return Reader(path).read(root);
}

}  // namespace talvore::study
