#include "export/program_version.hpp"

namespace talvore::exports {

// TALVORE_VERSION is the project's version, set in the top CMakeLists.txt.
std::string_view program_version() { return TALVORE_VERSION; }

}  // namespace talvore::exports
