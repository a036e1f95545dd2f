// Checkbox and radio group: creation sizes, the click rules, read-only
// widgets, the radio group's own box and height, and the drawn rows.
#include <map>
#include <utility>

#include "gui/widgets/widget_test_support.h"

namespace {

class Choice : public CaptionWidgetTest {
 protected:
  // The 6 x 6 outline at (x, y) without its corners, in colour c.
  static void expect_square_outline(int32_t x, int32_t y, int32_t n, int32_t c) {
    for (int32_t i = 1; i < n - 1; ++i) {
      EXPECT_EQ(px(x + i, y), c) << i;
      EXPECT_EQ(px(x + i, y + n - 1), c) << i;
      EXPECT_EQ(px(x, y + i), c) << i;
      EXPECT_EQ(px(x + n - 1, y + i), c) << i;
    }
    EXPECT_EQ(px(x, y), kFill);
    EXPECT_EQ(px(x + n - 1, y + n - 1), kFill);
  }
};

// ---- checkbox ----------------------------------------------------------------------

using Checkbox = Choice;

TEST_F(Checkbox, CreationFitsTheCaptionAfterTheBox) {
  Mivu_checkbox("c", "Ab", 0, 0);
  EXPECT_EQ(Mivu_get_Str("c", "TYPE"), RtStr("CHECKBOX"));
  EXPECT_EQ(Mivu_get_Str("c", "TEXT"), RtStr("Ab"));
  EXPECT_EQ(prop("c", "WIDTH"), 32);  // 16 + 2 x 8
  EXPECT_EQ(prop("c", "HEIGHT"), 16);
  EXPECT_EQ(prop("c", "SELECT"), 0);

  // Rebuilt: the state stays; a given width at the minimum takes the label rule.
  set("c", "SELECT", "1");
  Mivu_checkbox("c", "Abcd", 16, 30);
  EXPECT_EQ(prop("c", "WIDTH"), 40);
  EXPECT_EQ(prop("c", "HEIGHT"), 30);
  EXPECT_EQ(prop("c", "SELECT"), 1);

  Mivu_checkbox("", "x", 0, 0);
  EXPECT_EQ(Mivu_get_Str("iwdg%2", "TYPE"), RtStr("CHECKBOX"));
  EXPECT_EQ(Mivu_get_Str("", "TEXT"), RtStr(""));
}

TEST_F(Checkbox, ReleaseOverItTogglesForOnePass) {
  Mivu_checkbox("c", "Ab", 0, 0);
  at(10, 5, true);
  EXPECT_EQ(prop("c", "SELECT"), 0);
  EXPECT_EQ(prop("c", "CLICKED"), 0);
  at(10, 5, false);
  EXPECT_EQ(prop("c", "SELECT"), 1);
  EXPECT_EQ(prop("c", "CLICKED"), 1);
  at(10, 5, false);
  EXPECT_EQ(prop("c", "CLICKED"), 0);
  click(10, 5);
  EXPECT_EQ(prop("c", "SELECT"), 0);
  EXPECT_EQ(prop("c", "CLICKED"), 1);

  // Released outside after a press inside: nothing.
  at(10, 5, true);
  at(100, 5, false);
  EXPECT_EQ(prop("c", "SELECT"), 0);
  EXPECT_EQ(prop("c", "CLICKED"), 0);

  // Any non-zero state is ticked; a click subtracts it from 1.
  set("c", "SELECT", "5");
  away();
  EXPECT_EQ(px(4, 4), kHotNorm);
  click(10, 5);
  EXPECT_EQ(prop("c", "SELECT"), -4);
  away();
  EXPECT_EQ(px(4, 4), kHotNorm);
  set("c", "SELECT", "-2147483648");  // saturates instead of overflowing
  click(10, 5);
  EXPECT_EQ(prop("c", "SELECT"), 2147483647);
}

TEST_F(Checkbox, ReadOnlyHasNoHoverOutlineAndAFrozenClicked) {
  Mivu_checkbox("c", "Ab", 0, 0);
  click(10, 5);
  set("c", "READONLY", "1");
  for (int i = 0; i < 2; ++i) click(10, 5);
  EXPECT_EQ(prop("c", "SELECT"), 1);
  EXPECT_EQ(prop("c", "CLICKED"), 1);
  EXPECT_EQ(prop("c", "HOVER"), 1);
  EXPECT_EQ(px(20, 1), kFill);
  EXPECT_EQ(px(1, 4), kFill);
  set("c", "READONLY", "0");
  at(10, 5, false);
  EXPECT_EQ(px(20, 1), kHotBright);
  EXPECT_EQ(px(1, 4), kHotBright);
  EXPECT_EQ(px(31, 4), kHotBright);
  EXPECT_EQ(px(32, 4), kFill);
}

TEST_F(Checkbox, BoxAndCaptionOfBothStates) {
  Mivu_checkbox("c", "I", 0, 0);
  away();
  // A 4 x 4 face at (3, 3) (one row bright, three dark) in a 6 x 6 outline.
  expect_square_outline(2, 2, 6, kNorm);
  for (int32_t x = 3; x <= 6; ++x) {
    EXPECT_EQ(px(x, 3), kFill) << x;
    for (int32_t y = 4; y <= 6; ++y) EXPECT_EQ(px(x, y), kNorm) << x << " " << y;
  }
  // The caption at INT(8 x 1.7 + 1) = 14, one row down, plain.
  for (int32_t y = 1; y <= 8; ++y) EXPECT_EQ(px(14, y), kInk) << y;
  EXPECT_EQ(px(14, 0), kFill);
  EXPECT_EQ(px(13, 4), kFill);
  EXPECT_EQ(px(15, 4), kFill);
  // Only the first row is drawn on.
  EXPECT_EQ(count_colour(kX, kY + 9, 32, 7, kFill), 32 * 7);

  set("c", "SELECT", "1");
  away();
  expect_square_outline(2, 2, 6, kHotNorm);
  EXPECT_EQ(px(3, 3), kHotBright);
  EXPECT_EQ(px(6, 6), kHotNorm);
  // Bold: a half-opaque copy one pixel to the right.
  EXPECT_EQ(px(14, 4), kInk);
  EXPECT_NE(px(15, 4), kFill);
  EXPECT_NE(px(15, 4), kInk);
}

// ---- radio group -------------------------------------------------------------------

using Radio = Choice;

TEST_F(Radio, CreationWidthSelectAndHeightFromTheFirstPass) {
  Mivu_radio("r", "A|B|C", 0);
  EXPECT_EQ(Mivu_get_Str("r", "TYPE"), RtStr("RADIO"));
  EXPECT_EQ(prop("r", "WIDTH"), 24);  // (1 + 2) x 8
  EXPECT_EQ(prop("r", "SELECT"), 0);
  EXPECT_EQ(prop("r", "HEIGHT"), 16);  // the label's until the first pass
  away();
  EXPECT_EQ(prop("r", "HEIGHT"), 24);
  EXPECT_EQ(prop("r", "COUNT"), 0);

  // Empty pieces are no options; TEXT keeps them.
  Mivu_radio("r2", "|Long||B|", 0);
  EXPECT_EQ(Mivu_get_Str("r2", "TEXT"), RtStr("|Long||B|"));
  EXPECT_EQ(prop("r2", "WIDTH"), 48);
  away();
  EXPECT_EQ(prop("r2", "HEIGHT"), 16);

  // No options: nothing selected, no height, created by the SELECT write
  // and completed in place. The width is the label's, from the whole text.
  Mivu_radio("r3", "||", 0);
  EXPECT_EQ(prop("r3", "SELECT"), -1);
  EXPECT_EQ(prop("r3", "WIDTH"), 24);
  EXPECT_EQ(Mivu_get_Str("r3", "TYPE"), RtStr("RADIO"));
  EXPECT_EQ(mivu_current_dialog().order.size(), 3);
  away();
  EXPECT_EQ(prop("r3", "HEIGHT"), 0);

  // Rebuilt with options: SELECT is left alone; an empty id gets its own.
  set("r", "SELECT", "2");
  Mivu_radio("r", "A|B|C|D", 40);
  EXPECT_EQ(prop("r", "SELECT"), 2);
  EXPECT_EQ(prop("r", "WIDTH"), 40);
  Mivu_radio("", "", 0);
  EXPECT_EQ(prop("iwdg%4", "SELECT"), -1);
  EXPECT_EQ(prop("iwdg%4", "WIDTH"), 16);
  EXPECT_EQ(Mivu_get_Str("iwdg%4", "TYPE"), RtStr("RADIO"));
  EXPECT_EQ(Mivu_get_Str("", "TEXT"), RtStr(""));
}

TEST_F(Radio, ReleaseSelectsAnotherRowInsideItsOwnBox) {
  Mivu_radio("r", "A|B|C", 0);
  away();
  struct Case {
    int32_t mx, my, select, clicked, hover;
  };
  const Case cases[] = {
      {5, 12, 1, 1, 1},   // row 1
      {5, 3, 0, 0, 0},    // the selected row: nothing
      {5, 0, 0, 0, -1},   // the top row is outside its own box
      {0, 12, 0, 0, -1},  // and so is the leftmost column
      {23, 23, 2, 1, 2},
  };
  for (const Case& c : cases) {
    set("r", "SELECT", "0");
    at(c.mx, c.my, true);
    EXPECT_EQ(prop("r", "CLICKED"), 0);
    at(c.mx, c.my, false);
    EXPECT_EQ(prop("r", "SELECT"), c.select) << c.mx << " " << c.my;
    EXPECT_EQ(prop("r", "CLICKED"), c.clicked) << c.mx << " " << c.my;
    EXPECT_EQ(prop("r", "HOVER"), c.hover) << c.mx << " " << c.my;
    at(c.mx, c.my, false);
    EXPECT_EQ(prop("r", "CLICKED"), 0);
  }

  // The first pixel row below the options hovers row n, which outlines
  // nothing; a release there does not reach the group.
  set("r", "SELECT", "0");
  click(5, 24);
  EXPECT_EQ(prop("r", "HOVER"), 3);
  EXPECT_EQ(prop("r", "SELECT"), 0);
  EXPECT_EQ(prop("r", "CLICKED"), 0);
  // Only the selected row's box: its outline and face.
  EXPECT_EQ(count_colour(kX, kY, 24, 24, kHotNorm), 8 + 4);

  // A SELECT out of range selects the next row clicked, any row.
  set("r", "SELECT", "7");
  click(5, 3);
  EXPECT_EQ(prop("r", "SELECT"), 0);
  EXPECT_EQ(prop("r", "CLICKED"), 1);
}

TEST_F(Radio, HeightFollowsTheOptionsOnePassLate) {
  Mivu_radio("r", "A|B|C", 0);
  Mivu_spacer(10000, 0);
  block("b", 10, 10);
  // Rows: the group, the line break, the block; 2 pixels after each.
  away();
  EXPECT_EQ(prop("b", "YPOS"), kY + 16 + 2 + 2);
  away();
  EXPECT_EQ(prop("b", "YPOS"), kY + 24 + 2 + 2);
  set("r", "TEXT", "A|B");
  away();
  EXPECT_EQ(prop("b", "YPOS"), kY + 24 + 2 + 2);
  EXPECT_EQ(prop("r", "HEIGHT"), 16);

  away();
  EXPECT_EQ(prop("b", "YPOS"), kY + 16 + 2 + 2);

  // In the pass after the options shrink the stored height still covers
  // row 2, which no longer exists: a release there is cut back to the last
  // option.
  set("r", "TEXT", "A|B|C");
  away();
  at(5, 16, true);
  EXPECT_EQ(prop("r", "SELECT"), 0);
  set("r", "TEXT", "A|B");
  at(5, 16, false);
  EXPECT_EQ(prop("r", "SELECT"), 1);
  EXPECT_EQ(prop("r", "CLICKED"), 1);
  EXPECT_EQ(prop("r", "HOVER"), 2);
}

TEST_F(Radio, ReadOnlyKeepsTheLabelHeightTheDispatchersHoverAndItsSelection) {
  Mivu_radio("r", "A|B|C", 0);
  set("r", "READONLY", "1");
  set("r", "SELECT", "1");
  click(5, 3);
  EXPECT_EQ(prop("r", "HEIGHT"), 16);
  EXPECT_EQ(prop("r", "SELECT"), 1);
  EXPECT_EQ(prop("r", "CLICKED"), 0);
  EXPECT_EQ(prop("r", "HOVER"), 1);  // the dispatcher's, matching row 1
  // Row 1 is not outlined, and row 2 is clipped to the label height.
  EXPECT_EQ(px(8, 8), kFill);
  EXPECT_EQ(px(0, 10), kFill);
  EXPECT_EQ(count_colour(kX, kY + 16, 24, 8, kNorm), 0);
}

TEST_F(Radio, RowsBoxesAndTheHoveredOutline) {
  Mivu_radio("r", "I|I|I", 0);
  set("r", "SELECT", "1");
  at(10, 20, false);  // over row 2
  at(10, 20, false);  // laid out at the measured height
  EXPECT_EQ(prop("r", "HOVER"), 2);
  for (int32_t row = 0; row < 3; ++row) {
    const int32_t y = row * 8;
    const int32_t c = row == 1 ? kHotNorm : kNorm;
    // A 4 x 4 outline at (2, y + 1) around a 2 x 2 face in the dark colour.
    EXPECT_EQ(px(3, y + 1), c) << row;
    EXPECT_EQ(px(2, y + 2), c) << row;
    EXPECT_EQ(px(5, y + 3), c) << row;
    EXPECT_EQ(px(4, y + 4), c) << row;
    EXPECT_EQ(px(3, y + 2), c) << row;
    EXPECT_EQ(px(4, y + 3), c) << row;
    EXPECT_EQ(px(2, y + 1), kFill) << row;  // the outline's corner
    // The option at INT(8 x 1.7) = 13 from the row's top, bold when selected.
    EXPECT_EQ(px(13, y + 4), kInk) << row;
    EXPECT_EQ(px(12, y + 4), kFill) << row;
    if (row == 1) {
      EXPECT_NE(px(14, y + 4), kFill);
    } else {
      EXPECT_EQ(px(14, y + 4), kFill) << row;
    }
  }
  // The hovered row's outline: 23 x 7 from the row's top-left corner.
  EXPECT_EQ(px(8, 16), kHotNorm);
  EXPECT_EQ(px(8, 22), kHotNorm);
  EXPECT_EQ(px(0, 19), kHotNorm);
  EXPECT_EQ(px(22, 19), kHotNorm);
  EXPECT_EQ(px(23, 19), kFill);
  EXPECT_EQ(px(0, 16), kFill);
  EXPECT_EQ(px(8, 8), kFill);  // the selected row has none
}

}  // namespace
