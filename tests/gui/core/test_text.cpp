// Text output and measuring, fixed spacing and kerning.
#include <map>
#include <utility>

#include "gui/mivu_test_support.h"

namespace {

using MivuText = MivuTest;

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kBlack = 0;

// A font of cw x ch cells in which glyph c is inked, opaque black, in the
// columns ink[c].first .. ink[c].second on every row; other glyphs are empty.
void install_font(int32_t cw, int32_t ch,
                  const std::map<int32_t, std::pair<int32_t, int32_t>>& ink) {
  RtImage grid(16 * cw, 16 * ch, 0);
  for (const auto& [c, cols] : ink)
    for (int32_t y = 0; y < ch; ++y)
      for (int32_t x = cols.first; x <= cols.second; ++x)
        grid.at((c % 16) * cw + x, (c / 16) * ch + y) = 0xFF000000u;
  ASSERT_TRUE(rt_font_from_grid(grid));
}

void white_background() { rt_draw_rect(0, 0, 640, 480, kWhite); }

// ---- fixed spacing -----------------------------------------------------------

TEST_F(MivuText, FixedSpacingTablesAndWidth) {
  mivu_font_kerning.kerning = 1;  // switched off again by the call
  Mivu_kerning(0, 2);
  ASSERT_EQ(mivu_font_kerning.left.size(), 256);
  ASSERT_EQ(mivu_font_kerning.width.size(), 256);
  EXPECT_EQ(mivu_font_kerning.kerning, 0);
  for (int32_t c = 0; c < 256; ++c) {
    EXPECT_EQ(mivu_font_kerning.left[c], 0);
    EXPECT_EQ(mivu_font_kerning.width[c], 8);
  }
  EXPECT_EQ(Mivu_textwidth(""), 0);
  EXPECT_EQ(Mivu_textwidth("Process"), 56);
  EXPECT_EQ(Mivu_textwidth(RtStr(std::string("\0\xFF", 2))), 16);

  // The cell width is asked on every call, not taken from the tables.
  install_font(5, 7, {});
  EXPECT_EQ(Mivu_textwidth("Process"), 35);
  EXPECT_EQ(mivu_font_kerning.width[0], 8);
}

TEST_F(MivuText, PlainPrintIsOneCellPerByte) {
  Mivu_kerning(0, 2);
  install_font(8, 8, {{'I', {3, 3}}});
  white_background();
  Mivu_print("II", 10, 20, 0);
  for (int32_t x = 10; x < 26; ++x) {
    const bool ink = x == 13 || x == 21;
    EXPECT_EQ(frame_colour(x, 20), ink ? kBlack : kWhite) << x;
    EXPECT_EQ(frame_colour(x, 27), ink ? kBlack : kWhite) << x;
  }
  EXPECT_EQ(frame_colour(13, 28), kWhite);
}

TEST_F(MivuText, BoldIsAHalfCopyOnePixelRightAndLeavesOpaqueDrawing) {
  Mivu_kerning(0, 2);
  install_font(8, 8, {{'I', {3, 3}}});
  white_background();
  rt_set_alpha_mode(-0.7);
  Mivu_print("I", 10, 20, 1);
  EXPECT_EQ(frame_colour(12, 24), kWhite);
  EXPECT_EQ(frame_colour(13, 24), kBlack);  // the opaque copy
  const int32_t half = frame_colour(14, 24) & 0xFF;
  EXPECT_NEAR(half, 128, 2);
  EXPECT_EQ(frame_colour(14, 24), half * 0x010101);
  EXPECT_EQ(frame_colour(15, 24), kWhite);

  // Drawing after the call is opaque, whatever the mode was before.
  rt_draw_rect(30, 30, 2, 2, 0x0000FF);
  EXPECT_EQ(frame_colour(30, 30), 0x0000FF);
}

// ---- kerning -----------------------------------------------------------------

class MivuKerning : public MivuTest {
 protected:
  // Cells 20 wide, so that fx / 10 is 2.
  void SetUp() override {
    MivuTest::SetUp();
    install_font(20, 8,
                 {{'A', {2, 5}}, {'n', {1, 6}}, {'|', {9, 9}}, {0xE9, {0, 19}}, {0, {4, 4}}});
  }
  static int32_t left(int32_t c) { return mivu_font_kerning.left[c]; }
  static int32_t width(int32_t c) { return mivu_font_kerning.width[c]; }
};

TEST_F(MivuKerning, TablesMeasuredFromTheInkedColumns) {
  Mivu_kerning(1, 2);
  EXPECT_EQ(mivu_font_kerning.kerning, 1);
  struct Case {
    int32_t c, left, width;
  };
  const Case cases[] = {
      {'A', 2, 5},                  // columns 2..5: 5 - 2 + 2
      {'n', 1, 7},                  // columns 1..6
      {' ', 0, 7},                  // the space takes the advance of n
      {'|', 9, 2},                  // a single column: 9 - 9 + 2, not below 2
      {0xE9, 0, 21},                // bytes above 127 index the tables as unsigned
      {0, 4, 2},     {'B', 0, 20},  // no ink: the cell width
  };
  for (const Case& k : cases) {
    EXPECT_EQ(left(k.c), k.left) << k.c;
    EXPECT_EQ(width(k.c), k.width) << k.c;
  }
  EXPECT_EQ(Mivu_textwidth(""), 0);
  EXPECT_EQ(Mivu_textwidth(RtStr("AA n") + rt_str_chr(0xE9)), 5 + 5 + 7 + 7 + 21);

  // Both slots are given back; the measuring leaves its corner erased.
  int32_t w = 0;
  int32_t h = 0;
  for (int32_t slot : {1, 2}) {
    rt_sprite_size(slot, w, h);
    EXPECT_EQ(w + h, 0) << slot;
  }
  EXPECT_EQ(frame_colour(0, 0), RT_DEFAULT_TRANSPARENT);
  EXPECT_EQ(frame_colour(21, 9), RT_DEFAULT_TRANSPARENT);
  EXPECT_NE(frame_colour(22, 10), RT_DEFAULT_TRANSPARENT);

  // Switching off resets both tables.
  Mivu_kerning(0, 2);
  EXPECT_EQ(mivu_font_kerning.kerning, 0);
  EXPECT_EQ(left('A'), 0);
  EXPECT_EQ(width('A'), 20);
}

TEST_F(MivuKerning, NarrowGlyphFallsBackToATenthOfTheCell) {
  Mivu_kerning(1, 0);
  EXPECT_EQ(width('|'), 20 / 10);
  EXPECT_EQ(left('|'), 0);
  EXPECT_EQ(width('A'), 3);
  EXPECT_EQ(left('A'), 2);
}

TEST_F(MivuKerning, PrintPutsTheInkAtThePen) {
  Mivu_kerning(1, 2);
  white_background();
  Mivu_print("AA", 30, 40, 0);
  // First A inked at 30..33, the pen then moves 5 to 35: ink 35..38.
  for (int32_t x = 28; x < 42; ++x) {
    const bool ink = (x >= 30 && x <= 33) || (x >= 35 && x <= 38);
    EXPECT_EQ(frame_colour(x, 44), ink ? kBlack : kWhite) << x;
  }
}

TEST_F(MivuKerning, UsesTheFirstTwoFreeSlotsFromOne) {
  rt_sprite_set(0, RtImage(1, 1, 0xFF000000u));
  rt_sprite_set(2, RtImage(1, 1, 0xFF000000u));
  Mivu_kerning(1, 2);
  EXPECT_EQ(width('A'), 5);
  int32_t w = 0;
  int32_t h = 0;
  for (int32_t slot : {0, 2}) {
    rt_sprite_size(slot, w, h);
    EXPECT_EQ(w, 1) << slot;
  }
}

TEST_F(MivuKerning, FewerThanTwoFreeSlotsKeepFixedSpacing) {
  for (int32_t slot = 1; slot < 4000; ++slot) rt_sprite_set(slot, RtImage(1, 1, 0xFF000000u));
  Mivu_kerning(1, 2);
  EXPECT_EQ(mivu_font_kerning.kerning, 0);
  EXPECT_EQ(left('A'), 0);
  EXPECT_EQ(width('A'), 20);
  EXPECT_EQ(width(' '), 20);
  EXPECT_EQ(Mivu_textwidth("AA"), 40);
  // Nothing was drawn and the free slot stays free.
  EXPECT_EQ(frame_colour(0, 0), kBlack);
  int32_t w = 0;
  int32_t h = 0;
  rt_sprite_size(4000, w, h);
  EXPECT_EQ(w, 0);
}

}  // namespace
