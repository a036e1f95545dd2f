// The radio group: creation sizes, the click rule inside its own box, its
// height one pass late, read-only groups and the drawn rows.
#include "gui/mivu_test_support.h"

namespace {

using Radio = CaptionWidgetTest;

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
