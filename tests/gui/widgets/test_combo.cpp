// The combo box: creation through the list rules, the request its release
// posts, its face, arrow and shown item, and the drop-down run from the show
// engine: a choice by a scripted click, closing by a release outside, the
// gaps, a colour item's picker (a double, and the real one), a list too tall
// for its room, the screen's right edge, and the combo closed and open saved
// for a person to look at.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "gui/mivu_test_support.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kNorm = 0xC0C0C0;         // default COL_NORM
constexpr int32_t kHoverNorm = 0xFF9040;    // default COL_HOVER_NORM
constexpr int32_t kHoverBright = 0xFFF0A0;  // default COL_HOVER_BRIGHT
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kBlack = 0x000000;
constexpr int32_t kDimmed = 0x808080;  // white under a modal dialog

// What the drop-down's first frame held.
struct DropState : DialogBox {
  int32_t stack = 0;
  int32_t widgets = 0;
};

DropState capture_drop() {
  DropState s;
  s.stack = mivu_stack.size();
  s.read_box();
  s.widgets = mivu_current_dialog().widgets.size();
  return s;
}

class ComboBox : public WidgetTest {
 protected:
  // Presses and releases over (x, y) in the application's loop; the pass of
  // the release opens the drop-down. `script` sees every presentation made
  // inside that pass, numbered from 1, while the drop-down is current. The
  // number of presentations the drop-down made.
  static int64_t release_over(int32_t x, int32_t y, const std::function<void(int64_t)>& script) {
    mouse(x, y, true);
    pass();
    mouse(x, y, false);
    rt_present_frame();
    const int64_t start = rt_headless_frames_presented();
    rt_headless_on_dispatch([&](int64_t frames) {
      const int64_t f = frames - start;
      script(f);
      if (f > 60) rt_headless_close_window();  // never hang: the program ends
    });
    Mvshow(0);
    rt_headless_on_dispatch({});
    return rt_headless_frames_presented() - start;
  }

  // Opens the combo at the corner and clicks the drop-down's item `id`
  // after presentation `at`.
  static std::function<void(int64_t)> click_item(const char* id, int64_t at) {
    auto at_xy = std::make_shared<std::pair<int32_t, int32_t>>();
    return [id, at, at_xy](int64_t f) {
      if (f == at) {
        centre_of(id, at_xy->first, at_xy->second);
        mouse(at_xy->first, at_xy->second, true);
      }
      if (f == at + 1) mouse(at_xy->first, at_xy->second, false);
    };
  }
};

// ---- creation ------------------------------------------------------------------------------

TEST_F(ComboBox, CreationTakesTheListSizesOfOneRow) {
  struct Case {
    const char* items;
    int32_t w, h, want_w, want_h, want_count, want_select;
  };
  // 8 x 8 font, minimum 16.
  const Case cases[] = {
      {"red|green|blue", 0, 0, 64, 16, 3, 0},  // one row: 8 + 4 = 12, raised to 16
      {"", 0, 0, 24, 16, 0, -1},               // three cells, nothing to choose
      {"|x||", 0, 20, 32, 20, 1, 0},           // empty pieces are no items
      {"a|bb", 100, 30, 100, 28, 2, 0},        // cut to whole rows, plus 4
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    const RtStr id = RtStr("c") + n++;
    Mivu_combo(id, RtStr(std::string(c.items)), c.w, c.h);
    const MIVU_WDG& w = rec(id.bytes().c_str());
    EXPECT_EQ(w.type_Str, RtStr("COMBO")) << c.items;
    EXPECT_EQ(w.width, c.want_w) << c.items;
    EXPECT_EQ(w.height, c.want_h) << c.items;
    EXPECT_EQ(w.count, c.want_count) << c.items;
    EXPECT_EQ(w.select, c.want_select) << c.items;
    EXPECT_EQ(w.text_Str, RtStr(std::string(c.items)));
  }

  // Refreshing keeps the choice; refreshing without items deselects.
  Mivu_set("c0", "SELECT", "2");
  Mivu_combo("c0", "red|green|blue", 0, 0);
  EXPECT_EQ(rec("c0").select, 2);
  Mivu_combo("c0", "", 0, 0);
  EXPECT_EQ(rec("c0").select, -1);
  EXPECT_EQ(rec("c0").count, 0);

  // An empty id becomes a label's generated one, and the dialog keeps its
  // own record untouched.
  Mivu_combo("", "a|b", 0, 0);
  EXPECT_EQ(Mivu_get_Str("iwdg%5", "TYPE"), RtStr("COMBO"));
  EXPECT_EQ(mivu_current_dialog().main.type_Str, RtStr(""));
  EXPECT_EQ(take_debug(), "");

  // COUNT is the creator's: drawing does not refresh it.
  Mivu_set("c1", "TEXT", "a|b|c|d");
  pass();
  EXPECT_EQ(rec("c1").count, 0);
}

// ---- input -----------------------------------------------------------------------------------

TEST_F(ComboBox, ReleasePostsTheDropDownEvenWhenReadOnly) {
  PopupTargets t;
  t.combo = logged_combo;  // answers -1: closed without a choice
  use_popup_targets(t);
  popup_log() = PopupLog{};
  Mivu_combo("cb", "red|green|blue", 0, 0);
  Mivu_set("cb", "SELECT", "1");
  Mivu_set("cb", "CLICKED", "1");

  for (const int32_t readonly : {0, 1}) {
    Mivu_set("cb", "READONLY", rt_str_from_int(readonly));
    const int calls = popup_log().calls;
    mouse(20, 10, true);
    pass();
    EXPECT_EQ(popup_log().calls, calls) << readonly;  // the press posts nothing
    EXPECT_EQ(prop("cb", "HOVER"), 1);
    mouse(20, 10, false);
    pass();
    EXPECT_EQ(popup_log().calls, calls + 1) << readonly;
    // Over the combo itself, down to the screen's bottom.
    EXPECT_EQ(popup_log().x, kX);
    EXPECT_EQ(popup_log().y, kY);
    EXPECT_EQ(popup_log().w, 64);
    EXPECT_EQ(popup_log().h, 480 - kY);
    EXPECT_EQ(popup_log().text, RtStr("red|green|blue"));
    // Closed without a choice; the combo never clears CLICKED itself.
    EXPECT_EQ(prop("cb", "SELECT"), 1);
    EXPECT_EQ(prop("cb", "CLICKED"), 1);
  }

  // A release off the combo posts nothing.
  const int calls = popup_log().calls;
  mouse(20, 10, true);
  pass();
  mouse(200, 10, false);
  pass();
  EXPECT_EQ(popup_log().calls, calls);
}

TEST_F(ComboBox, EmptyComboOpensNothing) {
  Mivu_combo("cb", "", 0, 0);
  EXPECT_EQ(prop("cb", "SELECT"), -1);
  const int64_t shown = release_over(10, 10, [](int64_t) {});
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(prop("cb", "SELECT"), -1);
  EXPECT_EQ(prop("cb", "CLICKED"), 0);

  // Directly: no item, no dialog.
  EXPECT_EQ(mivu_popup_combo(0, 0, 100, 100, "||"), -1);
  EXPECT_EQ(mivu_stack.size(), 1);
}

// ---- drawing ---------------------------------------------------------------------------------

TEST_F(ComboBox, ColoursFollowHoverButNotWhenReadOnly) {
  struct Case {
    bool over;
    int32_t readonly;
    int32_t c1, c2;
  };
  const Case cases[] = {
      {false, 0, kWhite, kNorm},
      {true, 0, kHoverBright, kHoverNorm},
      {true, 1, kWhite, kNorm},  // read-only: normal colours under the pointer
  };
  Mivu_combo("cb", "a|b", 64, 0);  // 64 x 16; drop button at x 48, 16 wide
  for (const Case& c : cases) {
    Mivu_set("cb", "READONLY", rt_str_from_int(c.readonly));
    mouse(c.over ? kX + 5 : 300, c.over ? kY + 8 : 300);
    pass();
    const std::string what = std::to_string(c.over) + "/" + std::to_string(c.readonly);
    // Face: a c1 band over the upper 35 %, then c2; outline in c2.
    EXPECT_EQ(frame_colour(kX + 5, kY + 2), c.c1) << what;
    EXPECT_EQ(frame_colour(kX + 5, kY + 12), c.c2) << what;
    EXPECT_EQ(frame_colour(kX, kY + 8), c.c2) << what;
    EXPECT_EQ(frame_colour(kX + 30, kY + 15), c.c2) << what;
    // The drop button always in the highlight pair.
    EXPECT_EQ(frame_colour(kX + 49, kY + 2), kHoverBright) << what;
    EXPECT_EQ(frame_colour(kX + 49, kY + 12), kHoverNorm) << what;
    // The arrow in c1, pointing down: wide at the top, narrow below.
    EXPECT_EQ(frame_colour(kX + 53, kY + 5), c.c1) << what;
    EXPECT_EQ(frame_colour(kX + 56, kY + 10), c.c1) << what;
    EXPECT_EQ(frame_colour(kX + 52, kY + 11), kHoverNorm) << what;
  }
}

TEST_F(ComboBox, ShowsTheChosenItemShiftedUnlessItIsTheFirst) {
  rt_sprite_set(1, RtImage(5, 5, rt_pixel_from_colour(kBlue)));
  Mivu_combo("cb", "SPR_C255|SPR_C65280|SPR_B1", 64, 0);
  struct Case {
    int32_t select;
    int32_t colour;
    int32_t x, y, w, h;  // where the content lies, relative to the combo
  };
  // Content box (1, 1, 64 - 16 - 2, 14), one pixel smaller on every side when
  // SELECT is not 0; a sprite one pixel smaller again.
  const Case cases[] = {
      {0, kRed, 1, 1, 46, 14},  {1, kGreen, 2, 2, 44, 12},
      {2, kBlue, 3, 3, 42, 10}, {-1, -1, 0, 0, 0, 0},  // nothing chosen: an empty box
      {3, -1, 0, 0, 0, 0},                             // beyond the last item: empty too
  };
  mouse(kX + 20, kY + 8);  // hovered: drawn opaque
  for (const Case& c : cases) {
    Mivu_set("cb", "SELECT", rt_str_from_int(c.select));
    pass();
    for (const int32_t colour : {kRed, kGreen, kBlue}) {
      const int32_t want = colour == c.colour ? c.w * c.h : 0;
      EXPECT_EQ(count_colour(kX, kY, 64, 16, colour), want) << c.select;
    }
    if (c.colour >= 0) {
      EXPECT_EQ(count_colour(kX + c.x, kY + c.y, c.w, c.h, c.colour), c.w * c.h) << c.select;
    }
  }

  // Away from the pointer the content is faded over the face: the pure red
  // swatch of "SPR_C255" at 80 %.
  Mivu_set("cb", "SELECT", "0");
  mouse(300, 300);
  pass();
  EXPECT_EQ(frame_colour(kX + 10, kY + 2), faded(kRed, kWhite));
  EXPECT_EQ(frame_colour(kX + 10, kY + 10), faded(kRed, kNorm));
  mouse(kX + 20, kY + 8);
  pass();
  EXPECT_EQ(frame_colour(kX + 10, kY + 10), kRed);
}

TEST_F(ComboBox, TextItemIsCentredInTheContentWidth) {
  block_font();
  Mivu_combo("cb", "XX|XXX", 64, 0);
  struct Case {
    int32_t select, x, w;
  };
  // x = (content width - text width) / 2 from the combo's left edge; y =
  // (16 - 8) / 2, not shifted by the pressed look.
  const Case cases[] = {{0, (46 - 16) / 2, 16}, {1, (44 - 24) / 2, 24}};
  mouse(kX + 5, kY + 8);
  for (const Case& c : cases) {
    Mivu_set("cb", "SELECT", rt_str_from_int(c.select));
    pass();
    EXPECT_EQ(count_colour(kX, kY, 64, 16, kBlack), c.w * 8) << c.select;
    EXPECT_EQ(count_colour(kX + c.x, kY + 4, c.w, 8, kBlack), c.w * 8) << c.select;
  }
  // An odd room truncates: 65 wide gives (47 - 16) / 2 = 15.
  Mivu_combo("cb", "XX|XXX", 65, 0);
  Mivu_set("cb", "SELECT", "0");
  pass();
  EXPECT_EQ(count_colour(kX + 15, kY + 4, 16, 8, kBlack), 16 * 8);
}

// ---- the drop-down ---------------------------------------------------------------------------

TEST_F(ComboBox, ChoiceByClickSetsSelectAndClicked) {
  Mivu_combo("cb", "red|green|blue", 0, 0);
  DropState s;
  RtStr texts[3];
  int32_t bw[3] = {}, bh[3] = {}, bx[3] = {}, by[3] = {};
  RtImage shot;
  const auto click = click_item("b2", 1);
  const int64_t shown = release_over(kX + 30, kY + 8, [&](int64_t f) {
    if (f == 1) {
      s = capture_drop();
      for (int i = 0; i < 3; ++i) {
        const std::string id = std::string("b").append(std::to_string(i));
        texts[i] = Mivu_get_Str(RtStr(id), "TEXT");
        bw[i] = prop(id.c_str(), "WIDTH");
        bh[i] = prop(id.c_str(), "HEIGHT");
        bx[i] = prop(id.c_str(), "XPOS");
        by[i] = prop(id.c_str(), "YPOS");
        EXPECT_EQ(Mivu_get_Str(RtStr(id), "TYPE"), RtStr("BUTTON"));
      }
      shot = rt_headless_presented();
    }
    click(f);
  });
  // Pressed after the first frame, released after the second, chosen in
  // the third pass before it presented.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(prop("cb", "SELECT"), 2);
  EXPECT_EQ(prop("cb", "CLICKED"), 1);
  EXPECT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(mivu_index_widget(mivu_current_dialog(), "b0", 0), -1);

  // Over the combo, shortened to its buttons: 3 x (16 + 2) + 4.
  EXPECT_EQ(s.stack, 2);
  EXPECT_EQ(s.x, kX);
  EXPECT_EQ(s.y, kY);
  EXPECT_EQ(s.w, 64);
  EXPECT_EQ(s.h, 58);
  EXPECT_EQ(s.moveable, 0);
  EXPECT_EQ(s.caption, RtStr(""));
  EXPECT_EQ(s.widgets, 3);
  const char* items[] = {"red", "green", "blue"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i], RtStr(std::string(items[i])));
    EXPECT_EQ(bw[i], 64 - 8);
    EXPECT_EQ(bh[i], 16);
    EXPECT_EQ(bx[i], kX + 3);  // one per row
    EXPECT_EQ(by[i], kY + 3 + 18 * i);
  }
  // The first frame: the drop-down undimmed (an outline pixel of "b1"),
  // the application's dialog dimmed to half.
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(rt_colour_of_pixel(shot.at(bx[1], by[1] + 8)), kNorm);
  EXPECT_EQ(rt_colour_of_pixel(shot.at(300, 300)), 0x808080);

  // Choosing the same item again clicks again.
  Mivu_set("cb", "CLICKED", "0");
  EXPECT_EQ(release_over(kX + 30, kY + 8, click_item("b2", 1)), 2);
  EXPECT_EQ(prop("cb", "SELECT"), 2);
  EXPECT_EQ(prop("cb", "CLICKED"), 1);
}

TEST_F(ComboBox, ReleaseOutsideAfterAPressClosesWithoutAChoice) {
  Mivu_combo("cb", "red|green|blue", 0, 0);
  Mivu_set("cb", "SELECT", "1");
  int32_t open_at_3 = 0;
  const int64_t shown = release_over(kX + 30, kY + 8, [&](int64_t f) {
    int32_t x = 0;
    int32_t y = 0;
    // No press seen yet: the pointer outside with the button up does nothing.
    if (f == 1) mouse(300, 300);
    if (f == 3) {
      open_at_3 = mivu_stack.size();
      centre_of("b0", x, y);
      mouse(x, y, true);  // pressed inside
    }
    if (f == 4) mouse(300, 300, true);
    if (f == 5) mouse(300, 300, false);  // released outside
  });
  EXPECT_EQ(open_at_3, 2);
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(prop("cb", "SELECT"), 1);
  EXPECT_EQ(prop("cb", "CLICKED"), 0);
}

TEST_F(ComboBox, ReleaseInTheGapsKeepsItOpen) {
  Mivu_combo("cb", "red|green|blue", 0, 0);
  Mivu_set("cb", "SELECT", "1");
  // Rows at y 6..21, 24..39; buttons x 6..61 in a dialog x 3..66.
  const int32_t spots[][2] = {{34, 22}, {64, 30}};
  const auto choose = click_item("b0", 5);
  const int64_t shown = release_over(kX + 30, kY + 8, [&](int64_t f) {
    if (f >= 1 && f <= 4) {
      const int32_t* p = spots[(f - 1) / 2];
      mouse(p[0], p[1], f % 2 == 1);
    }
    choose(f);
  });
  EXPECT_EQ(shown, 6);
  EXPECT_EQ(prop("cb", "SELECT"), 0);
  EXPECT_EQ(prop("cb", "CLICKED"), 1);
}

int32_t g_picked_from = -1;

TEST_F(ComboBox, ColourItemRunsThePickerBeforeTheChoiceReturns) {
  PopupTargets t;
  t.colorpicker = [](int32_t c) {
    g_picked_from = c;
    return 0x123456;
  };
  use_popup_targets(t);
  Mivu_combo("cb", "SPR_C255|SPR_C65280", 0, 0);
  const auto click = click_item("b1", 1);
  const int64_t shown = release_over(kX + 30, kY + 8, [&](int64_t f) {
    click(f);
    if (f == 1) {
      EXPECT_EQ(prop("b1", "HEIGHT"), 32);  // a swatch button
    }
  });
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(g_picked_from, 65280);
  // The picker's answer stays with the drop-down's own button.
  EXPECT_EQ(Mivu_get_Str("cb", "TEXT"), RtStr("SPR_C255|SPR_C65280"));
  EXPECT_EQ(prop("cb", "SELECT"), 1);
  EXPECT_EQ(prop("cb", "CLICKED"), 1);
  EXPECT_EQ(mivu_stack.size(), 1);
}

TEST_F(ComboBox, ColourItemKeepsItsChoiceThroughTheRealPicker) {
  // The picker leaves the pointer up on its OK button, far outside the
  // drop-down: the drop-down must not take that for a release outside it.
  Mivu_combo("cb", "SPR_C255|SPR_C65280", 0, 0);
  const auto click = click_item("b1", 1);
  int64_t picker_at = 0;
  int32_t ok_x = 0;
  int32_t ok_y = 0;
  int32_t drop_x = 0, drop_y = 0, drop_w = 0, drop_h = 0;
  release_over(kX + 30, kY + 8, [&](int64_t f) {
    click(f);
    if (f == 1) {
      drop_x = prop("", "XPOS");
      drop_y = prop("", "YPOS");
      drop_w = prop("", "WIDTH");
      drop_h = prop("", "HEIGHT");
    }
    if (picker_at == 0 && Mivu_get_Str("", "TEXT") == RtStr("Color Picker")) {
      picker_at = f;
      ok_x = prop("bt_ok", "XPOS") + prop("bt_ok", "WIDTH") / 2;
      ok_y = prop("bt_ok", "YPOS") + prop("bt_ok", "HEIGHT") / 2;
      mouse(ok_x, ok_y, true);
    }
    if (picker_at != 0 && f == picker_at + 1) mouse(ok_x, ok_y, false);
  });
  EXPECT_EQ(picker_at, 3);  // the pass of the release on b1
  EXPECT_EQ(rt_boxes_overlap(drop_x, drop_y, drop_w, drop_h, ok_x, ok_y, 1, 1), 0);
  EXPECT_EQ(prop("cb", "SELECT"), 1);
  EXPECT_EQ(prop("cb", "CLICKED"), 1);
  EXPECT_EQ(Mivu_get_Str("cb", "TEXT"), RtStr("SPR_C255|SPR_C65280"));
  EXPECT_EQ(mivu_stack.size(), 1);
}

TEST_F(ComboBox, TooManyItemsWidenTheDropDownAndScroll) {
  mivu_stack.clear();
  Mivu_pushdialog(0, 380, 640, 100);
  RtStr items;
  for (int i = 0; i < 10; ++i) items += RtStr("item") + i + "|";
  Mivu_combo("cb", items, 0, 0);  // (5 + 3) x 8 = 64 wide, at (3, 383)
  int32_t w = 0, h = 0, smax1 = -1, smax2 = -1;
  const auto choose = click_item("b9", 3);
  const int64_t shown = release_over(kX + 30, 383 + 8, [&](int64_t f) {
    MIVU_DLG& d = mivu_current_dialog();
    if (f == 1) {
      w = prop("", "WIDTH");
      h = prop("", "HEIGHT");
      smax1 = d.main.smax;
    }
    if (f == 2) {
      smax2 = d.main.smax;
      d.main.scroll = d.main.smax;  // where dragging the bar down ends
    }
    choose(f);
  });
  // 10 x 18 = 180 > 97: a scroll bar's room added, the height kept.
  EXPECT_EQ(w, 64 + 20);
  EXPECT_EQ(h, 480 - 383);
  // The bar comes with the second frame, from the first frame's content.
  EXPECT_EQ(smax1, 0);
  EXPECT_GT(smax2, 0);
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(prop("cb", "SELECT"), 9);
  EXPECT_EQ(prop("cb", "CLICKED"), 1);
}

TEST_F(ComboBox, AtTheRightEdgeTheDropDownOpensAt624) {
  mivu_stack.clear();
  Mivu_pushdialog(627, 100, 13, 100);
  Mivu_combo("cb", "red|green|blue", 0, 0);
  pass();
  ASSERT_EQ(prop("cb", "XPOS"), 630);
  const int32_t y = prop("cb", "YPOS");
  DropState s;
  int32_t b1y = 0;
  const int64_t shown = release_over(632, y + 8, [&](int64_t f) {
    if (f == 1) {
      s = capture_drop();
      b1y = prop("b1", "YPOS") + 8;
      mouse(630, b1y, true);
    }
    if (f == 2) mouse(630, b1y, false);
  });
  // MIN(640 - 16, 630); the dialog clipped at the screen's edge.
  EXPECT_EQ(s.x, 624);
  EXPECT_EQ(s.y, y);
  EXPECT_EQ(s.w, 16);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(prop("cb", "SELECT"), 1);
  EXPECT_EQ(prop("cb", "CLICKED"), 1);
}

// ---- for the eye -----------------------------------------------------------------------------

TEST_F(ComboBox, OpenDropDownIsSavedAsPng) {
  Mivu_set("", "TEXT", "Hexquill");
  Mivu_widget("lbl", "Colour:", 0, 0);
  Mivu_combo("cb", "Red|Green|Blue|SPR_C255|SPR_C65280", 120, 0);
  Mivu_set("cb", "SELECT", "1");
  Mivu_spacer(10000, 0);
  Mivu_widget("below", "Covered by the open list", 0, 0);
  Mivu_spacer(10000, 0);
  Mivu_combo("swatch", "SPR_C255|SPR_C65280", 120, 0);
  Mivu_combo("first", "First|Second", 120, 0);
  pass();
  pass();
  RtImage closed = rt_frame();
  struct Box {
    int32_t x = 0, y = 0, w = 0, h = 0;
  };
  const auto box_of = [](const char* id) {
    return Box{prop(id, "XPOS"), prop(id, "YPOS"), prop(id, "WIDTH"), prop(id, "HEIGHT")};
  };
  const Box cb = box_of("cb");
  const Box below = box_of("below");
  const Box swatch = box_of("swatch");
  // Dark pixels of a box of an image: text ink, also faded.
  const auto ink = [](const RtImage& img, const Box& b) {
    int32_t n = 0;
    for (int32_t y = b.y; y < b.y + b.h; ++y)
      for (int32_t x = b.x; x < b.x + b.w; ++x) {
        const int32_t c = rt_colour_of_pixel(img.at(x, y));
        n += (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60 ? 1 : 0;
      }
    return n;
  };
  const auto colour_count = [](const RtImage& img, const Box& b, int32_t colour) {
    int32_t n = 0;
    for (int32_t y = b.y; y < b.y + b.h; ++y)
      for (int32_t x = b.x; x < b.x + b.w; ++x)
        n += rt_colour_of_pixel(img.at(x, y)) == colour ? 1 : 0;
    return n;
  };
  // Closed: the chosen "Green" as text in the box left of the drop button,
  // the swatch combo's first item as a red swatch, faded (no pointer there).
  EXPECT_GT(ink(closed, Box{cb.x + 1, cb.y + 1, cb.w - 18, cb.h - 2}), 0);
  EXPECT_GT(colour_count(closed, swatch, faded(kRed, kNorm)), 0);

  int32_t x = 0;
  int32_t y = 0;
  centre_of("cb", x, y);
  RtImage shot;
  Box drop;
  Box items[5];
  const int64_t shown = release_over(x, y, [&](int64_t f) {
    int32_t bx = 0;
    int32_t by = 0;
    if (f == 1) {
      centre_of("b2", bx, by);
      mouse(bx, by);  // resting on "Blue": drawn hot
    }
    if (f == 2) {
      shot = rt_headless_presented();
      drop = box_of("");
      for (int32_t i = 0; i < 5; ++i) {
        const std::string id = std::string("b").append(std::to_string(i));
        items[i] = box_of(id.c_str());
      }
      mouse(5, 470, true);
    }
    if (f == 3) mouse(5, 470, false);
  });
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(prop("cb", "SELECT"), 1);
  ASSERT_FALSE(shot.empty());

  // Open: over the combo, as tall as its buttons, 3 x (16 + 2) + 2 x (32 +
  // 2) + 4; one button per row.
  EXPECT_EQ(drop.x, cb.x);
  EXPECT_EQ(drop.y, cb.y);
  EXPECT_EQ(drop.w, cb.w);
  EXPECT_EQ(drop.h, 126);
  for (int32_t i = 1; i < 5; ++i) EXPECT_EQ(items[i].y, items[i - 1].y + items[i - 1].h + 2) << i;
  // The lower band of each text button's face: "Blue" hot, the others not.
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t c = rt_colour_of_pixel(shot.at(items[i].x + 3, items[i].y + items[i].h - 3));
    EXPECT_EQ(c, i == 2 ? kHoverNorm : kNorm) << i;
  }
  // The colour items as swatches, faded.
  EXPECT_EQ(rt_colour_of_pixel(shot.at(items[3].x + items[3].w / 2, items[3].y + 20)),
            faded(kRed, kNorm));
  EXPECT_EQ(rt_colour_of_pixel(shot.at(items[4].x + items[4].w / 2, items[4].y + 20)),
            faded(kGreen, kNorm));
  // The label below is covered where the list lies over it and shows dimmed
  // right of it; the rest of the window is dimmed.
  const int32_t over_x = std::max(below.x, drop.x);
  const Box over{over_x, below.y, std::min(below.x + below.w, drop.x + drop.w) - over_x, below.h};
  ASSERT_GT(over.w, 0);
  ASSERT_LT(below.y + below.h, drop.y + drop.h);
  EXPECT_EQ(colour_count(shot, over, kDimmed), 0);
  const Box right_of{drop.x + drop.w, below.y, below.x + below.w - drop.x - drop.w, below.h};
  ASSERT_GT(right_of.w, 0);
  EXPECT_GT(ink(shot, right_of), 0);
  EXPECT_GT(colour_count(shot, right_of, kDimmed), 0);
  EXPECT_EQ(rt_colour_of_pixel(shot.at(600, 400)), kDimmed);

  save_for_a_person(closed, "mivu_combo.png");
  save_for_a_person(shot, "mivu_combo_dropdown.png");
}

}  // namespace
