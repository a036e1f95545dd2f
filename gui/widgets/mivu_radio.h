// The radio group: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// A vertical group of options, texts_Str joined by "|" (empty pieces are no
// options), or the existing record of that id rebuilt in place. SELECT is the
// chosen option (0 for a new group, -1 without options); a release over
// another option selects it and sets CLICKED for that pass. width 0 fits the
// longest option; the height follows the option count from the first pass.
void Mivu_radio(const RtStr& id_Str, const RtStr& texts_Str, int32_t width);
