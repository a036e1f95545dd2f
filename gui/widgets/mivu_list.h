// The list widget and the item helpers: the public calls.
#pragma once

#include <cstdint>

#include "rt.h"

// Creates or refreshes the LIST id_Str with the items of texts_Str (joined by
// "|"; empty pieces are no items). width 0 takes the longest item plus three
// cells; height 0 four rows, any other height is cut to whole rows; both get
// 4 pixels of margin. A list without items is deselected (SELECT -1).
void Mivu_list(const RtStr& id_Str, const RtStr& texts_Str, int32_t width, int32_t height);

// ---- item helpers ----------------------------------------------------------------
// For the items of a list, a combo box or a radio group, through the widget's
// properties.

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
