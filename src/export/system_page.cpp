#include "export/system_page.hpp"

namespace talvore::exports {

std::string system_page(const SystemExport&) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"generator\" content=\"talvore-export\">\n</head>\n<body>\n</body>\n</html>\n";
}

}  // namespace talvore::exports
