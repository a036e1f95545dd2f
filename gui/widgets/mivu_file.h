// The file field: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// A one-line field with a disk icon showing the last part of the path in
// TEXT (caption_Str at first), or the existing record of that id rebuilt in
// place. A release over it runs the system file requester with filter_Str
// ("|"-separated description and pattern pairs; "" reads as "*.*"); the
// chosen path becomes TEXT, a cancel empties it, and CLICKED is 1 for that
// pass. width 0 is 12 cells; a height not above the minimum is the label's.
void Mivu_file(const RtStr& id_Str, const RtStr& caption_Str, const RtStr& filter_Str,
               int32_t width, int32_t height);
