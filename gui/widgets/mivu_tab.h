// The tab bar: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Creates (or re-initialises) the tab bar id_Str across the whole row,
// followed by a line break. captions_Str holds one entry per tab joined by
// "|"; an entry is the caption followed by the ids of the widgets the tab
// owns, joined by ",". The first input pass selects tab 0.
void Mivu_tab(const RtStr& id_Str, const RtStr& captions_Str);
// Selects tab isel of the tab bar id_Str: hides every widget any tab owns,
// then shows those of tab isel.
void Mivu_selecttab(const RtStr& id_Str, int32_t isel);
