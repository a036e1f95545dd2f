// The show engine: button edges, moving and resizing, the dialog's scroll
// bar, dimming, popup requests, property links, idle frames that allocate
// nothing, and one busy dialog saved for a person to look at.
#include <string>

#include "gui/mivu_test_support.h"
#include "support/alloc_count.h"

namespace {

using ShowEngine = ShowTest;

// Makes the user widget `poster` post a popup request for `target` on its
// next input call.
void post_on_next_input(int32_t code, const char* target) {
  const RtStr t{std::string(target)};
  user_kind().on_input = [code, t](const RtStr& id) {
    if (id != RtStr("poster")) return;
    MIVU_DLG& d = mivu_current_dialog();
    d.kick = code;
    d.kickid_Str = t;
    user_kind().on_input = nullptr;
  };
}

// A target widget without an input routine, so the popup's writes stay.
void target(const char* id, const char* text) {
  const RtStr i{std::string(id)};
  Mivu_set(i, "TYPE", "SPACER");
  Mivu_set(i, "WIDTH", "5");
  Mivu_set(i, "HEIGHT", "5");
  Mivu_set(i, "TEXT", RtStr(std::string(text)));
}

// ---- edges -------------------------------------------------------------------

TEST_F(ShowEngine, EdgesComeOncePerPressAndReleaseSeenByCurrentPasses) {
  Mivu_pushdialog(0, 0, 300, 300);
  block("u", 100, 100);
  struct Step {
    bool left;
    int32_t b1;
  };
  const Step steps[] = {{false, 0}, {true, -1}, {true, 0}, {true, 0}, {false, 1}, {false, 0}};
  for (const Step& s : steps) {
    mouse(50, 50, s.left);
    pass();
    EXPECT_EQ(user_kind().last_input_of("u")->b1, s.b1);
  }
  // A press and release that both fall between two frames give one frame
  // down, then up.
  mouse(50, 50, true);
  mouse(50, 50, false);
  pass();
  EXPECT_EQ(user_kind().last_input_of("u")->b1, -1);
  pass();
  EXPECT_EQ(user_kind().last_input_of("u")->b1, 1);

  // A press seen by one dialog is released by whichever is current then.
  mouse(50, 50, true);
  pass();
  Mivu_pushdialog(0, 0, 300, 300);
  block("v", 100, 100);
  const int32_t u_calls = user_kind().inputs_of("u");
  mouse(50, 50, false);
  pass();
  EXPECT_EQ(user_kind().last_input_of("v")->b1, 1);
  EXPECT_EQ(user_kind().inputs_of("u"), u_calls);  // below the top: no input
}

// A quick click whose release comes after the dialog below read the pointer
// (here: while it is drawn) still reaches the top dialog, press and release.
TEST_F(ShowEngine, QuickClickReleasedWhileTheDialogBelowIsDrawnStillReachesTheTop) {
  Mivu_pushdialog(0, 0, 640, 480);
  block("below", 100, 100);
  Mivu_pushdialog(0, 0, 300, 300);
  block("top", 100, 100);
  pass();
  mivu_set_draw_user([](const RtStr& id, int32_t w, int32_t h, int32_t ytop) {
    if (id == RtStr("below")) rt_headless_mouse(50, 50, false);
    user_kind_draw(id, w, h, ytop);
  });
  // Pressed while the frame is drawn (after the presentation), or before
  // the presentation and still held there.
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "pressed before the presentation" : "pressed during the frame");
    std::vector<int32_t> edges;
    if (before) mouse(50, 50, true);
    rt_present_frame();
    if (!before) mouse(50, 50, true);
    Mvshow(0);
    for (int i = 0; i < 3; ++i) {
      edges.push_back(user_kind().last_input_of("top")->b1);
      pass();
    }
    EXPECT_EQ(edges, (std::vector<int32_t>{0, -1, 1}));
  }
}

TEST_F(ShowEngine, ReleaseOnHandheldPlatformsPutsThePointerAtTheOrigin) {
  rt_headless_set_platform_name("GP2X");
  Mivu_pushdialog(0, 0, 300, 300);
  mouse(50, 60, true);
  pass();
  mouse(50, 60, false);
  pass();
  EXPECT_EQ(rt_headless_input().mx, 0);
  EXPECT_EQ(rt_headless_input().my, 0);
}

// ---- moving and resizing -----------------------------------------------------------

TEST_F(ShowEngine, CaptionStripDragsTheDialogNeverBelowZero) {
  Mivu_pushdialog(100, 100, 200, 150);
  Mivu_set("", "MOVEABLE", "1");
  mouse(150, 104, true);  // on the strip (100, 100, 200, 8)
  pass();
  EXPECT_EQ(prop("", "MOVING"), 1);
  EXPECT_EQ(prop("", "XPOS"), 100);
  mouse(160, 109, true);
  pass();
  EXPECT_EQ(prop("", "XPOS"), 110);
  EXPECT_EQ(prop("", "YPOS"), 105);
  mouse(130, 300, true);  // off the strip: the drag goes on
  pass();
  EXPECT_EQ(prop("", "XPOS"), 80);
  EXPECT_EQ(prop("", "YPOS"), 296);
  mouse(0, 0, true);
  pass();
  EXPECT_EQ(prop("", "XPOS"), 0);
  EXPECT_EQ(prop("", "YPOS"), 0);
  mouse(0, 0, false);
  pass();
  EXPECT_EQ(prop("", "MOVING"), 0);

  // With a widget focused the first press on the strip only takes the focus.
  Mivu_set("", "FOCUS", "field");
  mouse(50, 4, true);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr(""));
  EXPECT_EQ(prop("", "MOVING"), 0);
  mouse(60, 6, true);
  pass();
  EXPECT_EQ(prop("", "MOVING"), 1);
  EXPECT_EQ(prop("", "XPOS"), 10);
  EXPECT_EQ(prop("", "YPOS"), 2);
}

TEST_F(ShowEngine, CaptionWithoutMoveableDoesNotDrag) {
  Mivu_pushdialog(100, 100, 200, 150);
  Mivu_set("", "TEXT", "Fixed");
  block("u", 20, 20);
  mouse(150, 104, true);
  pass();
  mouse(170, 124, true);
  pass();
  EXPECT_EQ(prop("", "XPOS"), 100);
  EXPECT_EQ(prop("", "MOVING"), 0);
  // The client area starts below the caption bar.
  EXPECT_EQ(prop("u", "XPOS"), 103);
  EXPECT_EQ(prop("u", "YPOS"), 115);
}

TEST_F(ShowEngine, GripResizesTheDialogDownToZero) {
  Mivu_pushdialog(100, 100, 200, 150);
  Mivu_set("", "SCALEABLE", "1");
  mouse(290, 240, true);  // grip square (288, 238, 12, 12)
  pass();
  EXPECT_EQ(prop("", "SCALING"), 1);
  mouse(300, 255, true);
  pass();
  EXPECT_EQ(prop("", "WIDTH"), 210);
  EXPECT_EQ(prop("", "HEIGHT"), 165);
  mouse(0, 0, true);
  pass();
  EXPECT_EQ(prop("", "WIDTH"), 0);
  EXPECT_EQ(prop("", "HEIGHT"), 0);
  mouse(0, 0, false);
  pass();
  EXPECT_EQ(prop("", "SCALING"), 0);
  EXPECT_EQ(prop("", "XPOS"), 100);
}

TEST_F(ShowEngine, GripTurnsHotUnderThePointer) {
  // Bars 2 high at gy = 100 + 150 - 8 - 3 = 239; the longest spans 287..294.
  // A caption moves the client area, and the grip with it, 8 + 4 lower.
  for (const int32_t down : {0, 12}) {
    restart();
    Mivu_pushdialog(100, 100, 200, 150);
    Mivu_set("", "SCALEABLE", "1");
    if (down != 0) Mivu_set("", "TEXT", "Cap");
    mouse(10, 10);
    pass();
    EXPECT_EQ(count_colour(287, 243 + down, 8, 2, 0xC0C0C0), 16) << down;
    mouse(295, 245 + down);
    pass();
    EXPECT_EQ(count_colour(287, 243 + down, 8, 2, 0xFF9040), 16) << down;
    mouse(295, 245 + down, true);  // the same square takes the press
    pass();
    EXPECT_EQ(prop("", "SCALING"), 1) << down;
  }
}

TEST_F(ShowEngine, LowerDialogsKeepTheirHotGripAndTooltipsUnderShowAll) {
  Mivu_pushdialog(0, 0, 200, 150);
  Mivu_set("", "SCALEABLE", "1");
  Mivu_spacer(10000, 30);
  block("t", 50, 20);  // at (3, 37): its tip box (2, 27), 52 x 10
  Mivu_set("t", "TIPTEXT", "Hi");
  mouse(20, 45);
  pass();
  ASSERT_EQ(prop("t", "HOVER"), 1);
  Mivu_pushdialog(300, 300, 100, 100);
  mouse(195, 145);  // on the lower dialog's grip (188, 138, 12, 12)
  for (int i = 0; i < 35; ++i) pass(0);
  // Drawn hot, then dimmed to half: 0xFF9040 becomes 0x804820.
  EXPECT_EQ(count_colour(187, 143, 8, 2, 0x804820), 16);
  // The tip's top outline, 0xC0C0C0 dimmed, over the dimmed white client.
  EXPECT_EQ(count_colour(3, 27, 50, 1, 0x606060), 50);
  EXPECT_EQ(frame_colour(20, 26), 0x808080);
}

// ---- the dialog's scroll bar ----------------------------------------------------------

TEST_F(ShowEngine, ScrollBarAppearsForContentMoreThanTwelvePixelsTaller) {
  struct Case {
    int32_t block_h;
    int32_t smax;
  };
  // Client 100 high; content = 2 + 12 + block_h.
  for (const Case& c : {Case{98, 0}, Case{99, 25}}) {
    restart();
    Mivu_pushdialog(0, 0, 106, 106);
    block("r", 10, 10);
    Mivu_set("r", "ALIGN", "1");
    block("c", 80, c.block_h);
    pass(1);
    EXPECT_EQ(mivu_current_dialog().contentheight, 112 + c.block_h - 98);
    EXPECT_EQ(prop("r", "XPOS"), 93);
    pass(1);
    EXPECT_EQ(mivu_current_dialog().main.smax, c.smax) << c.block_h;
    // With a bar the rows lose the font width + 4.
    EXPECT_EQ(prop("r", "XPOS"), c.smax == 0 ? 93 : 81) << c.block_h;
  }
}

TEST_F(ShowEngine, DraggingTheDialogBarScrollsInPixelsWithFocusSB) {
  struct Case {
    bool scaleable;
    int32_t x, y;
    bool drags;
  };
  // Input column: mouse x - 3 + 10 within WIDTH - 20 .. WIDTH - 1, so from
  // x 79; 100 rows tall from y 3, less 32 kept for the grip when scaleable.
  const Case cases[] = {{false, 79, 53, true}, {false, 78, 53, false}, {false, 79, 102, true},
                        {true, 79, 70, true},  {true, 79, 71, false},  {true, 79, 102, false}};
  for (const Case& c : cases) {
    restart();
    Mivu_pushdialog(0, 0, 106, 106);
    if (c.scaleable) Mivu_set("", "SCALEABLE", "1");
    block("c", 80, 111);  // content 113: smax 25
    pass();
    pass();
    ASSERT_EQ(mivu_current_dialog().main.smax, 25);
    mouse(c.x, c.y, true);
    pass();
    EXPECT_EQ(Mivu_get_Str("", "FOCUS").bytes(), c.drags ? "SB" : "") << c.x << "," << c.y;
    EXPECT_EQ(prop("", "SCALING"), 0);
  }

  restart();
  Mivu_pushdialog(0, 0, 106, 106);
  block("c", 80, 111);
  pass();
  pass();
  ASSERT_EQ(mivu_current_dialog().main.smax, 25);
  mouse(90, 53, true);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("SB"));
  EXPECT_EQ(mivu_current_dialog().main.scroll, 50 * 25 / 96);
  EXPECT_EQ(prop("c", "YPOS"), 3);  // scrolled above the client top
  mouse(300, 103, true);            // far off the bar, still dragging
  pass();
  EXPECT_EQ(mivu_current_dialog().main.scroll, 25);
  EXPECT_EQ(user_kind().draws.back().ytop, -25);
  mouse(300, 103, false);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr(""));
  // Only the current pass lays out scrolled: a dialog below is unscrolled.
  Mivu_pushdialog(300, 300, 100, 100);
  user_kind().draws.clear();
  pass();
  ASSERT_FALSE(user_kind().draws.empty());
  EXPECT_EQ(user_kind().draws[0].id, "c");
  EXPECT_EQ(user_kind().draws[0].ytop, 0);
}

// ---- the stack -------------------------------------------------------------------

TEST_F(ShowEngine, ShowAllDimsTheLowerDialogsShowCurrentLeavesThemOut) {
  Mivu_pushdialog(0, 0, 200, 100);
  Mivu_set("", "TEXT", "Bottom");  // captioned: 112 high on screen
  block("a", 20, 20);
  Mivu_pushdialog(220, 0, 200, 100);
  block("b", 20, 20);
  Mivu_pushdialog(440, 0, 190, 100);
  block("c", 20, 20);

  pass(0);
  const int32_t dim = frame_colour(100, 60);
  EXPECT_NEAR(dim & 0xFF, 0x80, 1);
  EXPECT_EQ(dim, frame_colour(300, 60));
  EXPECT_NEAR(frame_colour(100, 111) & 0xFF, 0x60, 0x20);  // outline, dimmed too
  EXPECT_EQ(frame_colour(100, 112), 0);
  EXPECT_EQ(frame_colour(500, 60), 0xFFFFFF);  // dimmed, then drawn live over it
  EXPECT_EQ(user_kind().inputs_of("a") + user_kind().inputs_of("b"), 0);
  EXPECT_EQ(user_kind().inputs_of("c"), 1);
  EXPECT_EQ(user_kind().draws.size(), 4u);  // a, b, c dimmed, c live

  pass(1);
  EXPECT_EQ(frame_colour(100, 60), 0);
  EXPECT_EQ(frame_colour(300, 60), 0);
  EXPECT_EQ(frame_colour(500, 60), 0xFFFFFF);
  EXPECT_EQ(user_kind().inputs_of("c"), 2);
  EXPECT_TRUE(rt_headless_pointer_visible());
}

TEST_F(ShowEngine, ReportsAnEmptyStackAndAMismatchedOrder) {
  EXPECT_EQ(Mvshow(0), 0);
  EXPECT_EQ(take_debug(), "TXMvshow: No active dialog!\n");

  Mivu_pushdialog(0, 0, 300, 300);
  block("u", 20, 20);
  MIVU_DLG& d = mivu_current_dialog();
  d.order.append(MIVU_ORDER{"u", 0});
  pass(1);
  EXPECT_EQ(take_debug(), "TXDraw order is messed up 2/1\n");
  EXPECT_EQ(user_kind().inputs_of("u"), 2);  // the frame goes on over order[]
}

TEST_F(ShowEngine, PropertyLinksCopyIntoTheTopDialogOncePerCall) {
  Mivu_pushdialog(0, 0, 300, 300);
  Mivu_widget("src", "hello", 50, 20);
  Mivu_automate("src", "TEXT", "dst", "TEXT");
  Mivu_automate("src", "WIDTH", "", "WIDTH");
  Mivu_automate("nosrc", "TEXT", "dst2", "TEXT");
  pass(1);
  EXPECT_EQ(Mivu_get_Str("dst", "TEXT"), RtStr("hello"));
  EXPECT_EQ(prop("", "WIDTH"), 50);
  EXPECT_EQ(Mivu_get_Str("dst2", "TEXT"), RtStr(""));  // created, empty
  EXPECT_NE(take_debug().find("Mivu_get$: Widget not found nosrc\n"), std::string::npos);
}

TEST_F(ShowEngine, PropertyLinksOfTheTopDialogOnlyWithOthersBelow) {
  // The dialog below links its "src" to "below_dst"; the top one links its
  // own "src" to "top_dst". Links write into the top dialog, where the
  // bottom dialog's target would be created if its links ran.
  Mivu_pushdialog(0, 0, 300, 300);
  Mivu_widget("src", "below", 50, 20);
  Mivu_automate("src", "TEXT", "below_dst", "TEXT");
  Mivu_pushdialog(0, 0, 200, 200);
  Mivu_widget("src", "above", 50, 20);
  Mivu_automate("src", "TEXT", "top_dst", "TEXT");
  for (const int32_t only_current : {0, 1}) {
    pass(only_current);
    EXPECT_EQ(Mivu_get_Str("top_dst", "TEXT"), RtStr("above")) << only_current;
    for (int32_t i = 0; i < mivu_stack.size(); ++i)
      EXPECT_EQ(mivu_index_widget(mivu_stack[i], "below_dst", 0), -1) << only_current << i;
  }
  // Popped, the lower dialog is the top one and its links run.
  Mivu_popdialog();
  pass();
  EXPECT_EQ(Mivu_get_Str("below_dst", "TEXT"), RtStr("below"));
  EXPECT_EQ(mivu_index_widget(mivu_current_dialog(), "top_dst", 0), -1);
}

// ---- popup requests ---------------------------------------------------------------------

TEST_F(ShowEngine, ColourRequestRewritesTheCaptionAndAlwaysClicks) {
  Mivu_pushdialog(0, 0, 300, 300);
  block("poster", 20, 20);
  target("col", "SPR_C255");
  post_on_next_input(1, "col");
  // The toolkit's own picker, cancelled: a press on its Cancel at its first
  // frame, released at the next one.
  int64_t opened = -1;
  rt_headless_on_dispatch([&](int64_t frames) {
    if (mivu_stack.size() < 2 || mivu_index_widget(mivu_current_dialog(), "bt_cancel", 0) < 0)
      return;
    if (opened < 0) opened = frames;
    rt_headless_mouse(prop("bt_cancel", "XPOS") + 4, prop("bt_cancel", "YPOS") + 4,
                      frames == opened);
  });
  pass();
  rt_headless_on_dispatch({});
  EXPECT_EQ(Mivu_get_Str("col", "TEXT"), RtStr("SPR_C255"));  // cancelled
  EXPECT_EQ(prop("col", "CLICKED"), 1);
  EXPECT_EQ(mivu_current_dialog().kick, 0);

  popup_log() = PopupLog{};
  popup_log().answer = 291;
  PopupTargets t;
  t.colorpicker = logged_colorpicker;
  use_popup_targets(t);
  Mivu_set("col", "CLICKED", "0");
  Mivu_set("col", "TEXT", "SPR_C12abc");
  post_on_next_input(1, "col");
  pass();
  EXPECT_EQ(popup_log().calls, 1);
  EXPECT_EQ(popup_log().colour, 12);
  EXPECT_EQ(Mivu_get_Str("col", "TEXT"), RtStr("SPR_C291"));
  EXPECT_EQ(prop("col", "CLICKED"), 1);
  pass();
  EXPECT_EQ(popup_log().calls, 1);  // no request survives its frame
}

TEST_F(ShowEngine, TextRequestReplacesTheTextWithoutClicking) {
  Mivu_pushdialog(0, 0, 300, 300);
  block("poster", 20, 20);
  target("fld", "abc");
  post_on_next_input(2, "fld");
  // The toolkit's own dialog, cancelled: a press and a release on its Cancel.
  int32_t presses = 0;
  rt_headless_on_dispatch([&](int64_t) {
    if (mivu_stack.size() < 2 || mivu_index_widget(mivu_current_dialog(), "btCancel", 0) < 0)
      return;
    rt_headless_mouse(prop("btCancel", "XPOS") + 4, prop("btCancel", "YPOS") + 4, presses++ == 0);
  });
  pass();
  rt_headless_on_dispatch({});
  EXPECT_EQ(Mivu_get_Str("fld", "TEXT"), RtStr("abc"));

  PopupTargets t;
  t.input = [](const RtStr& text, int32_t special) {
    EXPECT_EQ(special, 0);
    return text + "!";
  };
  use_popup_targets(t);
  post_on_next_input(2, "fld");
  pass();
  EXPECT_EQ(Mivu_get_Str("fld", "TEXT"), RtStr("abc!"));
  EXPECT_EQ(prop("fld", "CLICKED"), 0);
}

TEST_F(ShowEngine, OtherRequestCodesAreTakenAndDoNothing) {
  Mivu_pushdialog(0, 0, 300, 300);
  block("poster", 20, 20);
  target("w", "SPR_C12");
  PopupTargets t;
  t.colorpicker = logged_colorpicker;
  t.combo = logged_combo;
  t.input = [](const RtStr& text, int32_t) { return text + "!"; };
  use_popup_targets(t);
  popup_log() = PopupLog{};
  for (const int32_t code : {4, -1, 1000}) {
    post_on_next_input(code, "w");
    pass();
    EXPECT_EQ(mivu_current_dialog().kick, 0) << code;
  }
  EXPECT_EQ(popup_log().calls, 0);
  EXPECT_EQ(Mivu_get_Str("w", "TEXT"), RtStr("SPR_C12"));
  EXPECT_EQ(prop("w", "CLICKED"), 0);
  EXPECT_EQ(mivu_stack.size(), 1);
}

TEST_F(ShowEngine, DropDownOpensOverTheComboClampedToTheScreen) {
  PopupTargets t;
  t.combo = logged_combo;
  struct Case {
    int32_t dialog_x, dialog_w, want_x;
  };
  // Client x = dialog x + 3; MIN(640 - 16, XPOS).
  for (const Case& c : {Case{597, 43, 600}, Case{627, 13, 624}}) {
    restart();
    use_popup_targets(t);
    popup_log() = PopupLog{};
    Mivu_pushdialog(c.dialog_x, 100, c.dialog_w, 100);
    target("cb", "a|b|c");
    block("poster", 1, 1);
    Mivu_set("cb", "SELECT", "1");
    post_on_next_input(3, "cb");
    pass();
    EXPECT_EQ(popup_log().calls, 1);
    EXPECT_EQ(popup_log().x, c.want_x);
    EXPECT_EQ(popup_log().y, 103);
    EXPECT_EQ(popup_log().w, 5);
    EXPECT_EQ(popup_log().h, 480 - 103);
    EXPECT_EQ(popup_log().text, RtStr("a|b|c"));
    // Closed without a choice: nothing changes.
    EXPECT_EQ(prop("cb", "SELECT"), 1);
    EXPECT_EQ(prop("cb", "CLICKED"), 0);

    popup_log().answer = 2;
    post_on_next_input(3, "cb");
    pass();
    EXPECT_EQ(prop("cb", "SELECT"), 2);
    EXPECT_EQ(prop("cb", "CLICKED"), 1);
  }
}

MIVU_DLG* g_outer = nullptr;

// A modal loop of its own, as every popup runs it: push, show and present
// until its widget is clicked, pop. Also pushes a pile of dialogs to make
// any storage that moves records show it.
int32_t nested_dropdown(int32_t, int32_t, int32_t, int32_t, const RtStr&) {
  EXPECT_EQ(&mivu_stack[0], g_outer);
  for (int i = 0; i < 64; ++i) Mivu_pushdialog(i, i, 50, 50);
  Mivu_pushdialog(300, 300, 100, 100);
  block("item", 50, 50);
  mouse(320, 320, false);  // the press came in the outer dialog
  int frames = 0;
  for (;;) {
    Mvshow(0);
    ++frames;
    const UserInput* in = user_kind().last_input_of("item");
    const bool released = in != nullptr && in->b1 == 1;
    rt_present_frame();
    if (released || frames > 10) break;
  }
  for (int i = 0; i < 65; ++i) Mivu_popdialog();
  EXPECT_EQ(&mivu_stack[0], g_outer);
  EXPECT_EQ(frames, 1);
  return 0;
}

TEST_F(ShowEngine, NestedPopupLoopLeavesTheRequestingRecordInPlace) {
  Mivu_pushdialog(0, 0, 300, 300);
  target("cb", "only");
  block("poster", 100, 40);
  g_outer = &mivu_stack[0];
  PopupTargets t;
  t.combo = nested_dropdown;
  use_popup_targets(t);
  mouse(50, 20, true);
  user_kind().on_input = [](const RtStr& id) {
    const UserInput* in = user_kind().last_input_of("poster");
    if (id != RtStr("poster") || in->b1 != -1) return;
    mivu_current_dialog().kick = 3;
    mivu_current_dialog().kickid_Str = "cb";
  };
  pass();
  EXPECT_EQ(&mivu_stack[0], g_outer);
  EXPECT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(prop("cb", "SELECT"), 0);
  EXPECT_EQ(prop("cb", "CLICKED"), 1);
  // The outer call finished its own frame on its record: the content height
  // of its layout, not the popup's.
  EXPECT_EQ(g_outer->contentheight, 2 + 40);
  // Popping ran every input routine of the outer dialog once more.
  EXPECT_EQ(user_kind().last_input_of("poster")->mx, -1);
}

// ---- input routines that change the stack ---------------------------------------------
// Run under the sanitizers: a record touched after it was destroyed fails
// the run.

enum class StackChange { kPop, kInit, kPush, kModal };

// What the user widget "act" does at its first input call.
void act_once(StackChange change) {
  user_kind().on_input = [change](const RtStr& id) {
    if (id != RtStr("act")) return;
    user_kind().on_input = nullptr;
    switch (change) {
      case StackChange::kPop:
        Mivu_popdialog();
        break;
      case StackChange::kInit:
        Mivu_init();
        block("rebuilt", 30, 30);
        break;
      case StackChange::kPush:
        Mivu_pushdialog(0, 0, 200, 200);
        block("pushed", 30, 30);
        break;
      case StackChange::kModal:
        // A modal dialog run from the routine: pushed, shown, popped.
        Mivu_pushdialog(0, 0, 200, 200);
        block("modal", 30, 30);
        Mvshow(1);
        Mivu_popdialog();
        break;
    }
  };
}

// Input calls of a widget made by the layout, not by a reflow after a pop
// (which puts the pointer at (-1, -1)).
int32_t laid_out_inputs(const char* id) {
  int32_t n = 0;
  for (const UserInput& u : user_kind().inputs) n += u.id == id && (u.mx != -1 || u.my != -1);
  return n;
}

TEST_F(ShowEngine, InputRoutineThatChangesTheStackEndsThePassOfItsDialog) {
  struct Case {
    StackChange change;
    int32_t dialogs_after;
    bool pass_goes_on;  // "after" still handled in the same pass
    const char* new_top_widget;
  };
  const Case cases[] = {
      {StackChange::kPop, 1, false, "base"},
      {StackChange::kInit, 2, false, "rebuilt"},
      {StackChange::kPush, 3, false, "pushed"},
      {StackChange::kModal, 2, true, "act"},
  };
  for (const Case& c : cases) {
    for (const bool in_frame : {false, true}) {
      restart();
      Mivu_pushdialog(0, 0, 640, 480);
      block("base", 30, 30);
      Mivu_pushdialog(0, 0, 400, 300);
      block("before", 30, 30);
      if (in_frame) Mivu_frame("grp", "Group", 0);
      block("act", 30, 30);
      if (in_frame) Mivu_unframe();
      block("after", 30, 30);
      MIVU_DLG* const top = &mivu_stack[1];
      act_once(c.change);
      pass();
      const std::string what =
          std::to_string(static_cast<int>(c.change)) + (in_frame ? " in a frame" : "");
      EXPECT_EQ(mivu_stack.size(), c.dialogs_after) << what;
      EXPECT_EQ(laid_out_inputs("before"), 1) << what;
      EXPECT_EQ(laid_out_inputs("after"), c.pass_goes_on ? 1 : 0) << what;
      if (c.change == StackChange::kPush) {
        // Covered, not destroyed: its records stay where they were.
        EXPECT_EQ(&mivu_stack[1], top) << what;
        EXPECT_GE(mivu_index_widget(*top, "after", 0), 0) << what;
      }
      // The next pass handles the stack as it is now.
      user_kind().inputs.clear();
      pass();
      EXPECT_EQ(laid_out_inputs(c.new_top_widget), 1) << what;
      EXPECT_EQ(laid_out_inputs("after"), c.pass_goes_on ? 1 : 0) << what;
    }
  }
}

TEST_F(ShowEngine, ARequestOfAPassCutShortWaitsUntilItsDialogIsCurrentAgain) {
  popup_log() = PopupLog{};
  popup_log().answer = 7;
  PopupTargets t;
  t.colorpicker = logged_colorpicker;
  use_popup_targets(t);
  Mivu_pushdialog(0, 0, 640, 480);
  target("col", "SPR_C1");
  block("poster", 30, 30);
  block("act", 30, 30);
  MIVU_DLG* const own = &mivu_stack[0];
  // The poster asks for the picker, then "act" covers the dialog in the
  // same pass.
  user_kind().on_input = [](const RtStr& id) {
    if (id == RtStr("poster")) {
      mivu_current_dialog().kick = static_cast<int32_t>(MivuPopup::kColourPicker);
      mivu_current_dialog().kickid_Str = "col";
    } else if (id == RtStr("act")) {
      user_kind().on_input = nullptr;
      Mivu_pushdialog(0, 0, 200, 200);
    }
  };
  pass();
  pass();  // the covered dialog is drawn below the new one
  EXPECT_EQ(popup_log().calls, 0);
  EXPECT_LT(mivu_index_widget(mivu_current_dialog(), "col", 0), 0);
  Mivu_popdialog();
  pass();
  EXPECT_EQ(popup_log().calls, 1);
  EXPECT_EQ(&mivu_current_dialog(), own);
  EXPECT_EQ(Mivu_get_Str("col", "TEXT"), RtStr("SPR_C7"));
}

TEST_F(ShowEngine, InputRoutineThatPopsTheLastDialogLeavesAnEmptyStack) {
  Mivu_pushdialog(0, 0, 400, 300);
  block("act", 30, 30);
  block("after", 30, 30);
  Mivu_automate("act", "TEXT", "after", "TEXT");
  act_once(StackChange::kPop);
  EXPECT_EQ(program_end_code([] { pass(); }), kNoProgramEnd);
  EXPECT_TRUE(mivu_stack.empty());
  EXPECT_EQ(user_kind().inputs_of("after"), 0);
}

TEST_F(ShowEngine, RoutineThatRebuildsItsDialogWhileItIsReflowedEndsTheRound) {
  // Popping the top dialog lets every widget below recompute itself once
  // (in id order); one of them rebuilding its dialog ends that round.
  Mivu_pushdialog(0, 0, 640, 480);
  block("a_first", 30, 30);
  block("act", 30, 30);
  block("z_last", 30, 30);
  Mivu_pushdialog(0, 0, 200, 200);
  act_once(StackChange::kInit);
  Mivu_popdialog();
  EXPECT_EQ(user_kind().inputs_of("a_first"), 1);
  EXPECT_EQ(user_kind().inputs_of("act"), 1);
  EXPECT_EQ(user_kind().inputs_of("z_last"), 0);
  EXPECT_EQ(mivu_current_dialog().widgets.size(), 1);  // "rebuilt"
}

// ---- idle frames ----------------------------------------------------------------------

TEST_F(ShowEngine, IdleFramesOfEveryKindAllocateNothing) {
  // Below: the dialog dimmed. On top: every kind, a framed group, a tab bar,
  // bars on a list, a text field and the dialog itself, the text field's
  // caret, and a tooltip of two lines under the resting pointer.
  main_dialog();
  every_kind_dialog(200, 0, [] { block("user", 40, 20); });
  Mivu_set("cmb", "SELECT", "1");

  mouse(0, 0);
  for (int i = 0; i < 3; ++i) pass();  // settled: sizes, tabs, bars
  const int32_t x = prop("tip", "XPOS") + 4;
  const int32_t y = prop("tip", "YPOS") + 4;
  mouse(x, y);
  for (int i = 0; i < 35; ++i) pass();
  ASSERT_EQ(prop("tip", "HOVER"), 1);
  ASSERT_GT(mivu_current_dialog().main.smax, 0);
  ASSERT_GT(rec("lst").smax, 0);
  ASSERT_GT(rec("txt").smax, 0);

  // Over a whole caret blink (1024 ms), presentations included; the test's
  // own record of user-kind calls is emptied first (it keeps its capacity).
  for (int i = 0; i < 64; ++i) {
    user_kind().inputs.clear();
    user_kind().draws.clear();
    const AllocationCount allocations;
    rt_present_frame();
    Mvshow(0);
    EXPECT_EQ(allocations.count(), 0) << "pass " << i;
  }
}

// ---- a busy dialog, for the eye -------------------------------------------------------

TEST_F(ShowEngine, BusyDialogFrameIsSavedAsPng) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_set("", "COL_NORM", "8421504");
  Mivu_widget("back", "The dialog below, dimmed", 300, 0);
  Mivu_pushdialog(60, 40, 420, 300);
  Mivu_set("", "TEXT", "Busy dialog");
  Mivu_set("", "MOVEABLE", "1");
  Mivu_set("", "SCALEABLE", "1");
  Mivu_widget("intro", "Labels wrap at their width: this one runs over a few lines.", 180, 0);
  Mivu_frame("opts", "Options", 0);
  Mivu_widget("o1", "First option", 0, 0);
  Mivu_widget("o2", "Second", 0, 0);
  Mivu_frame("inner", "Nested", 0);
  Mivu_widget("o3", "Deep inside", 0, 0);
  Mivu_unframe();
  Mivu_unframe();
  Mivu_spacer(10000, 4);
  Mivu_widget("tip", "Rest the pointer here", 0, 0);
  Mivu_set("tip", "TIPTEXT", "A tooltip\nwith two lines");
  block("swatch", 120, 40);
  user_kind().fill["swatch"] = 0x30A0F0;
  Mivu_spacer(10000, 0);
  for (int i = 0; i < 24; ++i) Mivu_widget("", RtStr("Row ") + i + " of the long list", 300, 0);

  mouse(10, 470);
  for (int i = 0; i < 3; ++i) pass();  // settled: frames sized, scroll bar on
  const int32_t tx = prop("tip", "XPOS") + prop("tip", "WIDTH") / 2;
  const int32_t ty = prop("tip", "YPOS") + 4;
  mouse(tx, ty);
  for (int i = 0; i < 35; ++i) pass();

  ASSERT_GT(mivu_stack[-1].main.smax, 0);
  // The scroll bar's track runs down the right of the client area.
  EXPECT_EQ(frame_colour(60 + 3 + 414 - 20 - 1, 40 + 12 + 3 + 60), 0x808080);
  // The tooltip box's outline right above the hovered label.
  EXPECT_EQ(prop("tip", "HOVER"), 1);
  EXPECT_EQ(frame_colour(tx, prop("tip", "YPOS") - 1), 0x808080);

  save_for_a_person(rt_frame(), "mivu_busy_dialog.png");
}

}  // namespace
