// Input under the headless backend: pointer and buttons at query time, keys
// and typed characters per presentation, pointer requests; and the window
// backend's key and text translation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rt.h"
#include "rt_headless.h"
#include "rt_sdl_internal.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RtProjectSettings s;
    s.debug_mode = 0;
    rt_headless_start(s);
  }

  // Every character rt_key_char hands out now.
  static std::string drain() {
    std::string out;
    for (RtStr c = rt_key_char(); !c.empty(); c = rt_key_char()) out += c.bytes();
    return out;
  }
};

TEST_F(InputTest, QueriesAnswerThePointerNowAndTheKeysOfTheLatestPresentation) {
  int32_t x = -1, y = -1, b1 = -1, b2 = -1;
  rt_headless_mouse(12, 34, true, false);
  rt_mouse_state(x, y, b1, b2);  // no presentation in between
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  EXPECT_EQ(b1, 1);
  EXPECT_EQ(b2, 0);
  EXPECT_EQ(rt_mouse_axis(3), 1);
  rt_headless_mouse(12, 34, false, true);
  rt_mouse_state(x, y, b1, b2);
  EXPECT_EQ(b1, 0);
  EXPECT_EQ(b2, 1);
  EXPECT_EQ(rt_mouse_axis(3), 0);

  // Keys change at presentations only, held or released, so that a key and
  // its typed character appear in the same frame.
  rt_headless_key(RT_KEY_DELETE, true);
  EXPECT_EQ(rt_key_down(RT_KEY_DELETE), 0);
  rt_present_frame();
  EXPECT_EQ(rt_key_down(RT_KEY_DELETE), 1);
  rt_headless_key(RT_KEY_DELETE, false);
  EXPECT_EQ(rt_key_down(RT_KEY_DELETE), 1);
  rt_present_frame();
  EXPECT_EQ(rt_key_down(RT_KEY_DELETE), 0);
}

TEST_F(InputTest, PointerIsClampedToTheScreen) {
  const struct {
    int32_t mx, my, x, y;
  } cases[] = {{-5, -1, 0, 0}, {640, 480, 639, 479}, {100000, 7, 639, 7}, {639, 0, 639, 0}};
  for (const auto& c : cases) {
    rt_headless_mouse(c.mx, c.my);
    int32_t x, y, b1, b2;
    rt_mouse_state(x, y, b1, b2);
    EXPECT_EQ(x, c.x) << c.mx;
    EXPECT_EQ(y, c.y) << c.my;
  }
}

TEST_F(InputTest, OnlyAxisThreeAndKeyCodesInRangeAnswer) {
  rt_headless_mouse(0, 0, true, true);
  for (const int32_t axis : {0, 1, 2, 4, -3}) EXPECT_EQ(rt_mouse_axis(axis), 0) << axis;
  for (auto& k : rt_headless_input().keys) k = true;
  // Held Escape, or Alt with F4, would end the program at the presentation.
  rt_headless_key(RT_KEY_ESCAPE, false);
  rt_headless_key(RT_KEY_F4, false);
  rt_present_frame();
  EXPECT_EQ(rt_key_down(0), 1);
  EXPECT_EQ(rt_key_down(255), 1);
  for (const int32_t code : {-1, 256, 100000}) EXPECT_EQ(rt_key_down(code), 0) << code;
}

TEST_F(InputTest, TypedCharactersArriveAtThePresentationOncePerPress) {
  rt_headless_type("ab");
  EXPECT_EQ(drain(), "");  // not before the next presentation
  rt_present_frame();
  EXPECT_EQ(rt_key_char(), RtStr("a"));
  EXPECT_EQ(rt_key_char(), RtStr("b"));
  EXPECT_EQ(rt_key_char(), RtStr(""));
  rt_present_frame();
  EXPECT_EQ(drain(), "");  // consumed: not repeated on later frames

  // Latin-1 bytes and the control characters of Enter, Backspace and Tab
  // pass as they are.
  rt_headless_type(RtStr(std::string("\xE4\n\b\t\xDF")));
  rt_present_frame();
  EXPECT_EQ(drain(), "\xE4\n\b\t\xDF");
}

// A text field takes Backspace from its character and from the key held,
// with a repeat gate on the held key: if the two first appeared in different
// frames, one press would delete twice. Pressed between frames or during an
// input wait, they appear together at the next presentation.
TEST_F(InputTest, AKeyAndItsCharacterFirstAppearInTheSameFrame) {
  const struct {
    int32_t key;
    std::string typed;
  } keys[] = {{RT_KEY_BACKSPACE, "\b"},
              {RT_KEY_TAB, "\t"},
              {RT_KEY_ENTER, "\n"},
              {RT_KEY_DELETE, ""},
              {30, ""}};
  for (const auto& k : keys) {
    for (const bool in_wait : {false, true}) {
      SCOPED_TRACE(std::to_string(k.key) + (in_wait ? " in a wait" : " between frames"));
      SetUp();
      rt_present_frame();
      if (in_wait) {
        rt_headless_on_dispatch([&](int64_t) { rt_headless_key(k.key, true); });
        rt_idle_until_input();
        EXPECT_DOUBLE_EQ(rt_time_ms(), 1000.0 / 60 + 5.0);  // returned at the first poll
      } else {
        rt_headless_key(k.key, true);
      }
      EXPECT_EQ(rt_key_down(k.key), 0);
      EXPECT_EQ(drain(), "");
      rt_present_frame();
      EXPECT_EQ(rt_key_down(k.key), 1);
      EXPECT_EQ(drain(), k.typed);
      rt_present_frame();  // still held: no second character
      EXPECT_EQ(rt_key_down(k.key), 1);
      EXPECT_EQ(drain(), "");
    }
  }

  // A tap types its character in order with the text around it, and shows
  // held in that same frame.
  rt_headless_type("a");
  rt_headless_tap(RT_KEY_BACKSPACE);
  rt_headless_type("b");
  rt_present_frame();
  EXPECT_EQ(rt_key_down(RT_KEY_BACKSPACE), 1);
  EXPECT_EQ(drain(), "a\bb");

  // Taps of one key quicker than the frames: every press comes with its own
  // character, in order with the text around them, all in the next frame,
  // which shows the key held.
  rt_present_frame();
  rt_headless_type("c");
  rt_headless_tap(RT_KEY_BACKSPACE);
  rt_headless_type("d");
  rt_headless_tap(RT_KEY_BACKSPACE);
  rt_headless_type("e");
  rt_headless_tap(RT_KEY_BACKSPACE);
  std::vector<std::string> frames;
  for (int i = 0; i < 3; ++i) {
    rt_present_frame();
    frames.push_back(std::to_string(rt_key_down(RT_KEY_BACKSPACE)) + drain());
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"1c\bd\be\b", "0", "0"}));
}

// Presses quicker than the frames (touchpad taps, scripted clicks, short key
// taps) are never lost: pressed and released between two presentations, a
// button or key shows held for the whole next frame, then up. A press that
// some query saw, or that is still held when the frame first looks, shows as
// it is; seen to come up again within that frame, it also gets the next
// frame down. A key's presses are counted by its strokes: pressed again
// between two presentations, it shows held for the frame after, once.
// Steps: D/U left button down/up, T left tap, R right tap, K
// Right-arrow tap, H/L Right arrow held/let go, W an input wait with a left
// tap at its first poll, p present;
// queries: q left button (rt_mouse_state, checked against rt_mouse_axis(3)),
// r right button, k the Right arrow.
TEST_F(InputTest, TapsShowHeldForOneFrameAndHeldPressesAsTheyAre) {
  const struct {
    const char* name;
    const char* steps;
    const char* seen;
  } cases[] = {
      {"tap between frames", "pTpqqpq", "110"},
      {"right tap", "pRprqpr", "100"},
      {"key tap", "pKpkpk", "10"},
      {"key tap while the frame is drawn", "pkKkpkpk", "0010"},
      {"tap in an input wait", "pWqpqpq", "010"},
      {"held across frames", "pDqpqpUqpq", "1100"},
      {"pressed and released inside a frame", "pDqUqpqpq", "1010"},
      {"held at the presentation, up before the frame looked", "pDpUqqpq", "110"},
      {"held at the presentation, up after the frame looked", "pDpqUqpqpq", "1010"},
      {"held, released and tapped", "pDqpUTpqpq", "110"},
      {"two taps between the same frames", "pTTpqpq", "10"},
      {"two key taps between the same frames", "pKKpkpkpkpk", "1000"},
      {"key taps in following frames", "pKpkKpkpkpk", "1100"},
      {"key held, let go and held again", "pHpkpkLHpkpkpkLpk", "111110"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::string seen;
    for (const char* step = c.steps; *step; ++step) {
      int32_t x, y, b1, b2;
      switch (*step) {
        // clang-format off
        case 'D': rt_headless_mouse(0, 0, true); break;
        case 'U': rt_headless_mouse(0, 0, false); break;
        case 'T': rt_headless_button_tap(); break;
        case 'R': rt_headless_button_tap(true); break;
        case 'K': rt_headless_tap(RT_KEY_RIGHT); break;
        case 'H': rt_headless_key(RT_KEY_RIGHT, true); break;
        case 'L': rt_headless_key(RT_KEY_RIGHT, false); break;
        // clang-format on
        case 'W':
          rt_headless_on_dispatch([](int64_t) {
            rt_headless_button_tap();
            rt_headless_on_dispatch(nullptr);
          });
          rt_idle_until_input();
          break;
        case 'p':
          rt_present_frame();
          break;
        case 'q':
          rt_mouse_state(x, y, b1, b2);
          EXPECT_EQ(rt_mouse_axis(3), b1);
          seen += static_cast<char>('0' + b1);
          break;
        case 'r':
          rt_mouse_state(x, y, b1, b2);
          seen += static_cast<char>('0' + b2);
          break;
        case 'k':
          seen += static_cast<char>('0' + rt_key_down(RT_KEY_RIGHT));
          break;
      }
    }
    EXPECT_EQ(seen, c.seen);
  }
}

// Any key down, or any keystroke not taken yet, this frame or waiting for
// the next.
TEST_F(InputTest, AnyKeyAnswersKeysDownAndKeystrokesNotTaken) {
  rt_present_frame();
  EXPECT_EQ(rt_key_any(), 0);
  rt_headless_key(RT_KEY_LSHIFT, true);
  EXPECT_EQ(rt_key_any(), 0);  // the keys of the latest presentation
  rt_present_frame();
  EXPECT_EQ(rt_key_any(), 1);
  rt_headless_key(RT_KEY_LSHIFT, false);
  rt_present_frame();
  EXPECT_EQ(rt_key_any(), 0);

  rt_headless_tap(RT_KEY_LEFT);  // held for one frame
  rt_present_frame();
  EXPECT_EQ(rt_key_any(), 1);
  RtKeyStroke stroke;
  EXPECT_TRUE(rt_key_stroke(stroke));
  EXPECT_EQ(rt_key_any(), 1);  // still down this frame
  rt_present_frame();
  EXPECT_EQ(rt_key_any(), 0);

  rt_headless_type("ab");
  rt_present_frame();
  EXPECT_EQ(rt_key_any(), 1);
  EXPECT_TRUE(rt_key_stroke(stroke));
  rt_key_stroke_defer();  // "a" and "b" wait for the next frame
  EXPECT_EQ(rt_key_any(), 1);
  rt_present_frame();
  EXPECT_EQ(drain(), "ab");
  EXPECT_EQ(rt_key_any(), 0);
}

TEST_F(InputTest, UnreadCharactersWaitForAReaderAndGoStaleWithout) {
  // A reader taking one character per frame gets every one, in order.
  rt_headless_type("xyz");
  rt_present_frame();
  EXPECT_EQ(rt_key_char(), RtStr("x"));
  rt_headless_type("w");
  rt_present_frame();
  EXPECT_EQ(rt_key_char(), RtStr("y"));
  rt_present_frame();
  EXPECT_EQ(drain(), "zw");

  rt_headless_type("q");
  rt_present_frame();
  rt_present_frame();  // a frame that did not read it
  EXPECT_EQ(drain(), "");

  // Typed during an input wait: delivered at the presentation after it.
  rt_headless_on_dispatch([](int64_t) {
    static bool typed = false;
    if (!typed) rt_headless_type("w");
    typed = true;
  });
  rt_idle_until_input();
  EXPECT_EQ(drain(), "");
  rt_present_frame();
  EXPECT_EQ(drain(), "w");
}

// Every key press and typed character between two frames comes in the next
// one as a stroke, in order, a key with the Shift and Ctrl held at it.
TEST_F(InputTest, KeystrokesComeInOrderWithTheModifiersOfTheirPress) {
  rt_headless_type("a");
  rt_headless_key(RT_KEY_LSHIFT, true);
  rt_headless_tap(RT_KEY_LEFT);
  rt_headless_tap(RT_KEY_LEFT);
  rt_headless_key(RT_KEY_LSHIFT, false);
  rt_headless_tap(RT_KEY_ENTER);
  rt_headless_key(RT_KEY_CTRL, true);
  rt_headless_tap(RT_KEY_C);
  rt_headless_key(RT_KEY_CTRL, false);
  rt_headless_type("a");
  RtKeyStroke s;
  EXPECT_FALSE(rt_key_stroke(s));  // not before the next presentation
  rt_present_frame();
  std::string seen;
  while (rt_key_stroke(s)) {
    seen += '[';
    seen += std::to_string(s.code);
    if (s.shift) seen += 'S';
    if (s.ctrl) seen += 'C';
    if (s.ch >= 0) {
      seen += ' ';
      seen += std::to_string(s.ch);
    }
    seen += ']';
  }
  EXPECT_EQ(seen, "[0 97][42S][203S][203S][28 10][29C][46C][0 97]");
  EXPECT_EQ(rt_key_down(RT_KEY_LEFT), 1);  // tapped: held for this frame
  rt_present_frame();
  EXPECT_FALSE(rt_key_stroke(s));
  EXPECT_EQ(rt_key_down(RT_KEY_LEFT), 0);
}

// A frame's strokes that nobody takes are stale at the next presentation;
// a reader that stopped part-way, or sent the rest on, gets the rest first.
TEST_F(InputTest, StrokesWaitOnlyForAReaderThatStoppedPartWay) {
  struct Case {
    const char* name;
    int taken;   // strokes of "abc" taken in the first frame
    bool defer;  // then the last one taken and the rest sent on
    const char* next;
  };
  const Case cases[] = {
      {"none taken", 0, false, "d"},          {"one taken", 1, false, "bcd"},
      {"all taken", 3, false, "d"},           {"one taken, sent on", 1, true, "abcd"},
      {"two taken, sent on", 2, true, "bcd"}, {"sent on before any", 0, true, "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    rt_headless_type("abc");
    rt_present_frame();
    RtKeyStroke s;
    for (int i = 0; i < c.taken; ++i) ASSERT_TRUE(rt_key_stroke(s));
    if (c.defer) {
      rt_key_stroke_defer();
      EXPECT_FALSE(rt_key_stroke(s));  // nothing more this frame
      EXPECT_EQ(rt_key_char(), RtStr(""));
    }
    rt_headless_type("d");
    rt_present_frame();
    EXPECT_EQ(drain(), c.next);
  }
}

TEST_F(InputTest, PointerWarpAndVisibility) {
  EXPECT_TRUE(rt_headless_pointer_visible());
  rt_show_system_pointer(0);
  EXPECT_FALSE(rt_headless_pointer_visible());
  rt_show_system_pointer(0);
  EXPECT_FALSE(rt_headless_pointer_visible());
  rt_show_system_pointer(1);
  EXPECT_TRUE(rt_headless_pointer_visible());

  rt_set_mouse(0, 0);
  rt_headless_mouse(50, 60);
  rt_set_mouse(7, 8);
  int32_t x, y, b1, b2;
  rt_mouse_state(x, y, b1, b2);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
}

// ---- the window backend's translation ----

// A window of another size than the screen shows the frame scaled; the
// pointer maps to the screen pixel drawn under it (the values are what the
// window's surface shows there), and a warp to a window pixel showing the
// screen pixel asked for.
TEST(SdlPointer, WindowCoordinatesMapToThePixelsTheScaledFrameShows) {
  struct Case {
    int32_t v, window, screen, want;
  };
  const Case cases[] = {
      {1, 800, 640, 1},
      {2, 800, 640, 1},
      {3, 800, 640, 2},
      {799, 800, 640, 639},
      {1, 333, 640, 2},
      {2, 333, 640, 4},
      {166, 333, 640, 319},
      {332, 333, 640, 639},
      {1, 1000, 640, 0},
      {3, 1000, 640, 2},
      {2, 600, 480, 1},
      {0, 360, 480, 0},
      {1, 360, 480, 1},
      {359, 360, 480, 479},
      {640, 641, 640, 639},
      {320, 639, 640, 320},
      {40, 520, 640, 49},
      {344, 390, 480, 423},
      // Outside the window: clamped to the screen.
      {-5, 800, 640, 0},
      {800, 800, 640, 639},
      {4000, 333, 640, 639},
      // The same size, or no window size known: as it is (the runtime clamps).
      {700, 640, 640, 700},
      {-3, 640, 640, -3},
      {50, 0, 640, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt_sdl_window_to_screen(c.v, c.window, c.screen), c.want)
        << c.v << " in " << c.window << " for " << c.screen;
  }

  // Warps: the first window pixel that shows the screen pixel; a window too
  // small to show it takes the next one shown.
  for (const auto& [window, screen] :
       {std::pair{800, 640}, std::pair{333, 640}, std::pair{1000, 480}, std::pair{639, 640}}) {
    int32_t previous = -1;
    for (int32_t s = 0; s < screen; ++s) {
      const int32_t w = rt_sdl_screen_to_window(s, window, screen);
      ASSERT_TRUE(w >= 0 && w < window) << s;
      const int32_t shown = rt_sdl_window_to_screen(w, window, screen);
      if (window > screen) {
        ASSERT_EQ(shown, s) << s << " in " << window;
      }
      ASSERT_GE(shown, s) << s << " in " << window;
      ASSERT_TRUE(w == 0 || rt_sdl_window_to_screen(w - 1, window, screen) < s) << s;
      ASSERT_GE(w, previous);
      previous = w;
    }
    EXPECT_EQ(rt_sdl_screen_to_window(-7, window, screen), 0);
    EXPECT_EQ(rt_sdl_screen_to_window(screen + 9, window, screen),
              rt_sdl_screen_to_window(screen - 1, window, screen));
  }
  EXPECT_EQ(rt_sdl_screen_to_window(700, 640, 640), 700);
}

TEST(SdlKeys, ScanCodesMapToSetOne) {
  // SDL scan codes are USB usage numbers.
  const struct {
    int32_t usb;
    int32_t set1;
    const char* key;
    // clang-format off
  } cases[] = {
      {41, 1, "Escape"},       {42, 14, "Backspace"},    {43, 15, "Tab"},
      {40, 28, "Enter"},       {88, 28, "keypad Enter"}, {224, 29, "left Ctrl"},
      {228, 29, "right Ctrl"}, {225, 42, "left Shift"},  {229, 54, "right Shift"},
      {226, 56, "left Alt"},   {230, 56, "right Alt"},   {61, 62, "F4"},
      {6, 46, "C"},            {25, 47, "V"},            {4, 30, "A"},
      {29, 44, "Z"},           {30, 2, "1"},             {39, 11, "0"},
      {58, 59, "F1"},          {69, 88, "F12"},          {74, 199, "Home"},
      {82, 200, "Up"},         {80, 203, "Left"},        {79, 205, "Right"},
      {77, 207, "End"},        {81, 208, "Down"},        {76, 211, "Delete"},
      {96, 72, "keypad 8 (Up)"}, {92, 75, "keypad 4 (Left)"}, {94, 77, "keypad 6 (Right)"},
      {90, 80, "keypad 2 (Down)"}, {95, 71, "keypad 7 (Home)"}, {99, 83, "keypad . (Del)"},
      {73, 210, "Insert"},     {75, 201, "Page Up"},     {78, 209, "Page Down"},
      {0, 0, "unknown"},       {-1, 0, "negative"},      {100000, 0, "out of range"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(rt_sdl_key_code(c.usb), c.set1) << c.key;
}

// Text events follow the key events that typed them; the Ctrl state that
// filters a character is the one its key event carried, not a later one.
TEST(SdlKeys, TypedTextIsFilteredByTheKeyEventsBeforeIt) {
  struct Event {
    char kind;  // d key down, r auto-repeated down, u key up, t text
    bool ctrl;  // Ctrl held after the key event
    const char* text;
  };
  const struct {
    const char* name;
    std::vector<Event> events;
    const char* typed;
  } cases[] = {
      {"typed, then Ctrl goes down in the same frame",
       {{'d', false, ""}, {'t', false, "a"}, {'d', true, ""}},
       "a"},
      {"Ctrl held, then a letter", {{'d', true, ""}, {'d', true, ""}, {'t', false, "c"}}, ""},
      {"Ctrl released before the letter",
       {{'d', true, ""}, {'u', false, ""}, {'d', false, ""}, {'t', false, "b"}},
       "b"},
      {"Ctrl released after the letter's text",
       {{'d', true, ""}, {'d', true, ""}, {'t', false, "v"}, {'u', false, ""}},
       ""},
      {"auto-repeat types once",
       {{'d', false, ""}, {'t', false, "x"}, {'r', false, ""}, {'t', false, "x"}},
       "x"},
      {"a new press after a repeat types again",
       {{'r', false, ""}, {'t', false, "x"}, {'u', false, ""}, {'d', false, ""}, {'t', false, "y"}},
       "y"},
      {"text without key events (input method)", {{'t', false, "\xC3\xA9"}}, "\xE9"},
  };
  for (const auto& c : cases) {
    RtTypedFilter filter;
    std::string out;
    for (const Event& e : c.events) {
      if (e.kind == 't') {
        filter.text(e.text, out);
      } else {
        filter.key(e.kind != 'u', e.kind == 'r', e.ctrl);
      }
    }
    EXPECT_EQ(out, c.typed) << c.name;
  }
}

// SDL takes a key released and pressed again within 2 ms for auto-repeat;
// the raw X events before each key-down tell. Events: P/R raw press or
// release (keycode, X time), d/r SDL's key-down, flagged repeated or not;
// seen: per key-down, n for a new press, r for auto-repeat.
TEST(SdlKeys, AQuickRetypeIsANewPressAHeldKeyRepeats) {
  struct Event {
    char kind;
    uint32_t keycode;
    uint32_t time;
  };
  const struct {
    const char* name;
    bool detectable;
    std::vector<Event> events;
    const char* seen;
  } cases[] = {
      {"held key",
       true,
       {{'P', 38, 100}, {'d', 0, 0}, {'P', 38, 600}, {'r', 0, 0}, {'P', 38, 633}, {'r', 0, 0}},
       "nrr"},
      {"typed twice, 1 ms between",
       true,
       {{'P', 38, 100}, {'d', 0, 0}, {'R', 38, 101}, {'P', 38, 102}, {'r', 0, 0}},
       "nn"},
      {"typed twice within one millisecond",
       true,
       {{'P', 38, 100}, {'d', 0, 0}, {'R', 38, 100}, {'P', 38, 100}, {'r', 0, 0}},
       "nn"},
      {"server repeat without detectable auto-repeat",
       false,
       {{'P', 38, 100}, {'d', 0, 0}, {'R', 38, 600}, {'P', 38, 600}, {'r', 0, 0}},
       "nr"},
      {"typed twice without detectable auto-repeat",
       false,
       {{'P', 38, 100}, {'d', 0, 0}, {'R', 38, 101}, {'P', 38, 102}, {'r', 0, 0}},
       "nn"},
      {"another key's release",
       true,
       {{'P', 38, 100}, {'d', 0, 0}, {'R', 39, 101}, {'P', 38, 102}, {'r', 0, 0}},
       "nr"},
      {"a release counts for the press after it only",
       true,
       {{'R', 38, 99}, {'P', 38, 100}, {'r', 0, 0}, {'P', 38, 600}, {'r', 0, 0}},
       "nr"},
      {"no raw events (another window system)", true, {{'d', 0, 0}, {'r', 0, 0}}, "nr"},
  };
  for (const auto& c : cases) {
    RtKeyRepeatJudge judge;
    judge.set_detectable(c.detectable);
    std::string seen;
    for (const Event& e : c.events) {
      if (e.kind == 'P' || e.kind == 'R') {
        judge.raw(e.kind == 'P', e.keycode, e.time);
      } else {
        seen += judge.repeated(e.kind == 'r') ? 'r' : 'n';
      }
    }
    EXPECT_EQ(seen, c.seen) << c.name;
  }
}

TEST(SdlKeys, TypedTextBecomesLatin1) {
  const struct {
    std::string utf8;
    std::string latin1;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xA4\xC3\x9F", "\xE4\xDF"},  // a-umlaut, sharp s
      {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},  // the ends of Latin-1
      {"\xE2\x82\xAC", ""},              // euro sign: above 0xFF
      {"x\xF0\x9F\x98\x80y", "xy"},      // four-byte character dropped
      {"\x01\x7F\xC2\x85", ""},          // control characters
      {"\xC3", ""},                      // cut short
      {"\x80z\xC3(", "z("},              // stray and broken sequences
  };
  for (const auto& c : cases) {
    std::string out = "<";
    rt_latin1_append_utf8(c.utf8, out);
    EXPECT_EQ(out, "<" + c.latin1);
  }
}

}  // namespace
