// Buttons and sprite-button rows: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
