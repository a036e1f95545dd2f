// The open and save file dialog: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
