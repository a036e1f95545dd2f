// The text layout engine: wrapping, hit tests, selection band and caret, on
// frames drawn by the headless backend (built-in font, 8 x 8 cells).
#include <string>

#include "gui/mivu_test_support.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBand = 0xFF9040;  // COL_HOVER_NORM of a fresh dialog

class MivuLayoutText : public MivuTest {
 protected:
  void SetUp() override {
    MivuTest::SetUp();
    Mivu_pushdialog(0, 0, 640, 480);
  }
  static MIVU_DLG& dlg() { return mivu_stack[-1]; }
  // The widget "t" with the given text, focused or not.
  static MIVU_WDG& field(const std::string& text, bool focused) {
    MIVU_WDG& w = dlg().widgets[mivu_index_widget(dlg(), "t", 1)];
    w.text_Str = RtStr(text);
    dlg().focus_Str = focused ? RtStr("t") : RtStr("");
    return w;
  }
  static int32_t measure(const std::string& text, int32_t wx, int32_t x = 0, int32_t y = 0) {
    return mivu_layout_text(dlg(), field(text, false), x, y, wx, 0, 0);
  }
  static int32_t find(const std::string& text, int32_t wx, int32_t xseek, int32_t yseek) {
    return mivu_layout_text(dlg(), field(text, false), xseek, yseek, wx, 1, 1);
  }
};

// ---- measure -----------------------------------------------------------------

TEST_F(MivuLayoutText, MeasureWraps) {
  struct Case {
    std::string text;
    int32_t wx;
    int32_t height;
  };
  const Case cases[] = {
      {"", 100, 8},
      {"a\n", 100, 16},
      {"abc def", 40, 16},  // 32 + 24 = 56 > 40
      {"abc def", 56, 8},   // 56 is not greater than 56
      {"abc\tdef", 40, 16},
      {"abcdefghijklmnopqrst", 40, 8},  // a long first word overflows
      {"a abcdefghijklmnopqrst", 40, 16},
      {"aaa bbb ccc", 56, 16},
      {"aaa bbb ccc", 88, 8},
      {"ab abc\ndef", 80, 16},  // a line feed does not end the word:
      {"ab abc\ndef", 72, 24},  // "abc\ndef" counts 7 advances
      {"a\n\n\nb", 8, 32},
  };
  for (const Case& c : cases)
    EXPECT_EQ(measure(c.text, c.wx), c.height) << '"' << c.text << "\" " << c.wx;
  // The height and the wrap width are taken from the origin.
  EXPECT_EQ(measure("abc def", 40, 100, 50), 16);
  EXPECT_EQ(measure("abc def", 56, -30, -7), 8);
}

TEST_F(MivuLayoutText, MeasureAndDrawClearTheSelectionWithoutFocus) {
  MIVU_WDG& w = field("abcdef", false);
  w.selstart = 2;
  w.selend = 4;
  mivu_layout_text(dlg(), w, 0, 0, 100, 0, 1);  // finding keeps it
  EXPECT_EQ(w.selstart, 2);
  mivu_layout_text(dlg(), w, 0, 0, 100, 0, 0);
  EXPECT_EQ(w.selstart, -1);
  EXPECT_EQ(w.selend, -1);

  field("abcdef", true);
  w.selstart = 2;
  w.selend = 4;
  mivu_layout_text(dlg(), w, 0, 0, 100, 0, 0);
  EXPECT_EQ(w.selstart, 2);
  EXPECT_EQ(w.selend, 4);
  // Focus compares whole ids: "t" is not "t2".
  dlg().focus_Str = "t2";
  mivu_layout_text(dlg(), w, 0, 0, 100, 1, 0);
  EXPECT_EQ(w.selend, -1);
}

// ---- find ----------------------------------------------------------------------

TEST_F(MivuLayoutText, FindPosition) {
  struct Case {
    std::string text;
    int32_t wx, xseek, yseek;
    int32_t index;
  };
  const Case cases[] = {
      // Empty text: the added space, or LEN + 1.
      {"", 100, 0, 0, 0},
      {"", 100, 12, 8, 0},
      {"", 100, 13, 0, 1},
      {"", 100, 0, 9, 1},
      // The first i with 8 i >= xseek - 12.
      {"abc def", 100, 12, 0, 0},
      {"abc def", 100, 13, 0, 1},
      {"abc def", 100, 20, 4, 1},
      {"abc def", 100, 21, 4, 2},
      {"abc def", 100, 68, 0, 7},
      {"abc def", 100, 69, 0, 8},     // past the end
      {"abc def", 100, 0, 16, 8},     // below the last line
      {"abc def", 100, -50, -50, 0},  // above the text: the first line
      // A line feed ends its line for the search.
      {"ab\ncd", 100, 100, 4, 2},
      {"ab\ncd", 100, 100, 12, 6},
      {"ab\ncd", 100, 0, 12, 3},
      {"ab\ncd", 100, 20, 15, 4},
      {"ab\ncd", 100, 0, 8, 0},  // exactly the top of line 2: line 1 first
      // A line ended by wrapping: the search goes on into the next line.
      {"abc def", 40, 100, 0, 8},
      {"abc def", 40, 13, 0, 1},
      {"abc def", 40, 13, 9, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find(c.text, c.wx, c.xseek, c.yseek), c.index)
        << '"' << c.text << "\" wx " << c.wx << " at " << c.xseek << "," << c.yseek;
  // Finding never draws.
  EXPECT_EQ(count_colour(0, 0, 640, 480, 0), 640 * 480);
}

// ---- draw ----------------------------------------------------------------------

class MivuLayoutDraw : public MivuLayoutText {
 protected:
  void SetUp() override {
    MivuLayoutText::SetUp();
    gMivuCaretColour = kGreen;
    rt_draw_rect(0, 0, 640, 480, kWhite);
  }
  // Band pixels in the cell of index i of line 0, text drawn at (10, 20).
  static int32_t band_in_cell(int32_t i, int32_t line = 0) {
    return count_colour(10 + 8 * i, 20 + 8 * line, 8, 8, kBand);
  }
};

TEST_F(MivuLayoutDraw, SelectionInEitherOrderAndCaretAtSelend) {
  MIVU_WDG& w = field("abcdef", true);
  w.selstart = 5;
  w.selend = 2;
  EXPECT_EQ(mivu_layout_text(dlg(), w, 10, 20, 200, 1, 0), 8);
  for (int32_t i = 0; i <= 6; ++i) {
    if (i >= 2 && i <= 4) {
      EXPECT_GT(band_in_cell(i), 0) << i;
    } else {
      EXPECT_EQ(band_in_cell(i), 0) << i;
    }
  }
  // The caret: 2 pixels at the cell's left edge, over band and glyph.
  EXPECT_EQ(count_colour(25, 20, 2, 8, kGreen), 16);
  EXPECT_EQ(count_colour(0, 0, 640, 480, kGreen), 16);
  EXPECT_EQ(w.caretx, 16 + 4);
  EXPECT_EQ(w.carety, 4);

  // The same selection the other way round.
  rt_draw_rect(0, 0, 640, 480, kWhite);
  w.selstart = 2;
  w.selend = 5;
  mivu_layout_text(dlg(), w, 10, 20, 200, 1, 0);
  for (int32_t i = 0; i <= 6; ++i) EXPECT_EQ(band_in_cell(i) > 0, i >= 2 && i <= 4) << i;
  EXPECT_EQ(count_colour(49, 20, 2, 8, kGreen), 16);
  EXPECT_EQ(w.caretx, 40 + 4);
}

TEST_F(MivuLayoutDraw, WithoutFocusNoBandAndNoCaret) {
  MIVU_WDG& w = field("abcdef", false);
  w.selstart = 0;
  w.selend = 3;
  mivu_layout_text(dlg(), w, 10, 20, 200, 1, 0);
  EXPECT_EQ(count_colour(0, 0, 640, 480, kBand), 0);
  EXPECT_EQ(count_colour(0, 0, 640, 480, kGreen), 0);
  EXPECT_GT(count_colour(10, 20, 48, 8, 0), 0);  // the glyphs are there
  EXPECT_EQ(w.caretx, 0);
  EXPECT_EQ(w.carety, 0);
}

TEST_F(MivuLayoutDraw, LineFeedsTakeACellForBandAndCaret) {
  MIVU_WDG& w = field("ab\ncd", true);
  w.selstart = 0;
  w.selend = 3;
  mivu_layout_text(dlg(), w, 10, 20, 200, 1, 0);
  EXPECT_EQ(band_in_cell(2), 64);  // the selected line feed: a plain band cell
  EXPECT_EQ(band_in_cell(3), 0);
  EXPECT_EQ(band_in_cell(0, 1), 0);
  // Caret at index 3, the start of line 2.
  EXPECT_EQ(count_colour(9, 28, 2, 8, kGreen), 16);
  EXPECT_EQ(w.caretx, 4);
  EXPECT_EQ(w.carety, 12);

  // One letter and a line feed, caret after the line feed.
  rt_draw_rect(0, 0, 640, 480, kWhite);
  MIVU_WDG& v = field("a\n", true);
  v.selstart = 2;
  v.selend = 2;
  EXPECT_EQ(mivu_layout_text(dlg(), v, 10, 20, 200, 1, 0), 16);
  EXPECT_EQ(count_colour(9, 28, 2, 8, kGreen), 16);
  EXPECT_EQ(count_colour(0, 0, 640, 480, kBand), 0);
  EXPECT_EQ(v.carety, 12);
}

TEST_F(MivuLayoutDraw, EmptyTextCaretAndOutOfRangeCaret) {
  MIVU_WDG& w = field("", true);
  w.selstart = 0;
  w.selend = 0;
  mivu_layout_text(dlg(), w, 10, 20, 200, 1, 0);
  EXPECT_EQ(count_colour(9, 20, 2, 8, kGreen), 16);
  EXPECT_EQ(w.caretx, 4);

  // SELEND beyond LEN(TEXT): no caret at all.
  rt_draw_rect(0, 0, 640, 480, kWhite);
  w.selend = 1;
  mivu_layout_text(dlg(), w, 10, 20, 200, 1, 0);
  EXPECT_EQ(count_colour(0, 0, 640, 480, kGreen), 0);
}

TEST_F(MivuLayoutDraw, BandColourIsTheTopDialogsWhicheverIsLaidOut) {
  MIVU_DLG other;
  other.focus_Str = "x";
  other.col_hover_norm = 0x123456;
  mivu_index_widget(other, "x", 1);
  MIVU_WDG& w = other.widgets[0];
  w.text_Str = "abc";
  w.selstart = 0;
  w.selend = 1;
  mivu_layout_text(other, w, 10, 20, 200, 1, 0);
  EXPECT_GT(band_in_cell(0), 0);
  EXPECT_EQ(count_colour(0, 0, 640, 480, 0x123456), 0);
}

TEST_F(MivuLayoutDraw, EachCharacterUsesItsOwnTableEntries) {
  // A test font whose "I" is inked in column 3 only; the tables (read
  // whatever the kerning flag) say: draw 3 further left, advance 5.
  RtImage grid(128, 128, 0);
  for (int32_t y = 0; y < 8; ++y) grid.at(('I' % 16) * 8 + 3, ('I' / 16) * 8 + y) = 0xFF000000u;
  ASSERT_TRUE(rt_font_from_grid(grid));
  mivu_font_kerning.left['I'] = 3;
  mivu_font_kerning.width['I'] = 5;
  MIVU_WDG& w = field("II", false);
  mivu_layout_text(dlg(), w, 10, 20, 200, 1, 0);
  for (int32_t x = 5; x < 30; ++x)
    EXPECT_EQ(frame_colour(x, 22), (x == 10 || x == 15) ? 0 : kWhite) << x;
}

// ---- caret blink ---------------------------------------------------------------

class MivuCaretBlink : public MivuTest {
 protected:
  void SetUp() override {
    // 1 ms per frame on a small screen, so any time can be reached exactly.
    RtProjectSettings s;
    s.screen_width = 64;
    s.screen_height = 48;
    s.frame_rate = 1000;
    start(s);
    Mivu_pushdialog(0, 0, 64, 48);
    gMivuCaretColour = kGreen;
  }
  // Draws the caret of an empty focused field at (10, 20) at time ms and
  // answers the colour of one of its pixels.
  static int32_t caret_at(double ms) {
    while (rt_time_ms() < ms) rt_present_frame();
    EXPECT_EQ(rt_time_ms(), ms);
    rt_draw_rect(0, 0, 64, 48, kWhite);
    MIVU_DLG& d = mivu_stack[-1];
    MIVU_WDG& w = d.widgets[mivu_index_widget(d, "t", 1)];
    d.focus_Str = "t";
    w.selstart = 0;
    w.selend = 0;
    mivu_layout_text(d, w, 10, 20, 40, 1, 0);
    const int32_t c = frame_colour(10, 22);
    // Drawing after the call is opaque.
    rt_draw_rect(0, 0, 1, 1, 0x0000FF);
    EXPECT_EQ(frame_colour(0, 0), 0x0000FF);
    return c;
  }
};

TEST_F(MivuCaretBlink, HalfTransparentWhileTheRemainderIsAbove512) {
  EXPECT_EQ(caret_at(0), kGreen);
  EXPECT_EQ(caret_at(512), kGreen);
  const int32_t blended = caret_at(600);
  EXPECT_NE(blended, kGreen);
  EXPECT_EQ((blended >> 8) & 0xFF, 0xFF);
  EXPECT_NEAR(blended & 0xFF, 128, 2);
  EXPECT_EQ(caret_at(1023), blended);
  EXPECT_EQ(caret_at(1024), kGreen);
  EXPECT_EQ(caret_at(1537), blended);
}

TEST_F(MivuCaretBlink, KeepsBlinkingPast2To31Milliseconds) {
  // 2^31 ms is 24.8 days; a time saturated to 32 bits would leave the
  // caret half transparent from then on.
  const int32_t blended = caret_at(600);
  for (const double base : {2147483648.0, 4294967296.0, 1099511627776.0}) {
    rt_headless_advance_clock(base - rt_time_ms());
    EXPECT_EQ(caret_at(base), kGreen) << base;
    EXPECT_EQ(caret_at(base + 512), kGreen) << base;
    EXPECT_EQ(caret_at(base + 600), blended) << base;
    EXPECT_EQ(caret_at(base + 1024), kGreen) << base;
  }
}

}  // namespace
