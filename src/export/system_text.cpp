#include "export/system_text.hpp"

#include "export/text_report.hpp"

namespace talvore::exports {

std::string system_text_report(const SystemExport&) { return std::string(kTextReportMarker) + "\n"; }

}  // namespace talvore::exports
