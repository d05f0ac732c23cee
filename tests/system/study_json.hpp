#pragma once
// A study record from the JSON fixture that study_to_json.py writes from a
// study file: the tests' and benchmarks' way to the generated systems.

#include <string>

#include "study/system_study.hpp"

namespace talvore::testing {

/// Reads the fixture at `path`; throws std::runtime_error when it cannot.
study::SystemStudy study_from_json(const std::string& path);

}  // namespace talvore::testing
