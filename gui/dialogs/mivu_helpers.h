// Tab switching and list-item helpers: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
