// Combo box and its drop-down list.
#include <cstdint>

#include "mivu.h"
#include "mivu_internal.h"

// The drop-down itself comes later; until then it closes without a choice.
int32_t mivu_popup_combo(int32_t x, int32_t y, int32_t w, int32_t h, const RtStr& texts_Str) {
  (void)x;
  (void)y;
  (void)w;
  (void)h;
  (void)texts_Str;
  return -1;
}

// Not drawn or handled until the kind is built.
void mivu_draw_combo(MIVU_DLG&, MIVU_WDG&, int32_t) {}
void mivu_handle_combo(MIVU_DLG&, MIVU_WDG&, int32_t, int32_t, int32_t, int32_t) {}
