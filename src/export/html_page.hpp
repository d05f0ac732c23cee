#pragma once
// NAME.html: one self-contained page (inline SVG and CSS, no script, no
// external resource) that opens from disk: the title and the status in plain
// words, the dispatch chart, the prices with the water value, the
// convergence history, the schedule table and the totals. A run that
// stopped without converging says so at the top and shows its last iterate
// instead of a schedule.

#include <string>

#include "export/study_results.hpp"

namespace talvore::exports {

std::string html_page(const StudyResults& results);

}  // namespace talvore::exports
