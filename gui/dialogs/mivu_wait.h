// The busy screen: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Keeps the window alive during long work done outside any frame loop.
// bWait nonzero: when more than 16.7 ms have passed since the last busy
// frame, draws the screen snapshot darkened by half with five pulsing bars
// in its centre and presents the frame. The snapshot is taken once, into
// iSpriteId (negative: the lowest free slot), and kept until an off call.
// bWait 0: frees the snapshot and makes the next busy frame due at once.
void Mivu_wait(int32_t bWait, int32_t iSpriteId);
