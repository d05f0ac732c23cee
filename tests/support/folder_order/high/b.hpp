#pragma once
#include "low/a.hpp"
#include "peer/c.hpp"
