// The checkbox: creation sizes, the click rule, read-only checkboxes and the
// drawn box and caption.
#include "gui/mivu_test_support.h"

namespace {

using Checkbox = CaptionWidgetTest;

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

}  // namespace
