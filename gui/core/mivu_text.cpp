// Text output and measuring, with fixed spacing or per-character kerning
// tables measured from the glyphs' own pixels.
#include <cstdint>

#include "mivu_core.h"
#include "mivu_internal.h"

MIVU_KERNING mivu_font_kerning;

namespace {

constexpr int32_t kFirstSlot = 1;
constexpr int32_t kLastSlot = 4000;

void fixed_spacing(int32_t fx) {
  MIVU_KERNING& k = mivu_font_kerning;
  k.kerning = 0;
  for (int32_t c = 0; c < 256; ++c) {
    k.left[c] = 0;
    k.width[c] = fx;
  }
}

// The first two empty slots among 1..4000; false when there are fewer.
bool two_free_slots(int32_t& bar, int32_t& glyph) {
  bar = -1;
  for (int32_t s = kFirstSlot; s <= kLastSlot; ++s) {
    int32_t w = 0;
    int32_t h = 0;
    rt_sprite_size(s, w, h);
    if (w != 0 || h != 0) continue;
    if (bar < 0) {
      bar = s;
    } else {
      glyph = s;
      return true;
    }
  }
  return false;
}

// No tables: the first Mivu_init builds them again.
void reset_tables() { mivu_font_kerning = MIVU_KERNING{}; }

[[maybe_unused]] const bool kResetRegistered = mivu_register_reset(reset_tables);

void plain_print(const RtStr& t_Str, int64_t x, int64_t y) {
  const MIVU_KERNING& k = mivu_font_kerning;
  if (k.kerning != 1) {
    rt_print(t_Str, static_cast<double>(x), static_cast<double>(y));
    return;
  }
  for (int32_t i = 0; i < t_Str.len(); ++i) {
    const int32_t c = t_Str.byte(i);
    rt_print(rt_str_chr(c), static_cast<double>(x - k.left[c]), static_cast<double>(y));
    x += k.width[c];
  }
}

}  // namespace

// ---- tables ----------------------------------------------------------------

void Mivu_kerning(int32_t bWantKerning, int32_t iPixelsSpaceBetweenLettersIfKerning) {
  MIVU_KERNING& k = mivu_font_kerning;
  if (k.left.size() < 256) {
    k.left.create(256);
    k.width.create(256);
  }
  int32_t fx = 0;
  int32_t fy = 0;
  rt_font_char_size(fx, fy);

  int32_t bar = 0;
  int32_t glyph = 0;
  // Measuring needs a bar slot and a glyph slot of its own; without them the
  // tables stay at fixed spacing.
  if (bWantKerning == 0 || !two_free_slots(bar, glyph)) {
    fixed_spacing(fx);
    return;
  }

  const int32_t spacing = iPixelsSpaceBetweenLettersIfKerning;
  rt_set_transparent_colour(RT_DEFAULT_TRANSPARENT);
  // Drawn and read back in the frame under construction, never presented.
  rt_draw_rect(0, 0, fx, fy, 0xFFFFFF);
  rt_grab_sprite_from_frame(bar, 0, 0, 1, fy);
  k.kerning = 1;

  for (int32_t c = 0; c < 256; ++c) {
    rt_draw_rect(0, 0, fx + 2, fy + 2, RT_DEFAULT_TRANSPARENT);
    rt_print(rt_str_chr(c), 1, 1);
    rt_grab_sprite_from_frame(glyph, 1, 1, fx, fy);
    k.width[c] = fx;
    for (int32_t x = 0; x < fx; ++x) {
      if (rt_sprite_collision(bar, x, 0, glyph, 0, 0)) {
        k.left[c] = x;
        break;
      }
    }
    for (int32_t x = fx - 1; x >= 0; --x) {
      if (rt_sprite_collision(bar, x, 0, glyph, 0, 0)) {
        k.width[c] = x + spacing - k.left[c];
        break;
      }
    }
    if (k.width[c] < 2) {
      k.width[c] = spacing + fx / 10;
      k.left[c] = 0;
    }
  }

  rt_load_sprite("", bar);
  rt_load_sprite("", glyph);
  k.width[32] = k.width[110];
  k.left[32] = 0;
}

// ---- drawing and measuring -------------------------------------------------

void Mivu_print(const RtStr& t_Str, int32_t x, int32_t y, int32_t bBold) {
  if (bBold != 0) {
    rt_set_alpha_mode(-0.5);
    plain_print(t_Str, int64_t{x} + 1, y);
    rt_set_alpha_mode(0);
  }
  plain_print(t_Str, x, y);
}

int32_t Mivu_textwidth(const RtStr& t_Str) {
  const MIVU_KERNING& k = mivu_font_kerning;
  if (k.kerning == 1) {
    int64_t w = 0;
    for (int32_t i = 0; i < t_Str.len(); ++i) w += k.width[t_Str.byte(i)];
    return rt_clamp_int(w);
  }
  int32_t fx = 0;
  int32_t fy = 0;
  rt_font_char_size(fx, fy);
  return rt_int(static_cast<double>(fx) * t_Str.len());
}
