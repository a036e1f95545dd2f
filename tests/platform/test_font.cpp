// The bitmap font: built-in glyphs, text drawing, glyph grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "rt_gfx.h"
#include "rt_internal.h"
#include "rt_life.h"
#include "rt_test_hooks.h"
#include "support/rt_screen_support.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class FontTest : public ScreenTest {
 protected:
  // A white page, so that the black ink shows.
  static void page() {
    rt_frame_reset();
    rt_draw_rect(0, 0, 640, 480, 0xFFFFFF);
  }
  static int32_t count(uint32_t colour, int32_t x0 = 0, int32_t y0 = 0, int32_t x1 = 640,
                       int32_t y1 = 480) {
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) n += at(x, y) == colour;
    return n;
  }
};

TEST_F(FontTest, BuiltInCellIs8By8) {
  int32_t w = 0, h = 0;
  rt_font_char_size(w, h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  double fw = 0, fh = 0;
  rt_font_char_size_float(fw, fh);
  EXPECT_EQ(fw, 8.0);
  EXPECT_EQ(fh, 8.0);
}

// Printable codes, Latin-1 letters included, have ink; control codes (tab
// among them) and the 127..160 range are blank. Ink is opaque black and
// stays inside the cell, below its top row: the first line of a text field
// or list sits right under a 1-pixel border.
TEST_F(FontTest, BuiltInGlyphSet) {
  for (int32_t c = 0; c < 256; ++c) {
    rt_draw_rect(0, 0, 24, 24, 0xFFFFFF);
    rt_print(rt_str_chr(c), 8, 8);
    const int32_t ink = count(kBlack, 8, 9, 16, 16);
    EXPECT_EQ(count(kWhite, 0, 0, 24, 24), 24 * 24 - ink) << c;
    const bool blank = c <= 32 || (c >= 127 && c <= 160);
    if (blank) {
      EXPECT_EQ(ink, 0) << c;
    } else {
      EXPECT_GT(ink, 0) << c;
    }
  }
}

// Every printable Latin-1 character draws a glyph of its own: squeezing the
// glyphs below a blank top row must not merge the marks of à, á and å, or
// of È and É, into one shape.
TEST_F(FontTest, BuiltInGlyphsOfDifferentCharactersDiffer) {
  // Drawn alike by the font the table comes from, on purpose.
  const std::pair<int32_t, int32_t> alike[] = {
      {0x20, 0xA0},  // space, no-break space
      {0x2D, 0xAD},  // hyphen, soft hyphen (shown where a line breaks)
  };
  std::vector<int32_t> codes;
  for (int32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (int32_t c = 0xA0; c <= 0xFF; ++c) codes.push_back(c);
  // Every glyph as its 64 cell pixels, 1 for ink.
  std::map<std::vector<bool>, int32_t> first_with;
  for (int32_t c : codes) {
    page();
    rt_print(rt_str_chr(c), 8, 8);
    std::vector<bool> cell;
    for (int32_t y = 8; y < 16; ++y)
      for (int32_t x = 8; x < 16; ++x) cell.push_back(at(x, y) == kBlack);
    const auto [it, fresh] = first_with.emplace(cell, c);
    if (fresh) continue;
    const bool allowed =
        std::find(std::begin(alike), std::end(alike), std::pair{it->second, c}) != std::end(alike);
    EXPECT_TRUE(allowed) << std::hex << "0x" << it->second << " and 0x" << c << " look alike";
  }
  EXPECT_EQ(first_with.size(), codes.size() - std::size(alike));
}

TEST_F(FontTest, TextAdvancesOneCellPerByteOnTransparentCells) {
  page();
  rt_print("AB", 10, 20);
  const RtImage both = rt_frame();
  page();
  rt_print("A", 10, 20);
  rt_print("B", 18, 20);
  EXPECT_TRUE(rt_frame().px == both.px);
  EXPECT_EQ(count(kBlack, 10, 20, 26, 28) + count(kWhite, 10, 20, 26, 28), 16 * 8);

  // The face below shows between the strokes.
  rt_frame_reset();
  rt_draw_rect(0, 0, 100, 100, 0x00FF00);
  rt_print(RtStr("A\xC4"), 10, 20);
  EXPECT_GT(count(0xFF00FF00u, 10, 20, 26, 28), 0);
  EXPECT_GT(count(kBlack, 10, 20, 26, 28), 0);
}

TEST_F(FontTest, PositionIsRoundedUp) {
  page();
  rt_print("W", 11, 21);
  const RtImage want = rt_frame();
  for (auto [x, y] : {std::pair{10.2, 20.7}, std::pair{10.999, 20.001}, std::pair{11.0, 21.0}}) {
    page();
    rt_print("W", x, y);
    EXPECT_TRUE(rt_frame().px == want.px) << x << ", " << y;
  }
  page();
  rt_print("W", 0, 0);
  const RtImage origin = rt_frame();
  page();
  rt_print("W", -0.5, -0.9);
  EXPECT_TRUE(rt_frame().px == origin.px);
}

TEST_F(FontTest, DrawsInViewportAndAlphaMode) {
  page();
  rt_print("H", 3, 2);
  const RtImage plain = rt_frame();
  page();
  rt_set_viewport(100, 50, 6, 5);
  rt_print("H", 3, 2);  // relative to the origin (100, 50)
  rt_set_viewport(0, 0, 0, 0);
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      const bool in = x >= 100 && x < 106 && y >= 50 && y < 55;
      const uint32_t want = in ? plain.at(x - 100, y - 50) : kWhite;
      ASSERT_EQ(at(x, y), want) << x << ", " << y;
    }
  }

  page();
  rt_set_alpha_mode(-0.5);
  rt_print("H", 3, 2);
  const int32_t ink = count(0xFF808080u);
  EXPECT_GT(ink, 0);
  EXPECT_EQ(ink + count(kWhite), 640 * 480);
}

TEST_F(FontTest, EmptyTextAndFarPositions) {
  page();
  rt_print("", 0, 0);
  rt_print("x", 1e300, 0);
  rt_print("x", -1e300, -1e300);
  EXPECT_EQ(count(kWhite), 640 * 480);
  // A long text starting far to the left ends with its last cell at x 2.
  rt_print(RtStr(std::string(100000, 'x')), -799990, 0);
  EXPECT_GT(count(kBlack, 2, 0, 10, 8), 0);
  EXPECT_EQ(count(kBlack), count(kBlack, 0, 0, 10, 8));
}

// A 32 x 48 grid: 2 x 3 cells, code c at column c % 16, row c / 16.
TEST_F(FontTest, FontFromGrid) {
  RtImage grid(32, 48, 0);
  const auto fill_cell = [&grid](int32_t code, uint32_t colour) {
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 2; ++x) grid.at((code % 16) * 2 + x, (code / 16) * 3 + y) = colour;
  };
  fill_cell('A', 0xFF0000FFu);
  fill_cell(10, 0xFF00FF00u);                           // control codes are drawn as their cells
  grid.at(('A' % 16) * 2 + 1, ('A' / 16) * 3 + 2) = 0;  // one transparent pixel
  ASSERT_TRUE(rt_font_from_grid(grid));
  int32_t w = 0, h = 0;
  rt_font_char_size(w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 3);

  rt_print(RtStr("A\nA"), 5, 6);
  EXPECT_EQ(at(5, 6), 0xFF0000FFu);
  EXPECT_EQ(at(6, 8), kBlack);  // the transparent pixel
  EXPECT_EQ(at(7, 6), 0xFF00FF00u);
  EXPECT_EQ(at(9, 7), 0xFF0000FFu);
  EXPECT_EQ(at(11, 6), kBlack);

  // Grids without a whole cell are refused and leave the font as it was.
  EXPECT_FALSE(rt_font_from_grid(RtImage(15, 64, 0)));
  EXPECT_FALSE(rt_font_from_grid(RtImage(64, 15, 0)));
  EXPECT_FALSE(rt_font_from_grid(RtImage()));
  rt_font_char_size(w, h);
  EXPECT_EQ(w, 2);

  rt_font_builtin();
  rt_font_char_size(w, h);
  EXPECT_EQ(w, 8);
  ASSERT_TRUE(rt_font_from_grid(grid));
  rt_gfx_reset();
  rt_font_char_size(w, h);
  EXPECT_EQ(h, 8);
}

}  // namespace
