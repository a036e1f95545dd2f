// The text edit widget: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// An editable text field showing text_Str wrapped to its width, with caret,
// selection, keyboard editing and a scroll bar when the text is taller than
// the box; sizes at or below the minimum are automatic. Calling it again for
// an existing id resets TEXT, the size and the kind; SELSTART, SELEND and
// SCROLL keep their values.
void Mivu_text(const RtStr& id_Str, const RtStr& text_Str, int32_t width, int32_t height);
