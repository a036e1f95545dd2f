// Checkbox and radio group: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
