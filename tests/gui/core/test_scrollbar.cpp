// The scroll bar: range guards, pointer-to-position mapping, the drag and
// its focus, and the drawn track and thumb.
#include "gui/mivu_test_support.h"

namespace {

constexpr int32_t kNorm = 0x404040;
constexpr int32_t kBright = 0xFFFFFF;

class ScrollBar : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Mivu_set("", "COL_NORM", rt_str_from_int(kNorm));
    Mivu_widget("lst", "", 100, 100);  // bar column 80..99
  }
  static MIVU_WDG& lst() { return rec("lst"); }
  // One input call with the raw button as given.
  static int32_t input(int32_t mx, int32_t my, bool down, int32_t height = 100) {
    rt_headless_mouse(0, 0, down);
    return mivu_handle_scrollbar(dlg(), lst(), mx, my, 0, 0, height);
  }
  // Rows of column x from y0 on, drawn in colour c.
  static int32_t column_run(int32_t x, int32_t y0, int32_t n, int32_t c) {
    return count_colour(x, y0, 1, n, c);
  }
};

TEST_F(ScrollBar, WithoutRangeThereIsNoBar) {
  for (const int32_t smax : {0, -3}) {
    lst().smax = smax;
    lst().scroll = 7;
    EXPECT_EQ(input(90, 50, true), 0);
    EXPECT_EQ(lst().smax, 0);
    EXPECT_EQ(lst().scroll, 0);
    EXPECT_EQ(dlg().focus_Str, RtStr(""));
  }
  lst().smax = -1;
  mivu_draw_scrollbar(dlg(), lst(), 100, 100, 5, 0);
  EXPECT_EQ(count_colour(0, 0, 120, 120, 0), 120 * 120);
}

TEST_F(ScrollBar, PositionAboveTheRangeIsPulledDownANegativeOneKept) {
  lst().smax = 10;
  lst().scroll = 15;
  EXPECT_EQ(input(10, 50, false), 1);
  EXPECT_EQ(lst().scroll, 10);
  lst().scroll = -4;
  input(10, 50, false);
  EXPECT_EQ(lst().scroll, -4);
}

TEST_F(ScrollBar, PressOnTheColumnMapsThePointerHeight) {
  struct Case {
    int32_t smax, my, scroll;
  };
  // height 100, smax 10: thumb 10, div 90; smax 200: thumb 2, div 98.
  const Case cases[] = {{10, 45, 5}, {10, 95, 10}, {10, 0, 0}, {10, 89, 9}, {200, 49, 100}};
  for (const Case& c : cases) {
    dlg().focus_Str = "other";  // the bar takes the focus from any widget
    lst().smax = c.smax;
    lst().scroll = 3;
    input(85, c.my, true);
    EXPECT_EQ(lst().scroll, c.scroll) << c.smax << " " << c.my;
    EXPECT_EQ(dlg().focus_Str, RtStr("SBlst"));
  }
  // Just left of the column: nothing happens.
  dlg().focus_Str = "";
  lst().smax = 10;
  lst().scroll = 3;
  input(79, 45, true);
  EXPECT_EQ(lst().scroll, 3);
  EXPECT_EQ(dlg().focus_Str, RtStr(""));
}

TEST_F(ScrollBar, DragStartsOnTheColumnFollowsEverywhereAndEndsOnRelease) {
  lst().smax = 10;
  input(40, 45, true);  // held off the column
  EXPECT_EQ(dlg().focus_Str, RtStr(""));
  input(90, 45, true);  // slid onto it, button still held
  EXPECT_EQ(dlg().focus_Str, RtStr("SBlst"));
  EXPECT_EQ(lst().scroll, 5);
  input(-300, 90, true);  // far away: still follows the height
  EXPECT_EQ(lst().scroll, 10);
  input(-300, 18, false);  // the release places it once more
  EXPECT_EQ(lst().scroll, 2);
  EXPECT_EQ(dlg().focus_Str, RtStr(""));
  input(-300, 90, false);
  EXPECT_EQ(lst().scroll, 2);
}

TEST_F(ScrollBar, ThumbGeometryFollowsTheFixedPointRatio) {
  // height 100, smax 10, page 5, pos 5: h1 98, d 358, thumb 35, offset 31.
  lst().smax = 10;
  lst().scroll = 5;
  mivu_draw_scrollbar(dlg(), lst(), 100, 100, 5, 0);
  // The outline spans one row above and below the 35-row face.
  EXPECT_EQ(column_run(90, 31, 37, kNorm), 37);
  EXPECT_EQ(frame_colour(90, 30), kBright);
  EXPECT_EQ(frame_colour(90, 68), kBright);
  // Across a row: track 79..98, outline 82 and 95, face 83..94 (bw - 8).
  const int32_t want[] = {kNorm,   kBright, kBright, kNorm,   kBright, kBright, kBright,
                          kBright, kNorm,   kNorm,   kNorm,   kNorm,   kNorm,   kNorm,
                          kNorm,   kNorm,   kNorm,   kBright, kBright, kNorm,   0};
  for (int32_t x = 79; x <= 99; ++x) EXPECT_EQ(frame_colour(x, 50), want[x - 79]) << x;
}

TEST_F(ScrollBar, ShortBarsKeepTravelAndAPositiveThumb) {
  lst().smax = 10;
  lst().scroll = 0;
  mivu_draw_scrollbar(dlg(), lst(), 100, 30, 5, 0);  // thumb capped at 28 - 20
  // The thumb outline's left side runs along the 8 rows of the face.
  EXPECT_EQ(column_run(82, 1, 8, kNorm), 8);
  EXPECT_EQ(frame_colour(82, 9), kBright);
  EXPECT_EQ(frame_colour(90, 9), kNorm);
  EXPECT_EQ(frame_colour(90, 10), kBright);

  // Too short for 20 pixels of travel, and a page below one unit: the thumb
  // keeps its minimum height 2 and nothing divides by zero.
  for (const int32_t page : {0, -5}) {
    rt_present_frame();
    lst().scroll = 10;
    mivu_draw_scrollbar(dlg(), lst(), 100, 20, page, 0);
    EXPECT_EQ(column_run(90, 16, 4, kNorm), 4) << page;  // outline 16..19
    EXPECT_EQ(column_run(90, 1, 15, kNorm), 0) << page;
  }
}

TEST_F(ScrollBar, DraggedBarUsesTheHighlightPair) {
  lst().smax = 10;
  dlg().focus_Str = "SBlst";
  mivu_draw_scrollbar(dlg(), lst(), 100, 100, 5, 0);
  EXPECT_EQ(frame_colour(80, 10), dlg().col_hover_bright);
  EXPECT_EQ(frame_colour(79, 10), dlg().col_hover_norm);
  // The thumb's face keeps the normal pair.
  EXPECT_EQ(frame_colour(90, 20), kNorm);
}

}  // namespace
