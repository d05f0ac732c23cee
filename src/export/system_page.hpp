#pragma once
// NAME.html of a system study: one self-contained page, as a data file's
// (html_page.hpp), for a system of several units and reservoirs.

#include <string>

#include "export/system_export.hpp"

namespace talvore::exports {

std::string system_page(const SystemExport& results);

}  // namespace talvore::exports
