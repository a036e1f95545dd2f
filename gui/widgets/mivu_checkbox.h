// The checkbox: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// A checkbox captioned caption_Str, or the existing record of that id rebuilt
// in place. width 0 fits the caption after the box; a release over it
// toggles SELECT (0/1) and sets CLICKED for that pass.
void Mivu_checkbox(const RtStr& id_Str, const RtStr& caption_Str, int32_t width, int32_t height);
