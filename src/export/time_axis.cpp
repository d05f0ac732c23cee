#include "export/time_axis.hpp"

#include <cmath>
#include <string>

namespace talvore::exports {
namespace {

constexpr double kDay = 24.0;
constexpr double kLongestByDay = 31 * kDay;  // a month; longer horizons get round numbers of hours
constexpr double kSame = 1e-9;               // hours closer than this are the same instant
constexpr double kLabelGap = 8.0;            // pixels at least between two labels

Ticks round_hours(double start, double end) {
  Ticks t;
  const Axis a = linear_axis(start, end, 8);
  for (const double v : a.ticks)
    if (v >= start - (end - start) * kSame && v <= end + (end - start) * kSame) {
      t.ticks.push_back(v);
      t.labels.emplace_back(v, tick_label(v, false));
    }
  t.title = "Time (h)";
  return t;
}

Ticks by_day(double end, double pixels, int label_size) {
  Ticks t;
  const double per_hour = pixels / end;
  const int days = static_cast<int>(std::ceil(end / kDay - kSame));
  // "Day 12" where it fits between two ticks, else the day's number, else every n-th number.
  const double day_width = kDay * per_hour;
  const bool words = day_width >= text_width("Day " + std::to_string(days), label_size) + kLabelGap;
  int every = 1;
  while (!words && every * day_width < text_width(std::to_string(days), label_size) + kLabelGap) ++every;
  for (int d = 0; d < days; ++d) {
    const double from = d * kDay, to = std::min((d + 1) * kDay, end);
    t.ticks.push_back(from);
    if (d > 0) t.grid.push_back(from);
    const std::string label = words ? "Day " + std::to_string(d + 1) : std::to_string(d + 1);
    // A last part of a day too short for its label goes without one.
    const bool cut_short = to - from < kDay - kSame;
    const bool fits = !cut_short || (to - from) * per_hour >= text_width(label, label_size) + 2;
    if (d % every == 0 && fits) t.labels.emplace_back((from + to) / 2, label);
  }
  t.ticks.push_back(end);
  t.title = words ? "Time (days of 24 h)" : "Time (days of 24 h, numbered)";
  return t;
}

Ticks by_hour(double end, double pixels, int label_size) {
  Ticks t;
  const double per_hour = pixels / end;
  int every = 1;
  for (const int step : {1, 2, 3, 4, 6, 12}) {
    every = step;
    if (step * per_hour >= text_width("24", label_size) + kLabelGap) break;
  }
  const int hours = static_cast<int>(std::floor(end + kSame));
  for (int h = 0; h <= hours; ++h) {
    t.ticks.push_back(h);
    if (h % every == 0) t.labels.emplace_back(h, std::to_string(h));
  }
  if (end - hours > kSame) t.ticks.push_back(end);
  t.title = "Time (h)";
  return t;
}

}  // namespace

Ticks time_ticks(double start, double end, double pixels, int label_size) {
  if (!(end > start) || !std::isfinite(start) || !std::isfinite(end) || std::fabs(start) > kSame)
    return round_hours(start, end > start ? end : start + 1.0);
  if (end > kDay + kSame && end <= kLongestByDay + kSame) return by_day(end, pixels, label_size);
  if (end >= 1.0 && end <= kDay + kSame) return by_hour(end, pixels, label_size);
  return round_hours(start, end);
}

}  // namespace talvore::exports
