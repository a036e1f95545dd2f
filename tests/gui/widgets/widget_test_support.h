// Shared set-up of the widget tests: an uncaptioned dialog at the screen's
// corner drawn in flat bands, helpers that drive the pointer and read the
// frame relative to its first widget, and the fonts and colour rules the
// drawn widgets are checked with.
#pragma once

#include "gui/core/test_show_support.h"

// A 640 x 480 dialog at (0, 0) without caption: the layout puts its first
// widget at (3, 3).
class WidgetTest : public ShowTest {
 protected:
  static constexpr int32_t kX = 3;
  static constexpr int32_t kY = 3;

  void SetUp() override {
    ShowTest::SetUp();
    Mivu_pushdialog(0, 0, 640, 480);
    gMivuPolyShading = 0;  // flat bands: exact pixels
  }

  static MIVU_DLG& dlg() { return mivu_current_dialog(); }

  // The pointer relative to the first widget, with the left button as given.
  static void at(int32_t mx, int32_t my, bool left) {
    mouse(kX + mx, kY + my, left);
    pass();
  }
  // A press and a release at the same point; the release pass is the last
  // one shown.
  static void click(int32_t mx, int32_t my) {
    at(mx, my, true);
    at(mx, my, false);
  }
  static void away() { at(400, 400, false); }
  // Pixel (x, y) of the first widget.
  static int32_t px(int32_t x, int32_t y) { return frame_colour(kX + x, kY + y); }
  static void set(const char* id, const char* name, const char* value) {
    Mivu_set(RtStr(std::string(id)), RtStr(std::string(name)), RtStr(std::string(value)));
  }
};

// The dialog in colours of its own, and an 8 x 8 font whose "I" is one inked
// column at the cell's left edge, so that a caption's x can be read off the
// frame.
class CaptionWidgetTest : public WidgetTest {
 protected:
  static constexpr int32_t kFill = 0xE0E0E0;  // COL_BRIGHT: the client area
  static constexpr int32_t kNorm = 0x606060;
  static constexpr int32_t kHotBright = 0x00FFFF;
  static constexpr int32_t kHotNorm = 0x0000FF;
  static constexpr int32_t kInk = 0;

  void SetUp() override {
    WidgetTest::SetUp();
    RtImage grid(16 * 8, 16 * 8, 0);
    for (int32_t y = 0; y < 8; ++y) grid.at(('I' % 16) * 8, ('I' / 16) * 8 + y) = 0xFF000000u;
    ASSERT_TRUE(rt_font_from_grid(grid));
    Mivu_set("", "COL_BRIGHT", rt_str_from_int(kFill));
    Mivu_set("", "COL_NORM", rt_str_from_int(kNorm));
    Mivu_set("", "COL_HOVER_BRIGHT", rt_str_from_int(kHotBright));
    Mivu_set("", "COL_HOVER_NORM", rt_str_from_int(kHotNorm));
  }
};

// A font of cw x ch cells in which 'X' inks its whole cell black.
inline void block_font(int32_t cw = 8, int32_t ch = 8) {
  RtImage grid(16 * cw, 16 * ch, 0);
  const int32_t c = 'X';
  for (int32_t y = 0; y < ch; ++y)
    for (int32_t x = 0; x < cw; ++x) grid.at((c % 16) * cw + x, (c / 16) * ch + y) = 0xFF000000u;
  ASSERT_TRUE(rt_font_from_grid(grid));
}

// Source over destination at 80 % opacity, per channel, rounded.
inline int32_t faded(int32_t src, int32_t dst) {
  int32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double s = (src >> shift) & 0xFF;
    const double d = (dst >> shift) & 0xFF;
    out |= rt_int(d + (s - d) * 0.8 + 0.5) << shift;
  }
  return out;
}
