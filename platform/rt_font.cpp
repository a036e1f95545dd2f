// Font 0: a 16 x 16 grid of glyph cells, code c at column c % 16 and row
// c / 16, drawn through the blitter so that the viewport and the alpha mode
// apply and the transparent cell background lets the face show through.
#include <cmath>

#include "rt_gfx.h"
#include "rt_gfx_internal.h"
#include "rt_num.h"

namespace {

struct Font {
  RtImage grid;
  int32_t cw = 0;  // cell size; 0 until a font is in place
  int32_t ch = 0;
};
Font g_font;

constexpr uint32_t kInk = 0xFF000000u;  // opaque black

void load_builtin() {
  g_font.grid = RtImage(16 * 8, 16 * 8, 0);
  for (int32_t c = 0; c < 256; ++c) {
    const int32_t gx = (c % 16) * 8, gy = (c / 16) * 8;
    for (int32_t r = 0; r < 8; ++r) {
      const uint32_t bits = rt_font_builtin_bits[c][r];
      for (int32_t i = 0; i < 8; ++i) {
        if (bits & (0x80u >> i)) g_font.grid.at(gx + i, gy + r) = kInk;
      }
    }
  }
  g_font.cw = 8;
  g_font.ch = 8;
}

const Font& font() {
  if (g_font.cw == 0) load_builtin();
  return g_font;
}

}  // namespace

void rt_print(const RtStr& text, double x, double y) {
  const Font& f = font();
  const int64_t px = rt_int(std::ceil(x)), py = rt_int(std::ceil(y));
  const int32_t n = text.len();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = text.byte(i);
    rt_gfx_blit(f.grid, (c % 16) * f.cw, (c / 16) * f.ch, f.cw, f.ch, px + int64_t{i} * f.cw, py);
  }
}

void rt_font_char_size(int32_t& w, int32_t& h) {
  const Font& f = font();
  w = f.cw;
  h = f.ch;
}

void rt_font_char_size_float(double& w, double& h) {
  const Font& f = font();
  w = f.cw;
  h = f.ch;
}

bool rt_font_from_grid(const RtImage& grid) {
  if (grid.w / 16 < 1 || grid.h / 16 < 1 ||
      grid.px.size() != static_cast<std::size_t>(grid.w) * static_cast<std::size_t>(grid.h)) {
    return false;
  }
  g_font.grid = grid;
  g_font.cw = grid.w / 16;
  g_font.ch = grid.h / 16;
  return true;
}

void rt_font_builtin() { load_builtin(); }
