// The list widget: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
