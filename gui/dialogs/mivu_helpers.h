// Tab switching and list-item helpers: the public calls. All four work on a
// widget of the current dialog through its properties.
#pragma once

#include <cstdint>

#include "rt.h"

// Selects tab isel of the tab bar id_Str: hides every widget any tab owns,
// then shows those of tab isel.
void Mivu_selecttab(const RtStr& id_Str, int32_t isel);
// Item index of the widget's "|"-joined TEXT; a negative index means its
// SELECT; "" when there is no such item.
RtStr Mivu_getitemtext_Str(const RtStr& id_Str, int32_t index);
// Inserts text_Str ("" becomes "<null>") before item before_index, at the end
// when before_index is negative or past the last item; COUNT and SELECT
// follow.
void Mivu_insertitem(const RtStr& id_Str, const RtStr& text_Str, int32_t before_index);
// Removes item index (the last one when index is past the end), every item
// when index is negative; COUNT and SELECT follow.
void Mivu_deleteitem(const RtStr& id_Str, int32_t index);
