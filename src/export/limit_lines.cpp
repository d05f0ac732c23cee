/*
 * Draws one limit as a step line, two points per interval at below[k] plus the limit; a level that
 * is not finite or lies off the y axis breaks the line there.
 */
#include "export/limit_lines.hpp"

#include <cmath>

namespace talvore::exports {

void limit_steps(Canvas& canvas, const Scale& x, const Scale& y, const std::vector<double>& edges,
                 const std::vector<double>& below, double limit, std::string_view colour, std::string_view dash) {
  std::vector<std::pair<double, double>> piece;
  auto draw = [&] {
    if (piece.size() >= 2) canvas.path(piece, colour, 1.5, dash);
    piece.clear();
  };
  for (std::size_t k = 0; k < below.size() && k + 1 < edges.size(); ++k) {
    const double level = below[k] + limit;
    if (!std::isfinite(level) || level < y.axis.lo || level > y.axis.hi) {
      // The piece gathered so far is drawn and emptied, so the line starts again after the gap.
      draw();
      continue;
    }
    piece.emplace_back(x(edges[k]), y(level));
    piece.emplace_back(x(edges[k + 1]), y(level));
  }
  draw();
}

}  // namespace talvore::exports
