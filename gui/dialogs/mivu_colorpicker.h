// The colour picker: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
