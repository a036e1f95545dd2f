// Presses quicker than a frame, as touchpad taps and scripted clicks send
// them: a button click or key tap that falls between two frames acts once,
// exactly as a press held across frames does.
#include <functional>
#include <string>

#include "gui/mivu_test_support.h"

namespace {

class Taps : public WidgetTest {
 protected:
  // A fresh dialog whose text field "t" holds text, focused, the caret at
  // caret, shown once.
  void focused_field(const char* text, int32_t caret) {
    restart();
    Mivu_pushdialog(0, 0, 640, 480);
    Mivu_text("t", RtStr(std::string(text)), 200, 0);
    Mivu_set("", "FOCUS", "t");
    rec("t").selstart = rec("t").selend = caret;
    pass();
  }
};

// A click at (x, y): tapped between two frames, or held for three.
void click_at(int32_t x, int32_t y, bool tap) {
  if (tap) {
    mouse(x, y);
    rt_headless_button_tap();
    return;
  }
  mouse(x, y, true);
  for (int i = 0; i < 3; ++i) pass();
  mouse(x, y, false);
}

TEST_F(Taps, AQuickClickActsOnceAsAHeldOneDoes) {
  struct Case {
    const char* name;
    std::function<void()> make;
    int32_t x, y;  // where the click falls
    const char* id;
    int32_t select;  // SELECT afterwards
  };
  const Case cases[] = {
      {"button", [] { Mivu_button("w", "OK", 0, 0); }, kX + 10, kY + 8, "w", 0},
      {"list row", [] { Mivu_list("w", "red|green|blue", 100, 0); }, kX + 20, kY + 17, "w", 2},
  };
  for (const Case& c : cases) {
    for (const bool tap : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (tap ? ", tapped" : ", held"));
      restart();
      Mivu_pushdialog(0, 0, 640, 480);
      c.make();
      pass();
      click_at(c.x, c.y, tap);
      int32_t clicked = 0;
      for (int i = 0; i < 5; ++i) {
        pass();
        clicked += prop(c.id, "CLICKED");
      }
      EXPECT_EQ(clicked, 1);
      EXPECT_EQ(prop(c.id, "SELECT"), c.select);
    }
  }
}

TEST_F(Taps, KeyTapsInATextFieldEachActOnce) {
  struct Case {
    int32_t key;
    const char* text;  // TEXT afterwards; the caret starts at 3 of "abcdef"
    int32_t caret;
  };
  const Case cases[] = {
      {RT_KEY_RIGHT, "abcdef", 4},    {RT_KEY_LEFT, "abcdef", 2}, {RT_KEY_DELETE, "abcef", 3},
      {RT_KEY_BACKSPACE, "abdef", 2},  // its character 8 comes with it: one deletion
      {RT_KEY_END, "abcdef", 6},
  };
  for (const Case& c : cases) {
    for (const bool tap : {true, false}) {
      SCOPED_TRACE(std::to_string(c.key) + (tap ? ", tapped" : ", held for a frame"));
      focused_field("abcdef", 3);
      if (tap) {
        rt_headless_tap(c.key);
      } else {
        rt_headless_key(c.key, true);
        pass();
        rt_headless_key(c.key, false);
      }
      for (int i = 0; i < 12; ++i) pass();  // well past the repeat delay
      EXPECT_EQ(rec("t").text_Str.bytes(), c.text);
      EXPECT_EQ(prop("t", "SELEND"), c.caret);
    }
  }

  // Five taps a few frames apart, in following frames, or all between the
  // same two frames, as quick fingers and scripts make them: every one
  // moves the caret.
  for (const int gap : {2, 1, 0}) {
    SCOPED_TRACE("frames between taps: " + std::to_string(gap));
    focused_field("abcdefgh", 0);
    for (int n = 1; n <= 5; ++n) {
      rt_headless_tap(RT_KEY_RIGHT);
      for (int i = 0; i < gap; ++i) pass();
    }
    for (int i = 0; i < 12; ++i) pass();
    EXPECT_EQ(prop("t", "SELEND"), 5);
  }
}

}  // namespace
