// The slider: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// A horizontal slider holding value as its TEXT, or the existing record of
// that id rebuilt in place. width 0 is 100, height 0 the automatic height;
// MINVAL, MAXVAL and STEP keep what the record holds (0, 1 and 0.01 when
// new). A drag writes TEXT, snapped to whole STEPs counted from 0 (two
// decimals unsnapped when STEP is 0 or less), and sets CLICKED, which the
// slider never clears.
void Mivu_slider(const RtStr& id_Str, double value, int32_t width, int32_t height);
