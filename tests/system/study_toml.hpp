#pragma once
// A study record written as a study file (NAME.toml), every per-interval
// value as an array: how the tests hand their studies to the general NLP
// peer, which reads the same format.

#include <string>

#include "study/system_study.hpp"

namespace talvore::testing {

std::string study_as_toml(const study::SystemStudy& study);

}  // namespace talvore::testing
