// Font 0: a 16 x 16 grid of glyph cells, code c at column c % 16 and row
// c / 16, drawn through the blitter so that the viewport and the alpha mode
// apply and the transparent cell background lets the face show through; a
// glyph of one colour (every built-in one) goes as row masks, without a look
// at its empty pixels.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rt_gfx.h"
#include "rt_gfx_internal.h"
#include "rt_num.h"
#include "rt_test_hooks.h"

namespace {

// How a glyph is drawn: not at all (no pixel with alpha), as one colour
// through its row masks, or pixel by pixel from the grid.
enum class Glyph : uint8_t { Blank, OneColour, Pixels };

// Cells up to this wide have row masks.
constexpr int32_t kMaskWidth = 64;

struct Font {
  RtImage grid;
  int32_t cw = 0;  // cell size; 0 until a font is in place
  int32_t ch = 0;
  std::array<Glyph, 256> kind{};
  std::array<uint32_t, 256> ink{};  // the colour of a one-colour glyph
  std::vector<uint64_t> masks;      // ch rows per code: bit i is column i
};
Font g_font;

constexpr uint32_t kInk = 0xFF000000u;  // opaque black

// Sorts the glyphs of the grid in place: a glyph whose pixels are either
// without alpha or all one opaque colour draws through its masks, which
// blend exactly as its pixels would.
void classify(Font& f) {
  f.masks.assign(static_cast<std::size_t>(256) * static_cast<std::size_t>(f.ch), 0);
  for (int32_t c = 0; c < 256; ++c) {
    const int32_t gx = (c % 16) * f.cw, gy = (c / 16) * f.ch;
    uint32_t ink = 0;
    bool one_colour = f.cw <= kMaskWidth;
    for (int32_t r = 0; r < f.ch; ++r) {
      uint64_t bits = 0;
      for (int32_t i = 0; i < f.cw; ++i) {
        const uint32_t p = f.grid.at(gx + i, gy + r);
        if ((p >> 24) == 0) continue;
        if (ink == 0) ink = p;
        if ((p >> 24) != 255 || p != ink) one_colour = false;
        if (i < kMaskWidth) bits |= uint64_t{1} << i;
      }
      f.masks[static_cast<std::size_t>(c) * static_cast<std::size_t>(f.ch) +
              static_cast<std::size_t>(r)] = bits;
    }
    f.ink[static_cast<std::size_t>(c)] = ink;
    f.kind[static_cast<std::size_t>(c)] = ink == 0     ? Glyph::Blank
                                          : one_colour ? Glyph::OneColour
                                                       : Glyph::Pixels;
  }
}

void load_builtin() {
  rt_gfx_setup_changed();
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
  classify(g_font);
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
    const std::size_t k = static_cast<std::size_t>(c);
    const int64_t cx = px + int64_t{i} * f.cw;
    switch (f.kind[k]) {
      case Glyph::Blank:
        break;
      case Glyph::OneColour:
        rt_gfx_mask_blit(f.masks.data() + k * static_cast<std::size_t>(f.ch), f.cw, f.ch, f.ink[k],
                         cx, py);
        break;
      case Glyph::Pixels:
        rt_gfx_blit(f.grid, (c % 16) * f.cw, (c / 16) * f.ch, f.cw, f.ch, cx, py);
        break;
    }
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
  rt_gfx_setup_changed();
  g_font.grid = grid;
  g_font.cw = grid.w / 16;
  g_font.ch = grid.h / 16;
  classify(g_font);
  return true;
}

void rt_font_builtin() { load_builtin(); }
