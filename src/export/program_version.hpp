#pragma once
// The version of the program that wrote an export: the project's, as
// `talvore --version` prints it.

#include <string_view>

namespace talvore::exports {

std::string_view program_version();

}  // namespace talvore::exports
