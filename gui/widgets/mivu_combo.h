// Combo box and its drop-down: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
