// The file field: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
