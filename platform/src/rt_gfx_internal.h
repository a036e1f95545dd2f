// Drawing internals shared by the framebuffer, font and sprite sources of the
// runtime (not for the toolkit or the converter).
#pragma once
#ifndef HEXQUILL_RUNTIME_INTERNALS
#error "runtime-internal header: the toolkit and the converter reach the runtime through rt.h"
#endif

#include <cstdint>

#include "rt_image.h"

// The built-in 8 x 8 font: one byte per row, leftmost pixel in the high bit,
// indexed by Latin-1 code.
extern const uint8_t rt_font_builtin_bits[256][8];

// Draws the w x h block of src at (sx, sy) with its top-left corner at (x, y)
// relative to the viewport origin, clipped to the viewport and blended by
// the alpha mode with each source pixel's own alpha. The block must lie
// inside src.
void rt_gfx_blit(const RtImage& src, int32_t sx, int32_t sy, int32_t w, int32_t h, int64_t x,
                 int64_t y);
// Draws all of src stretched to w x h (nearest neighbour), otherwise as
// rt_gfx_blit; w or h <= 0 draws nothing.
void rt_gfx_blit_scaled(const RtImage& src, int64_t x, int64_t y, int32_t w, int32_t h);

// Draws a one-colour image of w x h pixels (w <= 64) given as one bit mask
// per row (bit i is column i), its set pixels in colour, an opaque pixel;
// otherwise as rt_gfx_blit.
void rt_gfx_mask_blit(const uint64_t* rows, int32_t w, int32_t h, uint32_t colour, int64_t x,
                      int64_t y);

// Puts an image into a slot as it is, alpha included (a slot whose pixels do
// not match its size stays empty). For tests: no operation of the program
// sets exact pixels.
void rt_sprite_set(int32_t slot, RtImage image);

// Part of rt_gfx_reset kept in the sprite source (the font's part is
// rt_font_builtin).
void rt_sprite_reset();

// Counts a change of the font, the transparent colour or a sprite slot
// (rt_draw_serial, rt_draw_setup_serial).
void rt_gfx_setup_changed();
// Counts a change of the drawing state that lasts until the presentation
// (rt_draw_serial): the alpha mode, set in the blends' source.
void rt_gfx_state_changed();
