// The slider.
#include <cstdint>

#include "mivu.h"
#include "mivu_internal.h"

// Not drawn or handled until the kind is built.
void mivu_draw_slider(MIVU_DLG&, MIVU_WDG&, int32_t) {}
void mivu_handle_slider(MIVU_DLG&, MIVU_WDG&, int32_t, int32_t, int32_t, int32_t) {}
