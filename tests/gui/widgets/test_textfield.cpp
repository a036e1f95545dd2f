// The text edit widget, driven frame by frame through the show engine:
// typing and editing keys, moves with and without Shift, the key repeat,
// mouse selection, focus, READONLY, scrolling, the popup request and the
// drawn box.
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"

namespace {

// An uncaptioned dialog at the origin puts the first widget at (3, 3); with
// the 8 x 8 font the text starts at x 3 + 4 = 7.
constexpr int32_t kFieldX = 3;
constexpr int32_t kFieldY = 3;
constexpr int32_t kCaret = 0x00FF00;

class TextField : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    open();
  }

  static void open() {
    Mivu_pushdialog(0, 0, 400, 300);
    gMivuCaretColour = kCaret;
  }
  // A fresh runtime and toolkit and the dialog inside one test.
  static void reopen() {
    restart();
    open();
  }

  // Field "t" holding the focus with the given selection.
  static MIVU_WDG& focused(const std::string& text, int32_t ss, int32_t se, int32_t w = 200,
                           int32_t h = 60) {
    Mivu_text("t", RtStr(text), w, h);
    Mivu_set("", "FOCUS", "t");
    rec("t").selstart = ss;
    rec("t").selend = se;
    return rec("t");
  }

  // The keys held for one frame, then released for one.
  static void press(std::initializer_list<int32_t> keys) {
    for (const int32_t k : keys) rt_headless_key(k, true);
    pass();
    for (const int32_t k : keys) rt_headless_key(k, false);
    pass();
  }
  static void type(const std::string& s) {
    rt_headless_type(RtStr(s));
    pass();
  }

  static std::string text(const char* id = "t") { return rec(id).text_Str.bytes(); }
  // Screen x of the pointer that finds index i on the first line of "t":
  // the find rule takes the first i with 8 i >= mx - 12.
  static int32_t x_of(int32_t i) { return kFieldX + 12 + 8 * i; }
};

// ---- creation -------------------------------------------------------------------

TEST_F(TextField, CreatorMakesATextKindAndKeepsSelectionAndScrollOnRebuild) {
  Mivu_text("t", "abc", 120, 40);
  EXPECT_EQ(Mivu_get_Str("t", "TYPE"), RtStr("TEXT"));
  EXPECT_EQ(prop("t", "WIDTH"), 120);
  EXPECT_EQ(prop("t", "HEIGHT"), 40);
  rec("t").selstart = 1;
  rec("t").selend = 2;
  rec("t").scroll = 3;
  Mivu_text("t", "new", 0, 0);  // automatic sizes: 3 + 1 cells wide, 8 + 6 high at least 16
  EXPECT_EQ(text(), "new");
  EXPECT_EQ(prop("t", "WIDTH"), 32);
  EXPECT_EQ(prop("t", "HEIGHT"), 16);
  EXPECT_EQ(prop("t", "SELSTART"), 1);
  EXPECT_EQ(prop("t", "SELEND"), 2);
  EXPECT_EQ(prop("t", "SCROLL"), 3);

  // An empty id gets the generated label id, and the kind goes to that record.
  Mivu_text("", "x", 50, 20);
  EXPECT_EQ(Mivu_get_Str("iwdg%2", "TYPE"), RtStr("TEXT"));
  EXPECT_EQ(Mivu_get_Str("", "TYPE"), RtStr(""));
}

// ---- editing keys -------------------------------------------------------------------

TEST_F(TextField, EditingKeysAndTypedCharacters) {
  struct Case {
    const char* name;
    std::string text;
    int32_t ss, se;
    std::vector<int32_t> keys;  // held together for one frame
    std::string typed;          // typed in that frame instead, when no keys
    std::string want;
    int32_t want_ss, want_se;
  };
  const Case cases[] = {
      {"append", "abc", 3, 3, {}, "x", "abcx", 4, 4},
      {"insert", "abc", 1, 1, {}, "x", "axbc", 2, 2},
      {"replace reversed selection", "abcdef", 4, 1, {}, "x", "axef", 2, 2},
      // An anchor below 0 selects from the first character; the text is not
      // doubled.
      {"selection from below 0", "abc", -1, 2, {}, "x", "xc", 1, 1},
      {"backspace once per press", "abc", 2, 2, {RT_KEY_BACKSPACE}, "", "ac", 1, 1},
      {"backspace at 0", "abc", 0, 0, {RT_KEY_BACKSPACE}, "", "abc", 0, 0},
      {"backspace selection", "abcdef", 1, 4, {RT_KEY_BACKSPACE}, "", "aef", 1, 1},
      {"delete", "abc", 1, 1, {RT_KEY_DELETE}, "", "ac", 1, 1},
      {"delete at end", "abc", 3, 3, {RT_KEY_DELETE}, "", "abc", 3, 3},
      {"delete selection", "abcdef", 4, 1, {RT_KEY_DELETE}, "", "aef", 1, 1},
      {"shift+delete deletes", "abc", 0, 0, {RT_KEY_LSHIFT, RT_KEY_DELETE}, "", "bc", 0, 0},
      {"tab", "abc", 1, 1, {RT_KEY_TAB}, "", "a\tbc", 2, 2},
      {"enter", "abc", 1, 1, {RT_KEY_ENTER}, "", "a\nbc", 2, 2},
      {"left", "abc", 2, 2, {RT_KEY_LEFT}, "", "abc", 1, 1},
      {"left at 0", "abc", 0, 0, {RT_KEY_LEFT}, "", "abc", 0, 0},
      {"right from a selection's anchor", "abcdefgh", 2, 6, {RT_KEY_RIGHT}, "", "abcdefgh", 3, 3},
      {"right at end", "abc", 3, 3, {RT_KEY_RIGHT}, "", "abc", 3, 3},
      {"shift+left", "abcdef", 5, 5, {RT_KEY_LSHIFT, RT_KEY_LEFT}, "", "abcdef", 5, 4},
      {"shift+right at end", "abc", 1, 3, {RT_KEY_RSHIFT, RT_KEY_RIGHT}, "", "abc", 1, 3},
      // Keys pressed together act in the order pressed.
      {"shift move, then delete",
       "abc",
       1,
       1,
       {RT_KEY_LSHIFT, RT_KEY_RIGHT, RT_KEY_DELETE},
       "",
       "ac",
       1,
       1},
      {"ctrl+c", "abcdef", 1, 4, {RT_KEY_CTRL, RT_KEY_C}, "", "abcdef", 1, 4},
      {"ctrl+v", "abcdef", 1, 4, {RT_KEY_CTRL, RT_KEY_V}, "", "abcdef", 1, 4},
  };
  for (const Case& c : cases) {
    reopen();
    focused(c.text, c.ss, c.se);
    pass();
    if (c.keys.empty()) {
      type(c.typed);
      pass();
    } else {
      for (const int32_t k : c.keys) rt_headless_key(k, true);
      pass();
      pass();  // still held: within 150 ms nothing repeats
      for (const int32_t k : c.keys) rt_headless_key(k, false);
      pass();
    }
    EXPECT_EQ(text(), c.want) << c.name;
    EXPECT_EQ(prop("t", "SELSTART"), c.want_ss) << c.name;
    EXPECT_EQ(prop("t", "SELEND"), c.want_se) << c.name;
  }
}

TEST_F(TextField, ShiftSelectionThenTypingReplacesIt) {
  focused("abcdef", 5, 5);
  press({RT_KEY_LSHIFT, RT_KEY_LEFT});
  type("x");
  EXPECT_EQ(text(), "abcdxf");
  EXPECT_EQ(prop("t", "SELSTART"), 5);
  EXPECT_EQ(prop("t", "SELEND"), 5);

  // A Backspace tapped between two frames arrives as its character and as
  // one frame held: one deletion.
  rt_headless_tap(RT_KEY_BACKSPACE);
  pass();
  EXPECT_EQ(text(), "abcdf");
}

TEST_F(TextField, LinesUpDownHomeAndEnd) {
  // Lines "abcdef" + line feed (0..6) and "abcdefgh" (7..14); LEN 15.
  const std::string two = "abcdef\nabcdefgh";
  struct Case {
    const char* name;
    std::string text;
    int32_t caret;
    std::vector<int32_t> keys;
    int32_t want_ss, want_se;
  };
  const Case cases[] = {
      {"up lands a column left", two, 12, {RT_KEY_UP}, 4, 4},
      {"up onto a shorter line's line feed", "abc\nabcdefgh", 9, {RT_KEY_UP}, 3, 3},
      {"up on the first line", two, 3, {RT_KEY_UP}, 2, 2},
      {"up from column 0", two, 7, {RT_KEY_UP}, 0, 0},
      {"down", two, 3, {RT_KEY_DOWN}, 9, 9},
      {"down on the last line", two, 12, {RT_KEY_DOWN}, 15, 15},
      {"home", two, 12, {RT_KEY_HOME}, 7, 7},
      {"home on the first line", two, 3, {RT_KEY_HOME}, 0, 0},
      {"end before a line feed", two, 3, {RT_KEY_END}, 6, 6},
      {"end on the last line", two, 9, {RT_KEY_END}, 15, 15},
      {"end in one line", "abc", 1, {RT_KEY_END}, 3, 3},
      {"shift+up", two, 12, {RT_KEY_LSHIFT, RT_KEY_UP}, 12, 4},
      {"shift+end", two, 7, {RT_KEY_RSHIFT, RT_KEY_END}, 7, 15},
      {"shift+home", two, 12, {RT_KEY_LSHIFT, RT_KEY_HOME}, 12, 7},
  };
  for (const Case& c : cases) {
    reopen();
    focused(c.text, c.caret, c.caret);
    pass();  // draws the caret and stores its point
    for (const int32_t k : c.keys) rt_headless_key(k, true);
    pass();
    EXPECT_EQ(prop("t", "SELSTART"), c.want_ss) << c.name;
    EXPECT_EQ(prop("t", "SELEND"), c.want_se) << c.name;
    EXPECT_EQ(text(), c.text) << c.name;
  }
}

// ---- key repeat -----------------------------------------------------------------------

TEST_F(TextField, HeldKeyActsOnTheFirstFrameThenAboutEveryTenth) {
  focused(std::string(60, 'a'), 0, 0);
  pass();
  rt_headless_key(RT_KEY_RIGHT, true);
  std::vector<int32_t> moved_at;
  int32_t before = prop("t", "SELEND");
  for (int32_t f = 1; f <= 45; ++f) {
    pass();
    const int32_t now = prop("t", "SELEND");
    if (now != before) {
      EXPECT_EQ(now, before + 1) << f;
      moved_at.push_back(f);
    }
    before = now;
  }
  ASSERT_GE(moved_at.size(), 4u);
  EXPECT_EQ(moved_at[0], 1);
  for (std::size_t i = 1; i < moved_at.size(); ++i) {
    const int32_t gap = moved_at[i] - moved_at[i - 1];
    EXPECT_TRUE(gap == 9 || gap == 10) << gap;
  }

  // Releasing lets the next frame poll at once: quick taps of the same key,
  // each one frame down and one up, all act.
  rt_headless_key(RT_KEY_RIGHT, false);
  pass();
  const int32_t at = prop("t", "SELEND");
  for (int32_t n = 1; n <= 3; ++n) {
    press({RT_KEY_RIGHT});
    EXPECT_EQ(prop("t", "SELEND"), at + n);
  }
  press({RT_KEY_LEFT});
  EXPECT_EQ(prop("t", "SELEND"), at + 2);
}

TEST_F(TextField, HeldBackspaceRepeatsButItsCharacterComesOnce) {
  focused("abcdefghijklmnop", 16, 16);
  pass();
  rt_headless_key(RT_KEY_BACKSPACE, true);
  pass();
  EXPECT_EQ(text(), "abcdefghijklmno");  // key and character 8: one deletion
  for (int32_t f = 0; f < 8; ++f) pass();
  EXPECT_EQ(text(), "abcdefghijklmno");
  for (int32_t f = 0; f < 2; ++f) pass();
  EXPECT_EQ(text(), "abcdefghijklmn");
}

TEST_F(TextField, TextHandedInByTheDialogCancelsAPendingRepeatATypedOneDoesNot) {
  // Right held: it acts on its first frame, then waits out its repeat.
  // Text arriving in the waiting frame: the dialog's INKEY lets Right act
  // again at once (split at 1, caret moved to 2, the text after "a", caret
  // 3); a character typed on the keyboard leaves the repeat waiting.
  struct Case {
    bool inkey;
    int32_t caret;
  };
  for (const Case c : {Case{true, 3}, Case{false, 2}}) {
    reopen();
    focused("abcdef", 0, 0);
    pass();
    rt_headless_key(RT_KEY_RIGHT, true);
    pass();
    ASSERT_EQ(prop("t", "SELEND"), 1);
    pass();
    ASSERT_EQ(prop("t", "SELEND"), 1);  // repeat pending
    if (c.inkey)
      Mivu_set("", "INKEY", "X");
    else
      rt_headless_type("X");
    pass();
    EXPECT_EQ(text(), "aXbcdef") << c.inkey;
    EXPECT_EQ(prop("t", "SELEND"), c.caret) << c.inkey;
    rt_headless_key(RT_KEY_RIGHT, false);
  }
}

// ---- bursts ------------------------------------------------------------------------

// Keystrokes made between two frames, as tools, password managers and
// scanners send them: text typed as it stands, keys in braces ({Left},
// {Right}, {Up}, {Down}, {Home}, {End}, {Backspace}, {Delete}, {Tab},
// {Enter}; {Shift} holds Shift down, {/Shift} lets it go).
std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

void burst(const std::string& script) {
  static const std::map<std::string, int32_t> keys = {
      {"Left", RT_KEY_LEFT},   {"Right", RT_KEY_RIGHT},         {"Up", RT_KEY_UP},
      {"Down", RT_KEY_DOWN},   {"Home", RT_KEY_HOME},           {"End", RT_KEY_END},
      {"Tab", RT_KEY_TAB},     {"Backspace", RT_KEY_BACKSPACE}, {"Delete", RT_KEY_DELETE},
      {"Enter", RT_KEY_ENTER}, {"Shift", RT_KEY_LSHIFT}};
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      rt_headless_type(RtStr(std::string(1, script[i])));
      continue;
    }
    const std::size_t close = script.find('}', i);
    const std::string name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name == "Shift" || name == "/Shift")
      rt_headless_key(RT_KEY_LSHIFT, name == "Shift");
    else
      rt_headless_tap(keys.at(name));
  }
}

TEST_F(TextField, ABurstBetweenTwoFramesActsWholeAndInOrder) {
  struct Case {
    const char* name;
    std::string text;
    int32_t caret;
    std::string burst;
    std::string want;
    int32_t want_caret;
    int32_t frames;  // the pass that completes it
  };
  const Case cases[] = {
      {"doubled letters", "", 0, "aabbccddee.png", "aabbccddee.png", 14, 1},
      {"backspaces, then a path", "old/path.png", 12, times(12, "{Backspace}") + "new.png",
       "new.png", 7, 1},
      {"backspaces typed as characters, then text", "abcd", 4, "\b\b\b\bxy", "xy", 2, 1},
      {"keys and characters in order", "abc", 3, "{Left}{Left}X{Right}{Delete}{Backspace}Y", "aXY",
       3, 1},
      {"delete, tab and enter", "abc", 0, "{Delete}{Delete}{Tab}{Enter}", "\t\nc", 2, 1},
      {"shift+arrows select, typing replaces", "abcdef", 6, "{Shift}{Left}{Left}{Left}{/Shift}X",
       "abcX", 4, 1},
      // Up, Down, Home and End after an earlier action wait, with what
      // follows, for the caret point of the next drawing.
      {"a path, Home, more of it", "", 0, "ccdd.png{Home}/tmp/aabb", "/tmp/aabbccdd.png", 9, 2},
      {"Home at once, End after typing", "abc", 3, "{Home}x{End}y", "xabcy", 5, 2},
      {"up twice", "ab\ncd\nef", 7, "{Up}{Up}", "ab\ncd\nef", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reopen();
    focused(c.text, c.caret, c.caret);
    pass();
    burst(c.burst);
    for (int32_t f = 1; f <= c.frames + 3; ++f) {
      pass();
      const bool done = text() == c.want && prop("t", "SELEND") == c.want_caret;
      EXPECT_EQ(done, f >= c.frames) << "pass " << f << ": " << text();
    }
    EXPECT_EQ(text(), c.want);
    EXPECT_EQ(prop("t", "SELSTART"), c.want_caret);
    EXPECT_EQ(prop("t", "SELEND"), c.want_caret);
  }
}

TEST_F(TextField, AStreamOfStrokesOverManyFramesEndsWithIt) {
  // Three characters and a Backspace every frame, as 4 ms a stroke gives
  // at 60 frames a second: each frame's text is in the field by the end of
  // that frame.
  focused("", 0, 0);
  pass();
  std::string want;
  for (int32_t f = 0; f < 20; ++f) {
    const std::string chunk = std::string(1, static_cast<char>('a' + f)) + "xx";
    burst(chunk + "{Backspace}");
    pass();
    want += chunk.substr(0, 2);
    ASSERT_EQ(text(), want) << f;
  }
}

TEST_F(TextField, StrokesLeftForTheNextFrameAreNotTakenByAnotherField) {
  // "a" holds the focus, the pointer rests on "b", which takes keys too.
  Mivu_text("a", "", 100, 30);
  Mivu_text("b", "", 100, 30);
  Mivu_set("", "FOCUS", "a");
  mouse(150, 10);
  pass();
  burst("x{Home}y");
  pass();
  EXPECT_EQ(text("a"), "x");
  EXPECT_EQ(text("b"), "");
  pass();
  EXPECT_EQ(text("a"), "yx");
  EXPECT_EQ(text("b"), "");
}

// ---- mouse -------------------------------------------------------------------------

TEST_F(TextField, PressDragAndReleaseSelect) {
  Mivu_text("t", "abcdefghij", 200, 40);
  const int32_t y = kFieldY + 4;
  mouse(x_of(2), y, true);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("t"));
  EXPECT_EQ(prop("t", "SELSTART"), 2);
  EXPECT_EQ(prop("t", "SELEND"), 2);
  mouse(x_of(5), y, true);  // held: the caret follows
  pass();
  EXPECT_EQ(prop("t", "SELSTART"), 2);
  EXPECT_EQ(prop("t", "SELEND"), 5);
  mouse(x_of(6), y, false);
  pass();
  EXPECT_EQ(prop("t", "SELSTART"), 2);
  EXPECT_EQ(prop("t", "SELEND"), 6);

  // The band covers cells 2..5 only; the caret stands before cell 6.
  const int32_t band = 0xFF9040;
  const int32_t tx0 = kFieldX + 4;
  EXPECT_GT(count_colour(tx0 + 8 * 2, kFieldY, 8 * 4, 8, band), 0);
  EXPECT_EQ(count_colour(tx0, kFieldY, 8 * 2, 8, band), 0);
  EXPECT_EQ(count_colour(tx0 + 8 * 7, kFieldY, 8 * 3, 8, band), 0);
  // The border covers the caret's top row.
  EXPECT_EQ(count_colour(tx0 + 8 * 6 - 1, kFieldY + 1, 2, 7, kCaret), 14);

  // Typing replaces the selection.
  mouse(300, 250);
  type("Z");
  EXPECT_EQ(text(), "abZghij");
  EXPECT_EQ(prop("t", "SELEND"), 3);
}

TEST_F(TextField, PressBeyondTheTextLeavesNoCaretUntilTheNextEdit) {
  Mivu_text("t", "abc", 200, 40);
  mouse(x_of(1), kFieldY + 30, true);  // below the only line
  pass();
  mouse(x_of(1), kFieldY + 30, false);
  pass();
  EXPECT_EQ(prop("t", "SELSTART"), 4);
  EXPECT_EQ(prop("t", "SELEND"), 4);
  EXPECT_EQ(count_colour(kFieldX, kFieldY, 200, 40, kCaret), 0);
  type("x");
  EXPECT_EQ(text(), "abcx");
  EXPECT_EQ(prop("t", "SELEND"), 4);
  EXPECT_EQ(count_colour(kFieldX + 4 + 8 * 4 - 1, kFieldY + 1, 2, 7, kCaret), 14);
}

// ---- focus and the typed character ------------------------------------------------------

TEST_F(TextField, FocusMovesWithAPressAndOnlyTheFocusedFieldTakesKeys) {
  Mivu_text("a", "one", 100, 30);  // at x 3..102
  Mivu_text("b", "two", 100, 30);  // at x 105..204
  Mivu_set("", "FOCUS", "a");
  rec("a").selstart = rec("a").selend = 1;
  mouse(300, 250);
  pass();
  type("x");
  EXPECT_EQ(text("a"), "oxne");

  mouse(105 + 12 + 8, 10, true);
  pass();
  mouse(105 + 12 + 8, 10, false);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("b"));
  EXPECT_EQ(prop("a", "SELSTART"), -1);  // cleared at its next layout
  EXPECT_EQ(prop("a", "SELEND"), -1);
  mouse(300, 250);
  type("y");
  EXPECT_EQ(text("a"), "oxne");
  EXPECT_EQ(text("b"), "tywo");

  // Nobody focused and the pointer elsewhere: the character goes nowhere.
  Mivu_set("", "FOCUS", "");
  type("z");
  EXPECT_EQ(text("a"), "oxne");
  EXPECT_EQ(text("b"), "tywo");
}

TEST_F(TextField, FieldUnderThePointerWithoutFocusAppendsAtTheEnd) {
  Mivu_text("t", "abc", 200, 40);
  mouse(x_of(1), kFieldY + 4);
  pass();
  ASSERT_EQ(prop("t", "SELSTART"), -1);
  type("x");
  EXPECT_EQ(text(), "abcx");
  EXPECT_EQ(prop("t", "SELSTART"), -1);  // the draw of the same frame cleared them
  EXPECT_EQ(prop("t", "SELEND"), -1);
  press({RT_KEY_BACKSPACE});
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr(""));
}

TEST_F(TextField, TypedCharacterAndInkeyAreTakenOnce) {
  Mivu_text("a", "", 100, 30);
  Mivu_text("b", "", 100, 30);
  Mivu_set("", "FOCUS", "a");
  mouse(150, 10);  // over b, which takes keys too
  pass();
  type("q");
  EXPECT_EQ(text("a"), "q");
  EXPECT_EQ(text("b"), "");

  Mivu_set("", "INKEY", "Q");
  pass();
  EXPECT_EQ(text("a"), "qQ");
  EXPECT_EQ(text("b"), "");
  EXPECT_EQ(Mivu_get_Str("", "INKEY"), RtStr(""));

  // Character 8 handed in acts as Backspace; text of several bytes moves
  // the caret by one.
  Mivu_set("", "INKEY", RtStr(std::string(1, '\b')));
  pass();
  EXPECT_EQ(text("a"), "q");
  Mivu_set("", "INKEY", "xyz");
  pass();
  EXPECT_EQ(text("a"), "qxyz");
  EXPECT_EQ(prop("a", "SELEND"), 2);
}

// ---- read-only ---------------------------------------------------------------------------

TEST_F(TextField, ReadOnlyOneBlocksEditingButNotMoves) {
  focused("abc", 3, 3);
  Mivu_set("t", "READONLY", "1");
  pass();
  type("x");
  press({RT_KEY_BACKSPACE});
  press({RT_KEY_TAB});
  press({RT_KEY_ENTER});
  press({RT_KEY_LEFT});
  EXPECT_EQ(text(), "abc");
  EXPECT_EQ(prop("t", "SELEND"), 2);
  press({RT_KEY_DELETE});
  EXPECT_EQ(text(), "abc");
  press({RT_KEY_LSHIFT, RT_KEY_LEFT});
  EXPECT_EQ(prop("t", "SELSTART"), 2);
  EXPECT_EQ(prop("t", "SELEND"), 1);
  press({RT_KEY_END});
  EXPECT_EQ(prop("t", "SELEND"), 3);
  press({RT_KEY_HOME});
  EXPECT_EQ(prop("t", "SELEND"), 0);

  Mivu_set("t", "READONLY", "2");
  type("y");
  EXPECT_EQ(text(), "yabc");
}

TEST_F(TextField, ReadOnlyFieldsAreFilledEditableOnesShowTheDialog) {
  Mivu_text("t", "", 100, 30);
  pass();
  const int32_t inside_x = kFieldX + 60;
  const int32_t inside_y = kFieldY + 20;
  EXPECT_EQ(frame_colour(inside_x, inside_y), 0xFFFFFF);
  EXPECT_EQ(frame_colour(kFieldX + 50, kFieldY), 0xC0C0C0);  // border
  for (const char* ro : {"1", "2"}) {
    Mivu_set("t", "READONLY", RtStr(std::string(ro)));
    pass();
    EXPECT_EQ(frame_colour(inside_x, inside_y), 0xC0C0C0) << ro;
  }
}

// ---- popup request ---------------------------------------------------------------------------

int g_input_calls = 0;

RtStr input_double(const RtStr& text_Str, int32_t bSpecialChars) {
  ++g_input_calls;
  EXPECT_EQ(bSpecialChars, 0);
  return text_Str + "!";
}

TEST_F(TextField, ReleaseOverAnEditableFieldRequestsTheInputDialogWhenSwitchedOn) {
  PopupTargets targets;
  targets.input = input_double;
  use_popup_targets(targets);
  Mivu_text("t", "hi", 100, 30);
  const auto click = [] {
    mouse(x_of(0), kFieldY + 4, true);
    pass();
    mouse(x_of(0), kFieldY + 4, false);
    pass();
  };
  struct Case {
    double auto_dlg, in_dlg;
    const char* readonly;
    int calls;
  };
  const Case cases[] = {
      {0, 0, "0", 0}, {1, 0, "0", 1}, {1, 1, "0", 0}, {1, 0, "1", 0}, {1, 0, "2", 0},
  };
  for (const Case& c : cases) {
    g_input_calls = 0;
    Mivu_set("t", "TEXT", "hi");
    Mivu_set("t", "READONLY", RtStr(std::string(c.readonly)));
    MIVU_AUTO_INPUT_DLG = c.auto_dlg;
    MIVU_IN_INPUT_DLG = c.in_dlg;
    Mivu_set("t", "CLICKED", "0");
    click();
    EXPECT_EQ(g_input_calls, c.calls) << c.auto_dlg << c.in_dlg << c.readonly;
    EXPECT_EQ(text(), c.calls != 0 ? "hi!" : "hi");
    EXPECT_EQ(prop("t", "CLICKED"), 0);
  }
}

// ---- scrolling ---------------------------------------------------------------------------------

TEST_F(TextField, TallTextScrollsOneLinePerActionAndWrapsNarrower) {
  // Ten lines of 8 pixels in a box of 40: smax (80 - 40) / 8 + 1 = 6.
  focused("0\n1\n2\n3\n4\n5\n6\n7\n8\n9", 19, 19, 100, 40);
  pass();
  EXPECT_EQ(rec("t").smax, 6);
  EXPECT_EQ(prop("t", "SCROLL"), 0);
  pass();
  EXPECT_EQ(prop("t", "SCROLL"), 0);  // no action, no scroll
  for (int32_t n = 1; n <= 7; ++n) {
    press({RT_KEY_RIGHT});
    EXPECT_EQ(prop("t", "SCROLL"), std::min(n, 6)) << n;
  }
  // The caret at the top, hidden above: followed one line at the next action.
  rec("t").selstart = rec("t").selend = 0;
  pass();
  press({RT_KEY_LEFT});
  EXPECT_EQ(prop("t", "SCROLL"), 5);

  // With the bar the wrap width is 100 - 8 - 12 = 80: "aaaa bbbbbb" (word
  // end at 88) fits the 92 of the first pass, then breaks.
  reopen();
  focused("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\naaaa bbbbbb", 0, 0, 100, 40);
  pass();
  EXPECT_EQ(rec("t").smax, 7);
  pass();
  EXPECT_EQ(rec("t").smax, 8);
}

TEST_F(TextField, ScrolledFieldShowsAndPointsFromItsFirstVisibleLine) {
  // Ten lines in a box of 40 (smax 6) at SCROLL 2: line 2, from index 4, is
  // the first visible row; only it is four characters long.
  Mivu_text("t", "0\n1\n2222\n3\n4\n5\n6\n7\n8\n9", 100, 40);
  Mivu_set("t", "SCROLL", "2");
  mouse(300, 250);
  pass();
  ASSERT_EQ(rec("t").smax, 6);
  // The fourth cell of each visible row: inked in the first row only.
  const int32_t cell4 = kFieldX + 4 + 8 * 3;
  EXPECT_GT(8 * 8 - count_colour(cell4, kFieldY, 8, 8, 0xFFFFFF), 0);
  for (int32_t row = 1; row < 4; ++row)
    EXPECT_EQ(count_colour(cell4, kFieldY + 8 * row, 8, 8, 0xFFFFFF), 8 * 8) << row;

  // Press and release on the first visible row: the pointer's line counts
  // from SCROLL.
  mouse(x_of(0), kFieldY + 4, true);
  pass();
  mouse(x_of(0), kFieldY + 4, false);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("t"));
  EXPECT_EQ(prop("t", "SELSTART"), 4);
  EXPECT_EQ(prop("t", "SELEND"), 4);
  EXPECT_EQ(prop("t", "SCROLL"), 2);

  // A press on the bar's column right of the text area (x 88 and on; the
  // bar is 20 wide from x 80) drags the bar: SCROLL 20 * 6 / (40 - 6) = 3.
  // The input routine leaves the selection alone...
  mouse(kFieldX + 94, kFieldY + 20, true);
  mivu_handle_widget(mivu_current_dialog(), rec("t"), 94, 20, -1, 0);
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("SBt"));
  EXPECT_EQ(prop("t", "SCROLL"), 3);
  EXPECT_EQ(prop("t", "SELSTART"), 4);
  EXPECT_EQ(prop("t", "SELEND"), 4);
  // ...and the layout of the pass clears it: the field lost the focus.
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("SBt"));
  EXPECT_EQ(prop("t", "SCROLL"), 3);
  EXPECT_EQ(prop("t", "SELSTART"), -1);
  EXPECT_EQ(prop("t", "SELEND"), -1);
  mouse(kFieldX + 94, kFieldY + 20, false);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr(""));
  EXPECT_EQ(prop("t", "SELSTART"), -1);
  EXPECT_EQ(prop("t", "SELEND"), -1);
}

TEST_F(TextField, ReleasingTheBarOverTheTextPointsWithTheScrollTheFrameBeganWith) {
  // Ten lines in a box of 40: smax 6, the bar's input column x 80..99.
  Mivu_text("t", "0\n1\n2222\n3\n4\n5\n6\n7\n8\n9", 100, 40);
  mouse(300, 250);
  pass();
  ASSERT_EQ(rec("t").smax, 6);
  // A press at the bar's top: SCROLL 0, the bar holds the focus.
  mouse(kFieldX + 94, kFieldY + 1, true);
  pass();
  ASSERT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("SBt"));
  ASSERT_EQ(prop("t", "SCROLL"), 0);
  // Released over the text, on its third row: the bar places SCROLL once
  // more (20 * 6 / 34 = 3) and lets go; the field takes the focus and puts
  // the caret under the pointer counted from SCROLL 0, at the start of line
  // 2 (index 4), not of line 5 (index 13).
  mouse(x_of(0), kFieldY + 20, false);
  pass();
  EXPECT_EQ(prop("t", "SCROLL"), 3);
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("t"));
  EXPECT_EQ(prop("t", "SELEND"), 4);
}

}  // namespace
