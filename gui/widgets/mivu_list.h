// The list widget: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Creates or refreshes the LIST id_Str with the items of texts_Str (joined by
// "|"; empty pieces are no items). width 0 takes the longest item plus three
// cells; height 0 four rows, any other height is cut to whole rows; both get
// 4 pixels of margin. A list without items is deselected (SELECT -1).
void Mivu_list(const RtStr& id_Str, const RtStr& texts_Str, int32_t width, int32_t height);
