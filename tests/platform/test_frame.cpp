// The frame cycle under the headless backend: presentation, the virtual
// clock and deadline pacing, program ends by the user, and the input waits.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "rt.h"
#include "rt_headless.h"
#include "support/rt_test_support.h"

namespace {

constexpr double kPeriod = 1000.0 / 60.0;

int32_t end_code(const std::function<void()>& run) { return program_end_code_of(run); }

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RtProjectSettings s;
    s.debug_mode = 0;  // no error log from these tests
    rt_headless_start(s);
  }
};

TEST_F(FrameTest, PresentShowsTheFrameThenStartsAClearedFullScreenOpaqueOne) {
  rt_set_viewport(100, 50, 20, 20);
  rt_set_alpha_mode(-0.5);
  rt_draw_rect(0, 0, 5, 5, 0xFFFFFF);  // at (100, 50) through the viewport
  rt_present_frame();
  EXPECT_EQ(rt_headless_frames_presented(), 1);
  const RtImage& shown = rt_headless_presented();
  EXPECT_NE(rt_colour_of_pixel(shown.at(100, 50)), 0);
  EXPECT_EQ(rt_colour_of_pixel(shown.at(99, 50)), 0);
  EXPECT_EQ(rt_colour_of_pixel(rt_frame().at(100, 50)), 0);  // cleared

  // Full-screen viewport with its origin at (0, 0), and opaque drawing.
  rt_draw_rect(0, 0, 1, 1, 0x123456);
  rt_draw_rect(639, 479, 1, 1, 0x123456);
  EXPECT_EQ(rt_colour_of_pixel(rt_frame().at(0, 0)), 0x123456);
  EXPECT_EQ(rt_colour_of_pixel(rt_frame().at(639, 479)), 0x123456);
}

// ---- kept frames and the draw serial ----

int32_t colour_at(const RtImage& image, int32_t x, int32_t y) {
  return rt_colour_of_pixel(image.at(x, y));
}

TEST_F(FrameTest, AnUntouchedFrameKeptIsTheOneOnScreenPresentedUnchanged) {
  rt_draw_rect(10, 10, 5, 5, 0x0000FF);
  rt_present_frame();
  EXPECT_EQ(rt_frame_untouched(), 1);
  EXPECT_EQ(rt_frame_keep(), 1);
  EXPECT_EQ(rt_frame_keep(), 0);  // keeping counts as a change
  EXPECT_EQ(colour_at(rt_frame(), 10, 10), 0x0000FF);
  rt_present_frame();
  EXPECT_EQ(rt_headless_frames_presented(), 2);
  EXPECT_EQ(rt_headless_frames_unchanged(), 1);
  EXPECT_EQ(colour_at(rt_headless_presented(), 10, 10), 0x0000FF);

  // Drawing on a kept frame draws on a copy: the screen keeps its frame
  // until the next presentation, which is no longer unchanged.
  EXPECT_EQ(rt_frame_keep(), 1);
  rt_draw_rect(20, 20, 1, 1, 0x00FF00);
  EXPECT_EQ(colour_at(rt_frame(), 10, 10), 0x0000FF);
  EXPECT_EQ(colour_at(rt_frame(), 20, 20), 0x00FF00);
  EXPECT_EQ(colour_at(rt_headless_presented(), 20, 20), 0);
  rt_present_frame();
  EXPECT_EQ(rt_headless_frames_unchanged(), 1);
  EXPECT_EQ(colour_at(rt_headless_presented(), 20, 20), 0x00FF00);
  EXPECT_EQ(colour_at(rt_headless_presented(), 10, 10), 0x0000FF);

  // Not kept: the next frame is black again.
  rt_present_frame();
  EXPECT_EQ(colour_at(rt_headless_presented(), 10, 10), 0);
}

// Everything that draws or sets drawing state touches the frame; queries
// and drawing that falls wholly off the screen do not.
TEST_F(FrameTest, WhatTouchesTheFrameAndWhatOnlyTheSetup) {
  RtImage grid(16, 16, 0xFF000000u);
  struct Case {
    const char* what;
    std::function<void()> act;
    bool touches;
    bool setup;
  };
  const Case cases[] = {
      {"a rectangle", [] { rt_draw_rect(1, 1, 2, 2, 0xFFFFFF); }, true, false},
      {"a rectangle off the screen", [] { rt_draw_rect(-9, 0, 5, 5, 0xFFFFFF); }, false, false},
      {"text", [] { rt_print("A", 0, 0); }, true, false},
      {"a triangle batch",
       [] {
         rt_poly_begin(-1, RT_POLY_FAN);
         rt_poly_vertex(0, 0, 0, 0, 0xFF);
         rt_poly_vertex(9, 0, 0, 0, 0xFF);
         rt_poly_vertex(0, 9, 0, 0, 0xFF);
         rt_poly_end();
       },
       true, false},
      {"the viewport", [] { rt_set_viewport(0, 0, 0, 0); }, true, false},
      {"the alpha mode", [] { rt_set_alpha_mode(0); }, true, false},
      {"a held box", [] { rt_set_draw_hold(RtDrawHold{}); }, true, false},
      {"the frame reset", [] { rt_frame_reset(); }, true, false},
      {"the frame read", [] { (void)rt_frame(); }, true, false},
      {"the transparent colour", [] { rt_set_transparent_colour(0x8000FF); }, true, true},
      {"a grab", [] { rt_grab_sprite(3, 0, 0, 4, 4); }, true, true},
      {"a slot emptied", [] { rt_load_sprite("", 3); }, true, true},
      {"the font", [&grid] { rt_font_from_grid(grid); }, true, true},
      {"queries",
       [] {
         int32_t a = 0, b = 0, c = 0, d = 0;
         rt_screen_size(a, b);
         rt_sprite_size(3, a, b);
         rt_font_char_size(a, b);
         rt_mouse_state(a, b, c, d);
         (void)rt_draw_hold();
         (void)rt_frame_untouched();
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt_present_frame();
    const int64_t serial = rt_draw_serial();
    const int64_t setup = rt_draw_setup_serial();
    c.act();
    EXPECT_EQ(rt_frame_untouched(), c.touches ? 0 : 1);
    EXPECT_EQ(rt_draw_serial() != serial, c.touches);
    EXPECT_EQ(rt_draw_setup_serial() != setup, c.setup);
    EXPECT_EQ(rt_frame_keep(), c.touches ? 0 : 1);
  }
}

// Presenting a drawn frame leaves the serial as it was; one that was never
// drawn on must be cleared first, and the screen then shows black.
TEST_F(FrameTest, PresentingChangesTheSerialOnlyForAFrameClearedFirst) {
  rt_draw_rect(0, 0, 1, 1, 0xFFFFFF);
  int64_t serial = rt_draw_serial();
  rt_present_frame();
  EXPECT_EQ(rt_draw_serial(), serial);
  rt_present_frame();
  EXPECT_NE(rt_draw_serial(), serial);
  EXPECT_EQ(colour_at(rt_headless_presented(), 0, 0), 0);
  EXPECT_EQ(rt_headless_frames_unchanged(), 0);
  EXPECT_EQ(rt_frame_keep(), 1);
  serial = rt_draw_serial();
  rt_present_frame();
  EXPECT_EQ(rt_draw_serial(), serial);
}

TEST_F(FrameTest, DeadlinesAreAbsoluteAndALateFrameCausesNoBurst) {
  EXPECT_DOUBLE_EQ(rt_time_ms(), 0.0);
  for (int i = 1; i <= 3; ++i) {
    rt_present_frame();
    EXPECT_NEAR(rt_time_ms(), i * kPeriod, 1e-9);
  }
  // 75 ms without input make the next presentation late: it does not wait,
  // and the deadline after it counts from then, one period on.
  rt_idle_until_input();
  const double late = 3 * kPeriod + 75.0;
  EXPECT_NEAR(rt_time_ms(), late, 1e-9);
  rt_present_frame();
  EXPECT_NEAR(rt_time_ms(), late, 1e-9);
  rt_present_frame();
  EXPECT_NEAR(rt_time_ms(), late + kPeriod, 1e-9);
  rt_present_frame();
  EXPECT_NEAR(rt_time_ms(), late + 2 * kPeriod, 1e-9);
}

TEST_F(FrameTest, FrameRateComesFromTheSettings) {
  RtProjectSettings s;
  s.debug_mode = 0;
  s.frame_rate = 25;
  rt_headless_start(s);
  rt_present_frame();
  rt_present_frame();
  EXPECT_NEAR(rt_time_ms(), 80.0, 1e-9);
}

TEST_F(FrameTest, PartOfAPeriodSpentBeforePresentingIsNotAddedToIt) {
  // A wait of 10 ms inside the first period: the frame still ends at the
  // deadline, not 10 ms after it.
  rt_headless_on_dispatch([](int64_t) { rt_headless_mouse(1, 1); });
  rt_idle_until_input();  // one 5 ms poll, then the pointer has moved
  EXPECT_NEAR(rt_time_ms(), 5.0, 1e-9);
  rt_present_frame();
  EXPECT_NEAR(rt_time_ms(), kPeriod, 1e-9);
}

TEST_F(FrameTest, ScriptRunsAtEveryDispatchWithTheFramesPresented) {
  std::vector<int64_t> seen;
  rt_headless_on_dispatch([&seen](int64_t frames) { seen.push_back(frames); });
  rt_present_frame();
  rt_present_frame();
  rt_idle_until_input();  // 15 polls, each a dispatch
  rt_present_frame();
  ASSERT_EQ(seen.size(), 18u);
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 2);
  EXPECT_EQ(seen[16], 2);
  EXPECT_EQ(seen[17], 3);
}

// ---- program ends by the user ----

TEST_F(FrameTest, EscapeHeldOrTappedEndsAtTheNextPresentationOnly) {
  rt_headless_key(RT_KEY_ESCAPE, true);
  EXPECT_EQ(rt_key_down(RT_KEY_ESCAPE), 0);  // a query ends nothing; keys show at presentations
  EXPECT_EQ(end_code([] { rt_present_frame(); }), 0);

  // A tap between two frames: never held at a query, not lost either, even
  // when an input wait dispatched it first.
  SetUp();
  rt_present_frame();
  rt_headless_tap(RT_KEY_ESCAPE);
  EXPECT_EQ(end_code([] { rt_idle_until_input(); }), kNoProgramEnd);
  EXPECT_EQ(rt_key_down(RT_KEY_ESCAPE), 0);
  EXPECT_EQ(end_code([] { rt_present_frame(); }), 0);
  EXPECT_EQ(rt_headless_frames_presented(), 2);
}

TEST_F(FrameTest, AltF4EndsOnlyWithAltHeld) {
  struct Case {
    const char* name;
    std::function<void()> input;
    bool ends;
  };
  const Case cases[] = {
      {"Alt held, F4 tapped",
       [] {
         rt_headless_key(RT_KEY_ALT, true);
         rt_headless_tap(RT_KEY_F4);
       },
       true},
      {"both held",
       [] {
         rt_headless_key(RT_KEY_ALT, true);
         rt_headless_key(RT_KEY_F4, true);
       },
       true},
      {"F4 alone", [] { rt_headless_key(RT_KEY_F4, true); }, false},
      {"Alt alone", [] { rt_headless_key(RT_KEY_ALT, true); }, false},
      {"Alt tapped, then F4",
       [] {
         rt_headless_tap(RT_KEY_ALT);
         rt_headless_tap(RT_KEY_F4);
       },
       false},
      {"Ctrl held, F4 tapped",
       [] {
         rt_headless_key(RT_KEY_CTRL, true);
         rt_headless_tap(RT_KEY_F4);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.input();
    EXPECT_EQ(end_code([] { rt_present_frame(); }), c.ends ? 0 : kNoProgramEnd);
  }
}

TEST_F(FrameTest, WindowCloseEndsAtAnyDispatch) {
  rt_headless_close_window();
  EXPECT_EQ(end_code([] { rt_present_frame(); }), 0);

  SetUp();
  rt_headless_on_dispatch([](int64_t) {
    static int polls = 0;
    if (++polls == 3) rt_headless_close_window();
  });
  EXPECT_EQ(end_code([] { rt_idle_until_input(); }), 0);
  EXPECT_NEAR(rt_time_ms(), 15.0, 1e-9);  // ended at the third poll

  SetUp();
  rt_headless_close_window();
  EXPECT_EQ(end_code([] { rt_wait_mouse_click(); }), 0);
}

// ---- input waits ----

TEST_F(FrameTest, IdleUntilInputReturnsAtOnceOnInputElseAfterFifteenPolls) {
  struct Case {
    const char* name;
    std::function<void()> before;           // input at entry
    std::function<void(int polls)> during;  // input at each poll
    double ms;                              // virtual time spent
  };
  const Case cases[] = {
      {"nothing", [] {}, [](int) {}, 75.0},
      {"a key held at entry", [] { rt_headless_key(RT_KEY_UP, true); }, [](int) {}, 0.0},
      {"pointer moves at poll 4", [] {},
       [](int p) {
         if (p == 4) rt_headless_mouse(9, 0);
       },
       20.0},
      {"left button at poll 2", [] {},
       [](int p) {
         if (p == 2) rt_headless_mouse(0, 0, true);
       },
       10.0},
      {"right button released at poll 1", [] { rt_headless_mouse(0, 0, false, true); },
       [](int p) {
         if (p == 1) rt_headless_mouse(0, 0);
       },
       5.0},
      {"button held throughout", [] { rt_headless_mouse(5, 5, true); }, [](int) {}, 75.0},
      {"key tapped between polls", [] {},
       [](int p) {
         if (p == 1) rt_headless_tap(30);
       },
       5.0},
      {"character typed between polls", [] {},
       [](int p) {
         if (p == 2) rt_headless_type("a");
       },
       10.0},
      {"left button tapped between polls", [] {},
       [](int p) {
         if (p == 3) rt_headless_button_tap();
       },
       15.0},
      {"right button tapped between polls", [] {},
       [](int p) {
         if (p == 1) rt_headless_button_tap(true);
       },
       5.0},
      // The frame already shows them held.
      {"key tapped before the presentation",
       [] {
         rt_headless_tap(30);
         rt_present_frame();
       },
       [](int) {}, 0.0},
      {"button tapped before the presentation",
       [] {
         rt_headless_button_tap();
         rt_present_frame();
       },
       [](int) {}, 0.0},
      // Keystrokes the frame has not taken, or that wait for the next one.
      {"a character not taken yet",
       [] {
         rt_headless_type("a");
         rt_present_frame();
       },
       [](int) {}, 0.0},
      {"strokes sent on to the next frame",
       [] {
         rt_headless_type("ab");
         rt_present_frame();
         RtKeyStroke s;
         rt_key_stroke(s);
         rt_key_stroke_defer();
       },
       [](int) {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.before();
    const double start = rt_time_ms();
    int polls = 0;
    rt_headless_on_dispatch([&](int64_t) { c.during(++polls); });
    rt_idle_until_input();
    EXPECT_NEAR(rt_time_ms() - start, c.ms, 1e-9);
    EXPECT_EQ(polls, static_cast<int>(c.ms / 5.0));
  }
}

TEST_F(FrameTest, WaitMouseClickNeedsAPressAndARelease) {
  struct Case {
    const char* name;
    bool held_at_entry;
    int down, up;  // polls at which the button goes down and up (equal: a tap)
    bool right;
    double ms;
  };
  const Case cases[] = {
      {"left click", false, 3, 6, false, 30.0},
      {"right click", false, 1, 2, true, 10.0},
      {"held at entry: the release alone is no click", true, 8, 9, false, 45.0},
      {"left tap between two polls", false, 2, 2, false, 10.0},
      {"right tap between two polls", false, 1, 1, true, 5.0},
      {"held at entry, then a tap", true, 4, 4, false, 20.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.held_at_entry) rt_headless_mouse(0, 0, true);
    int polls = 0;
    rt_headless_on_dispatch([&](int64_t) {
      ++polls;
      if (c.held_at_entry && polls == 2) rt_headless_mouse(0, 0);
      if (polls == c.down && c.down == c.up) {
        rt_headless_button_tap(c.right);
      } else {
        if (polls == c.down) rt_headless_mouse(0, 0, !c.right, c.right);
        if (polls == c.up) rt_headless_mouse(0, 0);
      }
    });
    rt_wait_mouse_click();
    EXPECT_NEAR(rt_time_ms(), c.ms, 1e-9);
    // The click is taken: the frame after the wait does not see it.
    rt_headless_on_dispatch(nullptr);
    rt_present_frame();
    int32_t x, y, b1, b2;
    rt_mouse_state(x, y, b1, b2);
    EXPECT_EQ(b1 + b2, 0);
  }
}

TEST_F(FrameTest, AWaitNoScriptSatisfiesFailsInsteadOfHanging) {
  EXPECT_EQ(end_code([] { rt_wait_mouse_click(); }), -1);
}

}  // namespace
