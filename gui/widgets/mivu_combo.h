// Combo box and its drop-down: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Creates or refreshes the COMBO id_Str with the items of texts_Str (joined by
// "|"), sized like a one-row list: height 0 takes one font row, width 0 the
// longest item plus three cells. A release over it opens the drop-down, whose
// choice sets SELECT and CLICKED.
void Mivu_combo(const RtStr& id_Str, const RtStr& texts_Str, int32_t width, int32_t height);
