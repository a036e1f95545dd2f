// Frames that nothing changed: the show engine keeps the frame on screen
// instead of drawing it again, and every kind of change draws it; the top
// dialog of Mvshow(0) is not drawn twice where its live pass paints over its
// dimmed image; and kept frames allocate nothing. That the frames presented
// are the frames drawn in full is shown over whole sessions
// (tests/converter/test_frame_reuse.cpp).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"
#include "rt_internal.h"
#include "support/alloc_count.h"

namespace {

class KeptFrames : public ShowTest {
 protected:
  // One pass: changes made before the presentation (after the last show)
  // and after it, then the stack shown. True when the frame was kept. The
  // frame presented is noted in shown_ while noting_ says so.
  static bool kept_pass(const std::function<void()>& before_present = {},
                        const std::function<void()>& before_show = {}, int32_t only = 0) {
    if (before_present) before_present();
    rt_present_frame();
    if (noting_) shown_.push_back(rt_headless_presented().px);
    if (before_show) before_show();
    Mvshow(only);
    return rt_frame_kept();
  }

  static inline bool noting_ = false;
  static inline std::vector<std::vector<uint32_t>> shown_;

  // A label, a button, a text field holding the focus (a caret: no focus
  // for a test of tooltips alone), the pointer away from all, settled.
  static void quiet_dialog(bool focus = true) {
    Mivu_pushdialog(0, 0, 640, 480);
    Mivu_set("", "TEXT", "Quiet");
    Mivu_widget("lbl", "A label", 0, 0);
    Mivu_button("btn", "Button", 0, 0);
    Mivu_set("btn", "TIPTEXT", "Its tip");
    Mivu_text("txt", "text", 200, 0);
    if (focus) Mivu_set("", "FOCUS", "txt");
    mouse(600, 400);
  }

  static void settle() {
    for (int i = 0; i < 4; ++i) kept_pass();
  }
};

TEST_F(KeptFrames, AnIdleFrameIsKeptAndPresentedUnchanged) {
  quiet_dialog();
  settle();
  const int64_t unchanged = rt_headless_frames_unchanged();
  // Within one phase of the caret's blink (513 ms from the start).
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(kept_pass()) << i;
  rt_present_frame();
  EXPECT_EQ(rt_headless_frames_unchanged(), unchanged + 21);  // the last one settling too
}

TEST_F(KeptFrames, EachKindOfChangeDrawsTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void()> before_present;
    std::function<void()> before_show;
    std::function<void()> setup = {};
    bool drawn_before = false;  // every frame is drawn, also before it
    bool drawn_after = false;   // every frame after it is drawn too
    int32_t only = 0;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"the pointer moved a pixel", [] { mouse(601, 400); }, nothing},
      {"the left button pressed", [] { mouse(600, 400, true); }, nothing},
      {"the right button pressed", [] { rt_headless_mouse(600, 400, false, true); }, nothing},
      {"a key held", [] { rt_headless_key(RT_KEY_LSHIFT, true); }, nothing, {}, false, true},
      {"a character typed", [] { rt_headless_type("x"); }, nothing},
      {"a property set from outside", [] { Mivu_set("lbl", "TEXT", "Another label"); }, nothing},
      {"the caret's blink", nothing, [] { rt_headless_advance_clock(520 - rt_time_ms()); }},
      {"the caret's colour", [] { gMivuCaretColour = 0x0000FF; }, nothing},
      {"a dialog pushed", [] { Mivu_pushdialog(100, 100, 200, 100); }, nothing},
      {"a dialog popped", [] { Mivu_popdialog(); }, nothing,
       [] { Mivu_pushdialog(100, 100, 200, 100); }},
      {"only the top dialog shown", nothing, nothing, {}, false, false, 1},
      {"a user kind's routines draw", nothing, nothing, [] { block("usr", 20, 20); }, true, true},
      {"the program drew after the show", [] { rt_draw_rect(0, 0, 5, 5, 0xFF); }, nothing},
      {"the program drew before it", nothing, [] { rt_draw_rect(0, 0, 5, 5, 0xFF); }},
      {"the program set the alpha mode", nothing, [] { rt_set_alpha_mode(-0.5); }},
      {"the frame shown twice", nothing, [] { Mvshow(0); }},
      {"the busy screen", [] { Mivu_wait(1, -1); }, nothing},
      {"the font", [] { block_font(); }, nothing},
      {"a sprite slot", [] { rt_load_sprite("", 9); }, nothing},
  };
  // Each case twice: with frames kept, and drawn in full; every frame
  // presented, the change's and the idle ones after it, is the same.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint32_t>> full;
    for (const bool reuse : {false, true}) {
      restart();
      mivu_set_frame_reuse(reuse);
      quiet_dialog();
      if (c.setup) c.setup();
      settle();
      shown_.clear();
      noting_ = true;
      EXPECT_EQ(kept_pass(), reuse && !c.drawn_before);
      EXPECT_FALSE(kept_pass(c.before_present, c.before_show, c.only));
      // Then idle again.
      kept_pass();
      EXPECT_EQ(kept_pass(), reuse && !c.drawn_after);
      kept_pass();
      noting_ = false;
      if (!reuse) full = shown_;
    }
    ASSERT_EQ(shown_.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i)
      EXPECT_TRUE(shown_[i] == full[i]) << "frame " << i << " differs from the one drawn in full";
  }
}

// Two dialogs with a caret each, and clock readings that take time: where a
// blink falls between the two carets' readings, the frame drawn shows them
// in two phases and stands for no later frame. Every frame presented is
// the one drawn in full, wherever the blink falls.
TEST_F(KeptFrames, AFrameWhoseCaretsStraddleABlinkStandsForNoOther) {
  for (int32_t early = 0; early < 40; ++early) {
    SCOPED_TRACE("the clock " + std::to_string(early) + " ms later");
    std::vector<std::vector<uint32_t>> full;
    for (const bool reuse : {false, true}) {
      restart();
      mivu_set_frame_reuse(reuse);
      quiet_dialog();
      Mivu_pushdialog(100, 100, 300, 100);
      Mivu_text("two", "two", 200, 0);
      Mivu_set("", "FOCUS", "two");
      settle();
      rt_headless_advance_clock(5 * 1024 - 17 - early - rt_time_ms());
      rt_headless_set_work_ms(1);
      shown_.clear();
      noting_ = true;
      for (int i = 0; i < 4; ++i) kept_pass();
      noting_ = false;
      rt_headless_set_work_ms(0);
      if (!reuse) full = shown_;
    }
    ASSERT_EQ(shown_.size(), full.size());
    for (std::size_t i = 0; i < full.size(); ++i)
      EXPECT_TRUE(shown_[i] == full[i]) << "frame " << i << " differs from the one drawn in full";
  }
}

// Without a caret, the pointer resting on a widget with a tip: the frame
// in which the tip comes up is drawn.
TEST_F(KeptFrames, TheTooltipComingUpDrawsTheFrame) {
  quiet_dialog(false);
  int32_t x = 0, y = 0;
  settle();
  centre_of("btn", x, y);
  mouse(x, y);
  kept_pass();
  const double rest = rt_time_ms();
  settle();
  EXPECT_TRUE(kept_pass());
  rt_headless_advance_clock(rest + 501 - rt_time_ms());
  EXPECT_FALSE(kept_pass());
  EXPECT_TRUE(kept_pass());
}

// The top dialog's dimmed image under its live one is held where the live
// pass paints over it: fewer changes reach the frame (the count includes
// the state set by both passes, held or not). A dialog the pressed button
// may move or size is drawn twice as before.
TEST_F(KeptFrames, TheTopDialogIsNotDrawnTwiceUnderItsLivePass) {
  struct Case {
    const char* what;
    bool moveable;
    bool pressed;
    bool held;
  };
  const Case cases[] = {
      {"a dialog that cannot move", false, true, true},
      {"a moveable dialog, the button up", true, false, true},
      {"a moveable dialog, the button held", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int64_t changes[2] = {0, 0};
    for (const bool reuse : {false, true}) {
      restart();
      mivu_set_frame_reuse(reuse);
      quiet_dialog();
      Mivu_set("", "MOVEABLE", c.moveable ? "1" : "0");
      mouse(600, 400, c.pressed);
      settle();
      // A pointer moving by a pixel each frame: every frame is drawn.
      mouse(601, 400, c.pressed);
      rt_present_frame();
      const int64_t before = rt_draw_serial();
      Mvshow(0);
      changes[reuse ? 1 : 0] = rt_draw_serial() - before;
    }
    if (c.held) {
      EXPECT_LT(changes[1] * 10, changes[0] * 8);
    } else {
      EXPECT_EQ(changes[1], changes[0]);
    }
  }
}

// Frames kept over a whole blink of the caret (some drawn: the blink), with
// every widget kind and a tooltip up: no allocation, presentations included.
TEST_F(KeptFrames, KeptAndRedrawnIdleFramesAllocateNothing) {
  main_dialog();
  every_kind_dialog(200, 0);
  mouse(0, 0);
  settle();
  const int32_t x = prop("tip", "XPOS") + 4;
  const int32_t y = prop("tip", "YPOS") + 4;
  mouse(x, y);
  for (int i = 0; i < 35; ++i) kept_pass();
  ASSERT_EQ(prop("tip", "HOVER"), 1);

  int kept = 0;
  for (int i = 0; i < 64; ++i) {
    const AllocationCount allocations;
    kept += kept_pass() ? 1 : 0;
    EXPECT_EQ(allocations.count(), 0) << "pass " << i;
  }
  EXPECT_GE(kept, 60);
  EXPECT_LT(kept, 64);
}

// What the dimmed pass leaves to the live one: the shaded box must fill
// every pixel of its box. Drawn over a marker colour, each box either
// covers it all or is answered as not filling.
TEST_F(KeptFrames, ABoxFillsItsBoxExactlyWhenSaidTo) {
  struct Case {
    int32_t poly;
    int32_t col1, col2;
    int32_t x, y, dx, dy;
    bool fills;
    int32_t left;  // marker pixels left on the screen
  };
  const Case cases[] = {
      {1, 0xFF, 0xFF00, 5, 5, 100, 12, true, 0},      // shaded polygons
      {0, 0xFF, 0xFF00, 5, 5, 100, 12, true, 0},      // two bands
      {0, 0xFF, 0xFF00, 5, 5, 30, 100, true, 0},      // two bands across
      {0, 0xFF, 0xFF00, 5, 5, 400, 180, false, 400},  // a row short of the end
      {0, 0xFF, 0xFF00, 5, -5, 100, 12, false, 0},    // a row short above the screen
      {0, 0xFF, 0xFF, 5, -5, 100, 12, true, 0},       // one colour: one rectangle
      {-1, 0xFF, 0xFF00, 5, 5, 100, 12, false, -1},   // shading not decided yet
  };
  constexpr int32_t kMarker = 0x123456;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.poly << " " << c.x << "," << c.y << " " << c.dx << "x" << c.dy);
    gMivuPolyShading = c.poly;
    EXPECT_EQ(mivu_box_fills(c.col1, c.col2, c.x, c.y, c.dx, c.dy), c.fills);
    if (c.poly < 0) continue;
    rt_frame_reset();
    rt_draw_rect(c.x, c.y, c.dx, c.dy, kMarker);
    mivu_draw_box(c.col1, c.col2, c.x, c.y, c.dx, c.dy);
    EXPECT_EQ(count_colour(0, 0, 640, 480, kMarker), c.left);
  }
}

}  // namespace
