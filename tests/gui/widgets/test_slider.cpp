// The slider: creation, snapping of the dragged value, the drag focus and its
// lifecycle, read-only sliders, the unguarded divisions, and the drawn knob.
#include <utility>

#include "gui/mivu_test_support.h"

namespace {

constexpr int32_t kFill = 0xFFFFFF;  // COL_BRIGHT: the client area
constexpr int32_t kNorm = 0x404040;
constexpr int32_t kKnob = 0x0000FF;  // both highlight colours: a flat knob

// The slider is the dialog's first widget.
class Slider : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Mivu_set("", "COL_NORM", rt_str_from_int(kNorm));
    Mivu_set("", "COL_HOVER_BRIGHT", rt_str_from_int(kKnob));
    Mivu_set("", "COL_HOVER_NORM", rt_str_from_int(kKnob));
    Mivu_slider("s", 0.5, 0, 0);
  }

  static RtStr text() { return Mivu_get_Str("s", "TEXT"); }
  static RtStr focus() { return Mivu_get_Str("", "FOCUS"); }
  static void set(const char* name, const char* value) {
    Mivu_set("s", RtStr(std::string(name)), RtStr(std::string(value)));
  }
  // Knob-coloured columns of widget row y.
  static std::pair<int32_t, int32_t> knob_span(int32_t y) {
    int32_t lo = -1;
    int32_t hi = -1;
    for (int32_t x = -kX; x < 200; ++x) {
      if (px(x, y) != kKnob) continue;
      if (lo < 0) lo = x;
      hi = x;
    }
    return {lo, hi};
  }
};

TEST_F(Slider, CreationSizesTypeAndValue) {
  EXPECT_EQ(Mivu_get_Str("s", "TYPE"), RtStr("SLIDER"));
  EXPECT_EQ(prop("s", "WIDTH"), 100);
  EXPECT_EQ(prop("s", "HEIGHT"), 16);  // MAX(16, 8 + 6)
  EXPECT_EQ(text(), RtStr("0.5"));
  EXPECT_EQ(Mivu_get_Str("s", "MINVAL"), RtStr("0"));
  EXPECT_EQ(Mivu_get_Str("s", "MAXVAL"), RtStr("1"));
  EXPECT_EQ(Mivu_get_Str("s", "STEP"), RtStr("0.01"));

  // Rebuilding keeps the range and the order entry; sizes and value are
  // new, a small width takes the label rule.
  set("MINVAL", "-2");
  set("STEP", "0.5");
  Mivu_slider("s", 1.0 / 3, 10, 40);
  EXPECT_EQ(prop("s", "WIDTH"), 16);  // MAX(16, width of "0" + 8)
  EXPECT_EQ(prop("s", "HEIGHT"), 40);
  EXPECT_EQ(text(), RtStr("0.3333333333"));
  EXPECT_EQ(Mivu_get_Str("s", "MINVAL"), RtStr("-2"));
  EXPECT_EQ(Mivu_get_Str("s", "STEP"), RtStr("0.5"));
  EXPECT_EQ(mivu_current_dialog().order.size(), 1);

  // An empty id makes a slider of a generated id, not a dialog property.
  Mivu_slider("", 2, 0, 0);
  EXPECT_EQ(Mivu_get_Str("iwdg%2", "TYPE"), RtStr("SLIDER"));
  EXPECT_EQ(Mivu_get_Str("iwdg%2", "TEXT"), RtStr("2"));
  EXPECT_EQ(Mivu_get_Str("", "TEXT"), RtStr(""));
}

TEST_F(Slider, PressSnapsThePointerToWholeStepsFromZero) {
  struct Case {
    const char *minval, *maxval, *step, *width;
    int32_t mx;
    const char* text;
  };
  // Width 109: 100 pixels of travel from mx 5, so mx 5 + 100 p is p.
  const Case cases[] = {
      {"0", "1", "0.01", "100", 50, "0.49"},  // 45 / 91 = 0.4945
      {"0", "1", "0.01", "100", 5, "0"},
      {"0", "1", "0.01", "100", 1, "0"},
      {"0", "1", "0.01", "100", 96, "1"},
      {"0", "1", "0.01", "100", 99, "1"},
      {"0", "1", "0.25", "109", 65, "0.5"},   // 2.4 + 0.4 truncated to 2
      {"0", "1", "0.25", "109", 70, "0.75"},  // 2.6 + 0.4 = 3
      {"0.05", "1", "0.1", "109", 5, "0"},    // below MINVAL
      {"-1", "1", "0.5", "109", 15, "-0.5"},  // -1.2 toward zero
      {"2", "0", "0.5", "109", 55, "1"},      // reversed range
      {"2", "0", "0.5", "109", 105, "0"},
      {"0", "1", "0", "109", 55, "0.50"},  // unsnapped: two decimals
      {"0", "1", "0", "109", 105, "1.00"},
      {"0", "1", "-1", "109", 5, "0.00"},
      {"-1", "0", "0", "109", 64, "-0.41"},
  };
  for (const Case& c : cases) {
    set("MINVAL", c.minval);
    set("MAXVAL", c.maxval);
    set("STEP", c.step);
    set("WIDTH", c.width);
    set("TEXT", "x");
    set("CLICKED", "0");
    at(c.mx, 8, true);  // the value follows in the very pass of the press
    EXPECT_EQ(text(), RtStr(std::string(c.text))) << c.minval << " " << c.step << " " << c.mx;
    EXPECT_EQ(prop("s", "CLICKED"), 1);
    at(c.mx, 8, false);
    EXPECT_EQ(focus(), RtStr(""));
  }
}

TEST_F(Slider, FocusTakenStrictlyInsideFollowsEverywhereAndDropsOnReleaseOverIt) {
  // The leftmost column and the top row are inside for the dispatcher but
  // do not take the focus.
  for (const auto& [mx, my] : {std::pair{0, 8}, std::pair{50, 0}}) {
    at(mx, my, true);
    EXPECT_EQ(focus(), RtStr("")) << mx << " " << my;
    EXPECT_EQ(text(), RtStr("0.5"));
    EXPECT_EQ(prop("s", "CLICKED"), 0);
    at(mx, my, false);
  }

  at(50, 8, true);
  EXPECT_EQ(focus(), RtStr("s"));
  EXPECT_EQ(text(), RtStr("0.49"));
  at(400, 300, true);  // dragged far beyond the right end
  EXPECT_EQ(text(), RtStr("1"));
  at(400, 300, false);  // released outside: the focus stays
  EXPECT_EQ(focus(), RtStr("s"));
  at(30, 8, false);  // no button: no following
  at(27, 200, false);
  EXPECT_EQ(text(), RtStr("1"));

  // The next press anywhere, over another widget too, moves the knob.
  block("other", 50, 50);
  at(27, 200, true);
  EXPECT_EQ(text(), RtStr("0.24"));  // 22 / 91
  at(-kX, 200, true);                // the screen's left edge
  EXPECT_EQ(text(), RtStr("0"));
  at(20, 8, false);  // released over the slider: no value, focus dropped
  EXPECT_EQ(text(), RtStr("0"));
  EXPECT_EQ(focus(), RtStr(""));

  // CLICKED stays until the application clears it.
  for (int i = 0; i < 3; ++i) at(60, 8, false);
  EXPECT_EQ(prop("s", "CLICKED"), 1);
  set("CLICKED", "0");
  at(60, 8, false);
  EXPECT_EQ(prop("s", "CLICKED"), 0);

  // A focus that moved elsewhere stops the following.
  at(50, 8, true);
  Mivu_set("", "FOCUS", "t");
  at(90, 8, true);
  EXPECT_EQ(text(), RtStr("0.49"));
  at(90, 8, false);
}

TEST_F(Slider, ReadOnlyIgnoresInputButShowsHover) {
  set("READONLY", "1");
  set("CLICKED", "1");
  at(50, 8, true);
  EXPECT_EQ(focus(), RtStr(""));
  at(80, 8, true);
  EXPECT_EQ(text(), RtStr("0.5"));
  EXPECT_EQ(prop("s", "CLICKED"), 1);  // frozen
  EXPECT_EQ(prop("s", "HOVER"), 1);
  EXPECT_EQ(px(20, 9), kKnob);  // groove in the highlight pair
  EXPECT_EQ(px(0, 5), kKnob);   // and the outline
  at(80, 8, false);
  at(300, 300, false);
  EXPECT_EQ(px(20, 9), kNorm);
  EXPECT_EQ(px(0, 5), kNorm);
}

TEST_F(Slider, WidthNineAndAnEmptyRangeHaveNoPositionAndBreakNothing) {
  // No travel: the drag takes the focus but keeps value and CLICKED.
  set("WIDTH", "9");
  at(4, 8, true);
  EXPECT_EQ(focus(), RtStr("s"));
  EXPECT_EQ(text(), RtStr("0.5"));
  EXPECT_EQ(prop("s", "CLICKED"), 0);
  at(4, 8, false);

  // MAXVAL = MINVAL: the knob stays at the left end whatever the value.
  set("WIDTH", "100");
  set("MAXVAL", "0");
  for (const char* v : {"0.5", "0", "-3"}) {
    set("TEXT", v);
    at(300, 300, false);
    EXPECT_EQ(knob_span(12), std::make_pair(1, 10)) << v;
  }
  at(50, 8, true);
  EXPECT_EQ(text(), RtStr("0"));
  at(50, 8, false);
}

TEST_F(Slider, GrooveKnobAndOutline) {
  at(300, 300, false);
  // Row 12 of the widget crosses the knob's flat part: 10 pixels centred on
  // 88 x 0.5 + 6 = 50, the outline at both ends, the client fill between.
  for (int32_t x = 0; x < 100; ++x) {
    const int32_t want = (x == 0 || x == 99) ? kNorm : (x >= 45 && x <= 54) ? kKnob : kFill;
    EXPECT_EQ(px(x, 12), want) << x;
  }
  // The groove: rows 8..10 across the full width, beside the knob.
  for (int32_t y = 6; y <= 12; ++y) EXPECT_EQ(px(20, y), (y >= 8 && y <= 10) ? kNorm : kFill) << y;
  // Shoulders one row below half height, the base 2 rows above the bottom,
  // the point narrowing towards the top edge.
  EXPECT_EQ(knob_span(9), std::make_pair(45, 54));
  EXPECT_EQ(knob_span(13), std::make_pair(45, 54));
  EXPECT_EQ(knob_span(14), std::make_pair(-1, -1));
  const auto [lo, hi] = knob_span(3);
  EXPECT_GT(lo, 45);
  EXPECT_LT(hi, 54);
  EXPECT_LE(lo, 50);
  EXPECT_GE(hi, 49);
  // The outline leaves its corners out.
  EXPECT_EQ(px(0, 0), kFill);
  EXPECT_EQ(px(1, 0), kNorm);
  EXPECT_EQ(px(99, 15), kFill);
  EXPECT_EQ(px(98, 15), kNorm);

  // The ends of the range put the knob's centre 6 pixels from each edge; a
  // value outside it is drawn where it falls, clipped to the widget.
  const struct {
    const char* text;
    std::pair<int32_t, int32_t> span;
  } ends[] = {{"0", {1, 10}}, {"1", {89, 98}}, {"1.5", {-1, -1}}, {"abc", {1, 10}}};
  for (const auto& e : ends) {
    set("TEXT", e.text);
    at(300, 300, false);
    EXPECT_EQ(knob_span(12), e.span) << e.text;
  }
  EXPECT_EQ(count_colour(kX + 100, kY, 200, 16, kKnob), 0);
}

TEST_F(Slider, KnobShadesFromThePointAndBaseCentreIntoTheSides) {
  const int32_t bright = 0x00FF00;
  Mivu_set("", "COL_HOVER_BRIGHT", rt_str_from_int(bright));
  at(300, 300, false);
  // Green at the base centre, red at the side corners, blends between.
  const auto green = [](int32_t x, int32_t y) { return (px(x, y) >> 8) & 0xFF; };
  EXPECT_GT(green(50, 13), 0xC0);
  EXPECT_LT(green(45, 9), 0x40);
  EXPECT_LT(green(54, 13), 0x40);
}

}  // namespace
