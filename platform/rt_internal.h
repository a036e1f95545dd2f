// Runtime-internal hooks between the runtime's own sources (not for the
// toolkit or the converter).
#pragma once

// Graphics: framebuffer sized from the project settings and cleared, every
// sprite slot emptied, transparent colour 0x8000FF, built-in font, full-screen
// viewport, opaque drawing.
void rt_gfx_reset();
// DATA: no block selected.
void rt_data_reset();
