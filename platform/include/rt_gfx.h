// 2D drawing on the software framebuffer: rectangles, polygon batches,
// bitmap-font text and sprite slots. Colours are 0xBBGGRR (the high byte is
// ignored). All drawing is clipped to the viewport and placed relative to
// its origin, and blended by the alpha mode:
//   a < 0: opacity min(1, |a|) times the source pixel's own alpha;
//   a = 0: opaque (a source pixel's alpha is still honoured, alpha 0 skipped);
//   a > 0: additive, saturating.
// A rectangle in the transparent colour writes that colour unblended, and a
// grab turns exactly that colour into transparent pixels.
#pragma once

#include <cstdint>

#include "rt_array.h"
#include "rt_image.h"
#include "rt_str.h"

enum : int32_t {
  RT_SPRITE_SLOTS = 65504,  // slots 0 .. 65503
  RT_POLY_FAN = 0,
  RT_POLY_STRIP = 2,
  RT_DEFAULT_TRANSPARENT = 0x8000FF,
};

void rt_screen_size(int32_t& w, int32_t& h);

// Clip to the rectangle (intersected with the screen) and move the origin to
// its top-left corner, even off-screen; w or h <= 0 means the whole screen.
void rt_set_viewport(int32_t x, int32_t y, int32_t w, int32_t h);
void rt_set_alpha_mode(double a);

// Covers x .. x + w - 1 and y .. y + h - 1; a negative w or h extends it left
// of x or above y (w = -1 fills column x - 1); 0 draws nothing.
void rt_draw_rect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);

// One batch of triangles, untextured with sprite -1 (a textured batch draws
// nothing); mode 0 a fan around the first vertex, 2 a strip. Sampled at pixel
// centres with a top-left fill rule, vertex colours interpolated, no culling.
void rt_poly_begin(int32_t sprite, int32_t mode);
void rt_poly_vertex(double x, double y, double tx, double ty, int32_t colour);
void rt_poly_end();

// 1 when the two boxes share a pixel; a box covers x .. x + w - 1.
int32_t rt_boxes_overlap(int32_t x1, int32_t y1, int32_t w1, int32_t h1, int32_t x2, int32_t y2,
                         int32_t w2, int32_t h2);

// ---- bitmap font -----------------------------------------------------------

// One cell per byte at the cell-width advance, the first cell's top-left at
// (x, y) rounded up to whole pixels; every byte is drawn as its cell.
void rt_print(const RtStr& text, double x, double y);
void rt_font_char_size(int32_t& w, int32_t& h);
// Font 0 from a 16 x 16 glyph grid (codes in rows of 16); false, and the font
// unchanged, when the grid has no cell of at least 1 x 1.
bool rt_font_from_grid(const RtImage& grid);
// Back to the built-in 8 x 8 font.
void rt_font_builtin();

// ---- sprite slots ----------------------------------------------------------
// Slots outside 0..65503 are empty slots: size 0 x 0, drawing and grabbing
// them do nothing.

void rt_set_transparent_colour(int32_t colour);
int32_t rt_transparent_colour();
// Lowest slot holding no image, -1 when none.
int32_t rt_sprite_free_slot();
void rt_sprite_size(int32_t slot, int32_t& w, int32_t& h);
void rt_draw_sprite(int32_t slot, int32_t x, int32_t y);
// Stretched to w x h (nearest neighbour); w or h <= 0 draws nothing.
void rt_draw_sprite_sized(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h);
// Copies the rectangle of what the screen shows (the frame last presented;
// black before the first), in screen coordinates, into the slot; off-screen
// parts and the transparent colour become transparent. 0 x 0 leaves the
// slot empty.
void rt_grab_sprite(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h);
// The same from the frame under construction: what was drawn since the last
// presentation, not shown yet.
void rt_grab_sprite_from_frame(int32_t slot, int32_t x, int32_t y, int32_t w, int32_t h);
// 1 when opaque (alpha > 0) pixels of the two sprites, drawn at the given
// positions, overlap.
int32_t rt_sprite_collision(int32_t slot_a, int32_t xa, int32_t ya, int32_t slot_b, int32_t xb,
                            int32_t yb);
// Empties the slot, then loads the image file into it; an empty path only
// empties the slot; a file that is missing or cannot be decoded leaves it
// empty. BMP, then PNG, then JPEG are tried by content; in BMP files and PNG
// files without alpha, pixels of exactly the transparent colour load as
// 0x00000000.
void rt_load_sprite(const RtStr& path, int32_t slot);
// Re-creates pixels with w x h elements, rows from the top, each pixel
// red | green << 8 | blue << 16 | alpha << 24, and answers 1; answers 0, and
// leaves pixels alone, for an empty slot.
int32_t rt_sprite_to_pixels(RtArray<int32_t>& pixels, int32_t slot);

// ---- the framebuffer -------------------------------------------------------
// Each presentation starts a new frame: black, full-screen viewport, opaque
// drawing. It is cleared only when first drawn on or read, so a frame that
// is kept instead (rt_frame_keep) costs no pass over its pixels.

// The frame under construction: the kept frame while there is one.
const RtImage& rt_frame();
// Start a new frame: cleared to black, full-screen viewport, opaque drawing.
void rt_frame_reset();

// 1 when the draw serial (below) is what the latest presentation left: the
// frame under construction is still the black frame it started, in the
// drawing state it started with.
int32_t rt_frame_untouched();
// When the frame is untouched: it becomes the frame on screen, unchanged,
// and answers 1 (a change of the frame: a second call answers 0). rt_frame
// answers it, presenting it sends the window nothing new, and drawing on it
// draws on a copy of it. Otherwise answers 0 and changes nothing.
int32_t rt_frame_keep();

// A count that grows at every change of the frame under construction (a
// drawing operation that may touch a pixel; the frame cleared, reset, kept,
// or copied from a kept one) and of what later drawing looks like (viewport,
// alpha mode, polygon batch, held box, transparent colour, font, sprite
// slots). A caller that reads the same count twice knows nothing of that
// happened in between. Presenting a frame leaves it as it is, unless the
// frame had to be cleared first.
int64_t rt_draw_serial();
// A count that grows only with the changes that outlive a frame: transparent
// colour, font and sprite slots.
int64_t rt_draw_setup_serial();

// A held box: every drawing operation whose pixels would all lie inside it
// draws nothing and counts as no change; the rest draw as usual, and the
// state setters always apply. For a caller that paints the box over
// opaquely before it is presented, or that keeps the frame on screen
// (rt_frame_keep) and runs its drawing code only for its other effects.
// Screen pixels; w or h <= 0 holds nothing. Until set again.
struct RtDrawHold {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};
void rt_set_draw_hold(const RtDrawHold& box);
RtDrawHold rt_draw_hold();
