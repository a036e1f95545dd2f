// The tab bar: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
