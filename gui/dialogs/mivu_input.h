// The text input dialog with its on-screen keyboard: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
