// Buttons and sprite-button rows: automatic sizes by caption code, click
// edges, read-only buttons, the colour button's picker request, the face,
// outline and faded content, and rows of sprite buttons.
#include "gui/mivu_test_support.h"

namespace {

using Button = ShowTest;

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kNorm = 0xC0C0C0;       // default COL_NORM
constexpr int32_t kHoverNorm = 0xFF9040;  // default COL_HOVER_NORM
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x00FF00;

// A sprite slot holding a plain opaque image.
void solid_sprite(int32_t slot, int32_t w, int32_t h, int32_t colour) {
  rt_sprite_set(slot, RtImage(w, h, rt_pixel_from_colour(colour)));
}

// A dialog at the screen's corner without caption: its first widget is
// laid out at (3, 3).
void dialog() { Mivu_pushdialog(0, 0, 300, 300); }

// ---- creation ------------------------------------------------------------------------

TEST_F(Button, AutomaticSizesFollowTheCaptionCode) {
  solid_sprite(3, 32, 20, kGreen);
  struct Case {
    const char* caption;
    int32_t w, h, want_w, want_h;
  };
  // 8 x 8 font, minimum 16.
  const Case cases[] = {
      {"OK", 0, 0, 24, 16},   // MAX(16, 2 x 8 + 8), MAX(16, 8 + 4)
      {"OK", 0, 30, 24, 30},  // a given height stays
      {"OK", 40, 0, 40, 16},
      {"SPR_B3", 0, 0, 36, 24},  // sprite 32 x 20, plus 4 each way
      {"SPR_B3", 50, 0, 50, 24},
      {"SPR_B3", 10, 0, 56, 24},  // 10 is no automatic width: the label's
      {"SPR_B 3", 0, 0, 36, 24},  // blanks before the number are skipped
      {"SPR_B9", 0, 0, 4, 4},     // empty slot
      {"SPR_Bx", 0, 0, 4, 4},     // no digits: sprite 0, empty
      {"SPR_C255", 0, 0, 32, 32},
      {"SPR_C255", 0, 20, 32, 20},
      {"SPR_C255", 10, 10, 72, 16},  // neither is 0: the label's sizes
      {"spr_b3", 0, 0, 56, 16},      // not a code: text
      {"SPR_", 0, 0, 40, 16},
  };
  dialog();
  for (const Case& c : cases) {
    const RtStr caption{std::string(c.caption)};
    Mivu_button("b", caption, c.w, c.h);
    EXPECT_EQ(rec("b").width, c.want_w) << c.caption << " " << c.w << "x" << c.h;
    EXPECT_EQ(rec("b").height, c.want_h) << c.caption << " " << c.w << "x" << c.h;
    EXPECT_EQ(rec("b").type_Str, RtStr("BUTTON"));
    EXPECT_EQ(rec("b").text_Str, caption);
  }
  // A text button is ty + 4 high where a label is ty + 6.
  block_font(8, 14);
  Mivu_button("tall", "OK", 0, 0);
  EXPECT_EQ(rec("tall").height, 18);
  Mivu_widget("label", "OK", 0, 0);
  EXPECT_EQ(rec("label").height, 20);
  EXPECT_EQ(take_debug(), "");
}

TEST_F(Button, RebuildingKeepsPlaceAndStateAndAnEmptyIdStaysOffTheDialog) {
  dialog();
  Mivu_button("a", "A", 0, 0);
  Mivu_button("b", "B", 0, 0);
  Mivu_button("c", "C", 0, 0);
  MIVU_WDG& b = rec("b");
  b.select = 1;
  b.readonly = 1;
  b.clicked = 1;
  b.hover = 1;
  Mivu_button("b", "SPR_C0", 0, 0);
  EXPECT_EQ(b.text_Str, RtStr("SPR_C0"));
  EXPECT_EQ(b.width, 32);
  EXPECT_EQ(b.select, 1);
  EXPECT_EQ(b.readonly, 1);
  EXPECT_EQ(b.clicked, 1);
  EXPECT_EQ(b.hover, 1);
  const MIVU_DLG& d = mivu_current_dialog();
  ASSERT_EQ(d.order.size(), 3);
  EXPECT_EQ(d.order[1].id_Str, RtStr("b"));

  // Without an id the button goes to a generated label id; the dialog's own
  // size and the TYPE write never reach the dialog.
  Mivu_button("", "Go", 0, 0);
  EXPECT_EQ(rec("iwdg%4").type_Str, RtStr("BUTTON"));
  EXPECT_EQ(rec("iwdg%4").height, 16);
  EXPECT_EQ(prop("", "WIDTH"), 300);
  EXPECT_EQ(prop("", "HEIGHT"), 300);
  EXPECT_EQ(take_debug(), "");
}

// ---- input -----------------------------------------------------------------------------

TEST_F(Button, ClickedOnlyInTheReleasePassOverTheButton) {
  dialog();
  Mivu_button("b", "Go", 40, 20);  // at (3, 3)
  struct Step {
    int32_t x;
    bool left;
    int32_t clicked;
  };
  // Press and release inside; then press inside and release outside.
  const Step steps[] = {{10, false, 0}, {10, true, 0},   {10, true, 0},
                        {10, false, 1}, {10, false, 0},  {10, true, 0},
                        {100, true, 0}, {100, false, 0}, {100, false, 0}};
  int i = 0;
  for (const Step& s : steps) {
    mouse(s.x, 10, s.left);
    pass();
    EXPECT_EQ(prop("b", "CLICKED"), s.clicked) << "step " << i;
    EXPECT_EQ(prop("b", "HOVER"), s.x == 10 ? 1 : 0) << "step " << i;
    ++i;
  }
  // A press only clears: a CLICKED the application left is gone.
  Mivu_set("b", "CLICKED", "1");
  mouse(10, 10, true);
  pass();
  EXPECT_EQ(prop("b", "CLICKED"), 0);
  mouse(10, 10, false);
  pass();
  EXPECT_EQ(prop("b", "SELECT"), 0);  // never touched by the button
}

TEST_F(Button, ReadOnlyTextAndSpriteButtonsKeepTheirClicked) {
  for (const char* caption : {"Go", "SPR_B1"}) {
    restart();
    dialog();
    Mivu_button("b", RtStr(std::string(caption)), 40, 20);
    for (const int32_t frozen : {1, 0}) {
      Mivu_set("b", "CLICKED", rt_str_from_int(frozen));
      Mivu_set("b", "READONLY", "1");
      for (const bool left : {true, false, false}) {
        mouse(10, 10, left);
        pass();
        EXPECT_EQ(prop("b", "CLICKED"), frozen) << caption;
      }
    }
  }
}

TEST_F(Button, ColourButtonAsksForThePickerOnRelease) {
  popup_log() = PopupLog{};
  popup_log().answer = 0x00FF00;
  PopupTargets t;
  t.colorpicker = logged_colorpicker;
  use_popup_targets(t);
  dialog();
  Mivu_button("col", "SPR_C255", 0, 0);
  mouse(10, 10, true);
  pass();
  EXPECT_EQ(popup_log().calls, 0);  // not on the press
  mouse(10, 10, false);
  pass();
  EXPECT_EQ(popup_log().calls, 1);
  EXPECT_EQ(popup_log().colour, 255);
  EXPECT_EQ(Mivu_get_Str("col", "TEXT"), RtStr("SPR_C65280"));
  EXPECT_EQ(prop("col", "CLICKED"), 1);
  pass();
  EXPECT_EQ(prop("col", "CLICKED"), 0);
  EXPECT_EQ(popup_log().calls, 1);

  // Read-only: the click is reported, the picker is not asked for.
  Mivu_set("col", "READONLY", "1");
  mouse(10, 10, true);
  pass();
  mouse(10, 10, false);
  pass();
  EXPECT_EQ(prop("col", "CLICKED"), 1);
  EXPECT_EQ(popup_log().calls, 1);
  pass();
  EXPECT_EQ(prop("col", "CLICKED"), 0);

  // A text caption never asks, whatever READONLY holds.
  Mivu_button("txt", "Colour", 0, 0);
  pass();
  const int32_t x = prop("txt", "XPOS") + 5;
  mouse(x, 10, true);
  pass();
  mouse(x, 10, false);
  pass();
  EXPECT_EQ(prop("txt", "CLICKED"), 1);
  EXPECT_EQ(popup_log().calls, 1);
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(Button, SwatchFillsTheFaceAndShrinksWhenPressed) {
  dialog();
  Mivu_button("col", "SPR_C255", 0, 0);  // 32 x 32 at (3, 3)
  struct Case {
    int32_t select;
    bool over;
    int32_t count, ring, outline;
  };
  // A pixel of the bottom row of the content and of the face: the face is
  // plain COL_NORM (or COL_HOVER_NORM) there.
  const Case cases[] = {
      {0, true, 30 * 30, -1, kHoverNorm},         {0, false, 30 * 30, -1, kNorm},
      {1, true, 28 * 28, kHoverNorm, kHoverNorm}, {1, false, 28 * 28, kNorm, kHoverNorm},
      {5, false, 28 * 28, kNorm, kHoverNorm},
  };
  for (const Case& c : cases) {
    Mivu_set("col", "SELECT", rt_str_from_int(c.select));
    const int32_t at = c.over ? 10 : 200;
    mouse(at, at);
    pass();
    const int32_t inset = c.select != 0 ? 2 : 1;
    const int32_t bottom = 3 + 32 - 1 - inset;
    const int32_t face = c.over ? kHoverNorm : kNorm;
    // Opaque under the pointer, faded to 80 % over the face otherwise.
    const int32_t swatch = c.over ? kRed : faded(kRed, face);
    if (c.over) {
      EXPECT_EQ(count_colour(3, 3, 32, 32, swatch), c.count) << c.select;
    }
    EXPECT_EQ(count_colour(3 + inset, bottom, 32 - 2 * inset, 1, swatch), 32 - 2 * inset)
        << c.select << c.over;
    if (c.ring >= 0) {
      EXPECT_EQ(frame_colour(4, 3 + 30), c.ring) << c.select << c.over;
    }
    // Outline without its corners, never faded.
    EXPECT_EQ(count_colour(4, 3, 30, 1, c.outline), 30) << c.select << c.over;
    EXPECT_EQ(count_colour(3, 4, 1, 30, c.outline), 30) << c.select << c.over;
    EXPECT_EQ(frame_colour(3, 3), kWhite);
  }
}

TEST_F(Button, PressedLookIsTheSameForAnyNonZeroSelect) {
  dialog();
  solid_sprite(1, 10, 10, kGreen);
  Mivu_button("b", "SPR_B1", 0, 0);
  auto shot = [] {
    pass();
    std::vector<int32_t> px;
    for (int32_t y = 3; y < 3 + 14; ++y)
      for (int32_t x = 3; x < 3 + 14; ++x) px.push_back(frame_colour(x, y));
    return px;
  };
  mouse(200, 200);
  Mivu_set("b", "SELECT", "1");
  const auto one = shot();
  Mivu_set("b", "SELECT", "5");
  EXPECT_EQ(shot(), one);
  Mivu_set("b", "SELECT", "0");
  EXPECT_NE(shot(), one);
}

TEST_F(Button, SpriteIsStretchedInsideTheContentBox) {
  dialog();
  solid_sprite(3, 32, 20, kGreen);
  Mivu_button("s", "SPR_B3", 0, 0);  // 36 x 24 at (3, 3)
  mouse(10, 10);
  pass();
  EXPECT_EQ(count_colour(3, 3, 36, 24, kGreen), 32 * 20);
  EXPECT_EQ(count_colour(5, 5, 32, 20, kGreen), 32 * 20);
  Mivu_set("s", "SELECT", "1");
  pass();
  EXPECT_EQ(count_colour(6, 6, 30, 18, kGreen), 30 * 18);
  EXPECT_EQ(count_colour(3, 3, 36, 24, kGreen), 30 * 18);

  // Not hovered: faded over the face's plain lower part.
  Mivu_set("s", "SELECT", "0");
  mouse(200, 200);
  pass();
  EXPECT_EQ(frame_colour(6, 3 + 21), faded(kGreen, kNorm));

  // An empty slot: a 4 x 4 button with face and outline only.
  Mivu_button("e", "SPR_B40", 0, 0);
  pass();
  const int32_t ex = prop("e", "XPOS");
  EXPECT_EQ(prop("e", "WIDTH"), 4);
  EXPECT_EQ(frame_colour(ex + 1, 3), kNorm);
  EXPECT_EQ(frame_colour(ex, 4), kNorm);
  EXPECT_EQ(frame_colour(ex, 3), kWhite);
}

TEST_F(Button, TextCaptionIsCentredAndDoesNotMoveWhenPressed) {
  block_font(8, 8);
  dialog();
  Mivu_button("t", "XX", 40, 20);  // text at ((40 - 16) / 2, (20 - 8) / 2)
  constexpr int32_t kBlack = 0;
  for (const int32_t select : {0, 1}) {
    Mivu_set("t", "SELECT", rt_str_from_int(select));
    mouse(10, 10);
    pass();
    EXPECT_EQ(count_colour(3, 3, 40, 20, kBlack), 16 * 8) << select;
    EXPECT_EQ(count_colour(3 + 12, 3 + 6, 16, 8, kBlack), 16 * 8) << select;
  }
  Mivu_set("t", "SELECT", "0");
  mouse(200, 200);
  pass();
  EXPECT_EQ(count_colour(3, 3, 40, 20, kBlack), 0);
  EXPECT_EQ(frame_colour(3 + 12, 3 + 13), faded(kBlack, kNorm));

  // Odd room rounds toward zero: 41 - 16 = 25 gives 12, 21 - 8 = 13 gives 6.
  Mivu_button("t", "XX", 41, 21);
  mouse(10, 10);
  pass();
  EXPECT_EQ(count_colour(3 + 12, 3 + 6, 16, 8, kBlack), 16 * 8);
}

TEST_F(Button, ReadOnlyButtonUnderThePointerIsNotHotButOpaque) {
  dialog();
  Mivu_button("col", "SPR_C255", 0, 0);
  Mivu_set("col", "READONLY", "1");
  mouse(10, 10);
  pass();
  EXPECT_EQ(prop("col", "HOVER"), 1);
  EXPECT_EQ(count_colour(4, 3, 30, 1, kNorm), 30);  // outline in COL_NORM
  EXPECT_EQ(frame_colour(4, 3 + 30), kRed);
}

// ---- sprite-button rows ------------------------------------------------------------------

RtArray<RtStr> ids(std::initializer_list<const char*> names) {
  RtArray<RtStr> a;
  for (const char* n : names) a.append(RtStr(std::string(n)));
  return a;
}

RtArray<double> numbers(std::initializer_list<double> values) {
  RtArray<double> a;
  for (double v : values) a.append(v);
  return a;
}

TEST_F(Button, SpriteRowsShareTheLargestSizeAndEndTheRow) {
  solid_sprite(1, 16, 16, kGreen);
  solid_sprite(2, 24, 8, kGreen);
  dialog();
  Mivu_spritebuttons(ids({"s1", "s2", "s3"}), numbers({1, 2}));
  const MIVU_DLG& d = mivu_current_dialog();
  ASSERT_EQ(d.order.size(), 3);
  EXPECT_EQ(d.order[0].id_Str, RtStr("s1"));
  EXPECT_EQ(d.order[1].id_Str, RtStr("s2"));
  EXPECT_EQ(d.order[2].id_Str, RtStr("ID_SPACER_2"));
  EXPECT_EQ(mivu_index_widget(mivu_current_dialog(), "s3", 0), -1);
  for (const char* id : {"s1", "s2"}) {
    EXPECT_EQ(rec(id).width, 24) << id;
    EXPECT_EQ(rec(id).height, 16) << id;
    EXPECT_EQ(rec(id).type_Str, RtStr("BUTTON"));
  }
  EXPECT_EQ(rec("s2").text_Str, RtStr("SPR_B2"));
  EXPECT_EQ(rec("ID_SPACER_2").width, 10000);
  EXPECT_EQ(rec("ID_SPACER_2").height, 0);
  // The next widget starts a new row.
  Mivu_button("next", "N", 0, 0);
  pass();
  EXPECT_EQ(prop("s2", "XPOS"), 3 + 24 + 2);
  EXPECT_EQ(prop("next", "XPOS"), 3);
  EXPECT_EQ(prop("next", "YPOS"), 3 + 16 + 2 + 0 + 2);
}

TEST_F(Button, SpriteRowSizesPassThroughTheLabelRule) {
  solid_sprite(1, 16, 16, kGreen);
  solid_sprite(2, 32, 20, kGreen);
  dialog();
  // 16 x 16 is not above the minimum: the label width of "SPR_B1" and the
  // label height.
  Mivu_spritebuttons(ids({"a", "b"}), numbers({1, 1}));
  EXPECT_EQ(rec("a").width, 6 * 8 + 8);
  EXPECT_EQ(rec("a").height, 16);
  // Every slot empty: 0 x 0 asks each button for its own automatic size.
  Mivu_spritebuttons(ids({"e1", "e2"}), numbers({7, 8}));
  EXPECT_EQ(rec("e1").width, 4);
  EXPECT_EQ(rec("e2").height, 4);
  // A fraction is kept in the caption; its whole part is the sprite.
  Mivu_spritebuttons(ids({"f"}), numbers({2.5}));
  EXPECT_EQ(rec("f").text_Str, RtStr("SPR_B2.5"));
  EXPECT_EQ(rec("f").width, 32);
  EXPECT_EQ(rec("f").height, 20);
  // Both empty arrays: only the line break.
  const int32_t before = mivu_current_dialog().order.size();
  Mivu_spritebuttons(ids({}), numbers({}));
  EXPECT_EQ(mivu_current_dialog().order.size(), before + 1);

  // The fraction's button shows sprite 2 in its inner box.
  Mivu_init();
  Mivu_spritebuttons(ids({"f"}), numbers({2.5}));
  mouse(10, 10);
  pass();
  EXPECT_EQ(count_colour(5, 5, 28, 16, kGreen), 28 * 16);
}

}  // namespace
