/*
 * Runs the Ipopt peer on a study's data file and compares its answer with the schedule read from
 * the program's report. The peer's JSON goes to peer.json beside the data file, and small string
 * scanners pull out its arrays and numbers. Each peer value is rendered in the report's field with
 * 4 significant digits and compared with the printed text. Its distance from the printed value is
 * also measured in units of the last printed digit. One PeerComparison gathers the counts and the
 * worst distance.
 */
#include "studywriter/peer.hpp"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "recordio/render.hpp"
#include "support/capture.hpp"

namespace talvore::testing {
namespace {

// The numbers of the JSON array `"key":[...]` of a one-line JSON object.
std::vector<double> json_array(const std::string& json, const std::string& key) {
  std::vector<double> values;
  // Offset key.size() + 4 skips quote, key, quote, colon and bracket; the text up to the next ']'
  // is split at commas, so "[]" or a missing key gives an empty vector.
  const auto at = json.find("\"" + key + "\":[");
  if (at == std::string::npos) return values;
  std::istringstream in(json.substr(at + key.size() + 4, json.find(']', at) - at - key.size() - 4));
  for (std::string item; std::getline(in, item, ',');) values.push_back(std::stod(item));
  return values;
}

double json_number(const std::string& json, const std::string& key) {
  const auto at = json.find("\"" + key + "\":");
  // Offset key.size() + 3 skips `"key":`; stod reads the leading number and ignores what follows.
  return at == std::string::npos ? NAN : std::stod(json.substr(at + key.size() + 3));
}

std::string general(int w, int d, double v) {
  std::string out(static_cast<std::size_t>(w), ' ');
  recordio::render_general(out.data(), w, d, v);
  return out;
}

// Units of the last of 4 significant digits of the printed value.
double units(double printed, double peer) {
  // e counts digits before the point, so a unit is 10^(e-4): printed 65.10 gives e = 2, unit 0.01,
  // and peer 65.107 lies 0.7 units away; a printed zero uses 1e-7.
  const double e = printed == 0 ? -3 : std::floor(std::log10(std::fabs(printed))) + 1;
  return std::fabs(printed - peer) / std::pow(10.0, e - 4);
}

}  // namespace

PeerComparison compare_with_peer(const std::string& peer, const std::filesystem::path& dad,
                                 const ReportSchedule& schedule, std::vector<std::string>& failures) {
  PeerComparison c;
  const std::filesystem::path out = dad.parent_path() / "peer.json";
  // Stderr also lands in peer.json, so a failure line quotes the peer's own messages.
  const std::string command = "'" + peer + "' --option bound_relax_factor 0 '" + dad.string() + "' > '" + out.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string json = read_file(out.string());
  if (status != 0) {
    failures.push_back("the peer did not solve: " + json);
    return c;
  }
  const auto pt = json_array(json, "PT"), ph = json_array(json, "PH"), losses = json_array(json, "losses"),
             lambda = json_array(json, "lambda");
  const std::size_t n = schedule.rows.size();
  // All four arrays must match the row count before they are indexed by interval.
  if (pt.size() != n || ph.size() != n || losses.size() != n || lambda.size() != n) {
    failures.push_back("the peer's answer has other sizes: " + json);
    return c;
  }
  auto compare = [&](const std::string& what, const std::string& printed_text, double printed, double value, int w) {
    ++c.fields;
    const bool same = general(w, 4, value) == printed_text;
    if (same) ++c.equal_texts;
    const double u = units(printed, value);
    c.worst_units = std::max(c.worst_units, u);
    // Beyond a tie of the rounding, a peer value half a unit away prints otherwise.
    if (!same && u > 0.5 + 1e-3) {
      char line[200];
      std::snprintf(line, sizeof line, "%s: printed %s, peer %.9g (%.3f units of the last digit)", what.c_str(),
                    printed_text.c_str(), value, u);
      failures.push_back(line);
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& row = schedule.row_texts[i];
    const ReportRow& r = schedule.rows[i];
    const std::string k = "interval " + std::to_string(i + 1) + " ";
    // The report row's fixed columns: 10 characters each at offsets 32, 43, 54 and 74.
    compare(k + "pt", row.substr(32, 10), r.pt, pt[i], 10);
    compare(k + "ph", row.substr(43, 10), r.ph, ph[i], 10);
    compare(k + "losses", row.substr(54, 10), r.losses, losses[i], 10);
    compare(k + "Lambda", row.substr(74, 10), r.lambda, lambda[i], 10);
  }
  auto total = [&](const std::string& what, double printed, double value) {
    // Totals keep no printed text, so the parsed value is rendered again at width 12.
    compare(what, general(12, 4, printed), printed, value, 12);
  };
  total("total cost", schedule.total_cost, json_number(json, "cost"));
  total("water value", schedule.water_value, json_number(json, "water_value"));
  return c;
}

}  // namespace talvore::testing
