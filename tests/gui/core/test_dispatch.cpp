// The two dispatchers: the HOVER rule and edge masking, the label's input
// and drawing, and which TYPE words reach the user hooks.
#include "gui/mivu_test_support.h"

namespace {

using Dispatch = ShowTest;

// The box of "u" covers x 0 to 29 and y 0 to 19, so (29,19) is its last pixel inside, while
// (30,0), (0,20) and any negative coordinate lie outside.
TEST_F(Dispatch, HoverIsInsideTheBoxAndEdgesAreMaskedOutside) {
  Mivu_pushdialog(0, 0, 640, 480);
  block("u", 30, 20);
  MIVU_DLG& d = mivu_current_dialog();
  struct Case {
    int32_t mx, my, hover;
  };
  const Case cases[] = {{0, 0, 1},  {29, 19, 1}, {30, 0, 0},  {0, 20, 0},
                        {-1, 5, 0}, {5, -1, 0},  {-1, -1, 0}, {15, 10, 1}};
  for (const Case& c : cases) {
    user_kind().inputs.clear();
    // Both button edges are passed as 1; the user hook gets the pointer unchanged but each edge
    // replaced by the hover value, so outside it arrives as 0.
    mivu_handle_widget(d, rec("u"), c.mx, c.my, 1, 1);
    EXPECT_EQ(rec("u").hover, c.hover) << c.mx << "," << c.my;
    // The hook is called exactly once per call, inside the box or not, so a user widget sees every
    // pass.
    ASSERT_EQ(user_kind().inputs.size(), 1u);
    const UserInput& in = user_kind().inputs[0];
    EXPECT_EQ(in.mx, c.mx);
    EXPECT_EQ(in.my, c.my);
    EXPECT_EQ(in.b1, c.hover);  // the edge passes only inside
    EXPECT_EQ(in.b2, c.hover);
  }
}

TEST_F(Dispatch, LabelClicksOnReleaseInsideAndRemeasuresItsHeight) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_widget("lbl", "abc def", 40, 30);
  MIVU_DLG& d = mivu_current_dialog();
  MIVU_WDG& l = rec("lbl");

  // An edge of -1 leaves clicked at 0, yet the label already re-measures its height for its wrap
  // width on this pass.
  mivu_handle_widget(d, l, 5, 5, -1, 0);
  EXPECT_EQ(l.clicked, 0);
  EXPECT_EQ(l.height, 16);  // two lines at wrap width 40
  // An edge of 1 inside sets clicked, and the next pass with 0 clears it, so a click lasts a
  // single pass.
  mivu_handle_widget(d, l, 5, 5, 1, 0);
  EXPECT_EQ(l.clicked, 1);
  mivu_handle_widget(d, l, 5, 5, 0, 0);
  EXPECT_EQ(l.clicked, 0);
  // A click left set is cleared when the edge of 1 comes with the pointer outside, and hover drops
  // to 0 there.
  l.clicked = 1;
  mivu_handle_widget(d, l, 50, 5, 1, 0);  // released outside
  EXPECT_EQ(l.clicked, 0);
  EXPECT_EQ(l.hover, 0);

  // The pointer far outside still lets the label re-measure.
  l.width = 56;
  // Widened to 56, "abc def" fits one line and the height falls to 8, even with the pointer at
  // -1,-1.
  mivu_handle_widget(d, l, -1, -1, 0, 0);
  EXPECT_EQ(l.height, 8);
}

TEST_F(Dispatch, LabelIsDrawnHalfTransparentAtItsTop) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_widget("lbl", "I", 40, 8);
  rt_draw_rect(0, 0, 100, 100, 0xFFFFFF);
  // The viewport places the label's top-left at (10,20); only the first 8x8 cell, where "I" is
  // drawn, is checked for ink.
  rt_set_viewport(10, 20, 40, 8);
  mivu_draw_widget(mivu_current_dialog(), rec("lbl"), 0);
  rt_set_viewport(0, 0, 0, 0);
  // Black ink at 70 % over white: 255 x 0.3, rounded either way.
  int32_t inked = 0;
  for (int32_t y = 20; y < 28; ++y)
    for (int32_t x = 10; x < 18; ++x) {
      const int32_t c = frame_colour(x, y);
      if (c == 0xFFFFFF) continue;
      ++inked;
      EXPECT_NEAR(c & 0xFF, 77, 1) << x << "," << y;
    }
  EXPECT_GT(inked, 0);
  // The 20 rows above the viewport stay white, so nothing is drawn above the label's top.
  EXPECT_EQ(count_colour(0, 0, 100, 20, 0xFFFFFF), 100 * 20);
  // The caller's later drawing is opaque again.
  rt_draw_rect(0, 90, 1, 1, 0x000000);
  EXPECT_EQ(frame_colour(0, 90), 0);
}

// The match is case-sensitive: only the upper-case words in this table are handled internally,
// while lower-case, mixed-case and empty TYPE words go to both user hooks.
TEST_F(Dispatch, OnlyWordsWithoutAnEntryReachTheUserHooks) {
  Mivu_pushdialog(0, 0, 640, 480);
  MIVU_DLG& d = mivu_current_dialog();
  struct Case {
    const char* type;
    bool user;
  };
  const Case cases[] = {{"", true},        {"button", true}, {"Widget", true},    {"meter", true},
                        {"SPACER", false}, {"FRAME", false}, {"UNFRAME", false},  {"BUTTON", false},
                        {"SLIDER", false}, {"RADIO", false}, {"CHECKBOX", false}, {"FILE", false},
                        {"LIST", false},   {"TEXT", false},  {"TAB", false},      {"COMBO", false}};
  for (const Case& c : cases) {
    user_kind() = UserKind{};
    Mivu_set("w", "TYPE", RtStr(std::string(c.type)));
    Mivu_set("w", "WIDTH", "20");
    Mivu_set("w", "HEIGHT", "10");
    // The edge -1 and the ytop -2 must reach the hooks as given, which the checks below confirm.
    mivu_handle_widget(d, rec("w"), 3, 4, -1, 0);
    mivu_draw_widget(d, rec("w"), -2);
    EXPECT_EQ(user_kind().inputs.size(), c.user ? 1u : 0u) << c.type;
    ASSERT_EQ(user_kind().draws.size(), c.user ? 1u : 0u) << c.type;
    if (c.user) {
      const UserDraw& dr = user_kind().draws[0];
      EXPECT_EQ(dr.id, "w");
      EXPECT_EQ(dr.width, 20);
      EXPECT_EQ(dr.height, 10);
      EXPECT_EQ(dr.ytop, -2);
      EXPECT_EQ(user_kind().inputs[0].b1, -1);
    }
  }
}

}  // namespace
