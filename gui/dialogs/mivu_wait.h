// The busy screen: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"
