#pragma once
// The ticks of a time axis in hours, as an operator reads a horizon: a
// horizon of more than a day (up to a month) ticked at every day's start with
// the days' labels ("Day 1", ...) between the ticks and a light line at each
// day's boundary; a horizon of one day or less ticked by the hour, labelled
// every one to twelve hours as the width allows; any other by round numbers
// of hours. Labels never crowd: each gets at least its own width.

#include "export/svg_canvas.hpp"

namespace talvore::exports {

/// Ticks for a time axis from `start` to `end` hours, `pixels` wide, with
/// labels of `label_size` pixels.
Ticks time_ticks(double start, double end, double pixels, int label_size);

}  // namespace talvore::exports
