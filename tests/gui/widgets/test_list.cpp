// The list widget: creation sizes and start selection, COUNT refreshed by
// drawing, selection by release, the row area beside the scroll bar,
// scrolling with the bar, read-only lists and the drawn rows; and the item
// helpers: reading, inserting and deleting items by index with COUNT and
// SELECT kept in step.
#include <utility>
#include <vector>

#include "gui/mivu_test_support.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kInk = 0x000000;

// The list is the first widget, at (kX, kY).
class ListWidget : public WidgetTest {
 protected:
  // Black pixels of row r (8 pixels tall) of the list, text columns only.
  static int32_t ink_in_row(int32_t r, int32_t w = 80) {
    return count_colour(kX + 1, kY + r * 8, w, 8, kInk);
  }
};

TEST_F(ListWidget, CreationSizesCountAndStartSelection) {
  struct Case {
    const char* items;
    int32_t w, h, want_w, want_h, want_count, want_select;
  };
  const Case cases[] = {
      {"a|b", 100, 0, 100, 36, 2, 0},             // four rows + 4
      {"a|b", 100, 30, 100, 28, 2, 0},            // cut to three rows + 4
      {"x|0123456789|yy", 0, 40, 104, 44, 3, 0},  // (10 + 3) x 8
      {"", 0, 0, 24, 36, 0, -1},                  // 3 cells, nothing to select
      {"||", 50, 0, 50, 36, 0, -1},               // empty pieces are no items
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    const RtStr id = RtStr("l") + n++;
    Mivu_list(id, RtStr(std::string(c.items)), c.w, c.h);
    const MIVU_WDG& w = rec(id.bytes().c_str());
    EXPECT_EQ(w.type_Str, RtStr("LIST")) << c.items;
    EXPECT_EQ(w.width, c.want_w) << c.items;
    EXPECT_EQ(w.height, c.want_h) << c.items;
    EXPECT_EQ(w.count, c.want_count) << c.items;
    EXPECT_EQ(w.smax, c.want_count) << c.items;
    EXPECT_EQ(w.select, c.want_select) << c.items;
  }

  // Re-created without items, an existing list is deselected; with items it
  // keeps its selection.
  Mivu_set("l0", "SELECT", "1");
  Mivu_list("l0", "a|b|c", 100, 0);
  EXPECT_EQ(prop("l0", "SELECT"), 1);
  Mivu_list("l0", "", 100, 0);
  EXPECT_EQ(prop("l0", "SELECT"), -1);
  EXPECT_EQ(prop("l0", "COUNT"), 0);
}

TEST_F(ListWidget, EmptyIdGetsAGeneratedOneInsteadOfWritingTheDialog) {
  Mivu_widget("a", "x", 20, 20);
  Mivu_list("", "p|q", 100, 0);
  EXPECT_EQ(rec("iwdg%2").type_Str, RtStr("LIST"));
  EXPECT_EQ(rec("iwdg%2").count, 2);
  EXPECT_EQ(take_debug(), "");  // no unknown dialog property reported
}

TEST_F(ListWidget, CountFollowsTextOnlyWhenDrawn) {
  Mivu_list("lst", "x", 100, 0);
  Mivu_set("lst", "TEXT", "|a||b|");
  EXPECT_EQ(prop("lst", "COUNT"), 1);
  pass();
  EXPECT_EQ(prop("lst", "COUNT"), 2);
  EXPECT_GT(ink_in_row(0), 0);
  EXPECT_GT(ink_in_row(1), 0);
  EXPECT_EQ(ink_in_row(2), 0);

  // An item appended by the application: the input pass of the next frame
  // still counts 3, so a release on the new row deselects ... (Only the top
  // dialog is shown: Mvshow(0) would draw it once dimmed before its input.)
  Mivu_set("lst", "SELECT", "0");
  Mivu_set("lst", "TEXT", "a|b|c");
  mouse(kX + 20, kY + 20, true);
  pass(1);
  EXPECT_EQ(prop("lst", "COUNT"), 3);  // the press pass has drawn it
  Mivu_set("lst", "TEXT", "a|b|c|d");
  mouse(kX + 20, kY + 28, false);
  pass(1);
  EXPECT_EQ(prop("lst", "SELECT"), -1);
  EXPECT_EQ(prop("lst", "CLICKED"), 1);
  // ... and from the frame after it the row is selectable.
  click(20, 28);
  EXPECT_EQ(prop("lst", "SELECT"), 3);
  EXPECT_EQ(prop("lst", "CLICKED"), 1);
}

TEST_F(ListWidget, ReleaseSelectsTheRowItFallsOn) {
  Mivu_list("lst", "red|green|blue", 100, 0);
  pass();

  // The press does nothing; the release position counts, wherever the press
  // was.
  mouse(kX + 20, kY + 2, true);
  pass();
  EXPECT_EQ(prop("lst", "SELECT"), 0);
  EXPECT_EQ(prop("lst", "CLICKED"), 0);
  mouse(kX + 20, kY + 17, false);
  pass();
  EXPECT_EQ(prop("lst", "SELECT"), 2);
  EXPECT_EQ(prop("lst", "CLICKED"), 1);
  pass();
  EXPECT_EQ(prop("lst", "CLICKED"), 0);

  // A release on the selected row changes nothing.
  click(30, 20);
  EXPECT_EQ(prop("lst", "SELECT"), 2);
  EXPECT_EQ(prop("lst", "CLICKED"), 0);

  // Below the last item: deselected, and clicked even when nothing was
  // selected. The pass of that release hovers no row either, while the
  // pointer there without a release names row 3.
  click(30, 30);
  EXPECT_EQ(prop("lst", "SELECT"), -1);
  EXPECT_EQ(prop("lst", "CLICKED"), 1);
  EXPECT_EQ(prop("lst", "HOVER"), -1);
  click(30, 30);
  EXPECT_EQ(prop("lst", "SELECT"), -1);
  EXPECT_EQ(prop("lst", "CLICKED"), 1);
  EXPECT_EQ(prop("lst", "HOVER"), -1);
  pass();
  EXPECT_EQ(prop("lst", "HOVER"), 3);
  // A SELECT already naming that row: the release changes nothing, and the
  // row keeps its number.
  Mivu_set("lst", "SELECT", "3");
  click(30, 30);
  EXPECT_EQ(prop("lst", "SELECT"), 3);
  EXPECT_EQ(prop("lst", "CLICKED"), 0);
  EXPECT_EQ(prop("lst", "HOVER"), 3);

  // A release outside the list reaches it without an edge.
  Mivu_set("lst", "SELECT", "0");
  click(120, 10);
  EXPECT_EQ(prop("lst", "SELECT"), 0);
  EXPECT_EQ(prop("lst", "CLICKED"), 0);
}

TEST_F(ListWidget, HoverNamesTheRowInsideTheRowArea) {
  Mivu_list("few", "a|b|c", 100, 0);
  Mivu_spacer(10000, 0);
  Mivu_list("many", "0|1|2|3|4|5|6|7|8|9", 100, 0);  // next row but one: the spacer's row is 0 high
  pass();
  struct Case {
    const char* id;
    int32_t mx, my, hover;
  };
  const Case cases[] = {
      {"few", 0, 10, -1},                        // the left edge is not over a row
      {"few", 20, 0, -1},                        // nor the top edge
      {"few", 1, 1, 0},     {"few", 99, 10, 1},  // no bar: up to the right edge
      {"few", 20, 33, 4},                        // a row past the last item
      {"many", 87, 10, 1},                       // with a bar the last 1.5 cells are not rows
      {"many", 88, 10, -1},
  };
  for (const Case& c : cases) {
    const int32_t top = rec(c.id).ypos;
    mouse(kX + c.mx, top + c.my);
    pass();
    EXPECT_EQ(prop(c.id, "HOVER"), c.hover) << c.id << " " << c.mx << "," << c.my;
  }
  // A pointer off the list altogether: -1 as well.
  mouse(300, 300);
  pass();
  EXPECT_EQ(prop("few", "HOVER"), -1);
}

TEST_F(ListWidget, TheBarScrollsByRowsAndRowsFollowTheScroll) {
  Mivu_list("lst", "i0|i1|i2|i3|i4|i5|i6|i7|i8|i9", 100, 0);
  pass();
  MIVU_WDG& w = rec("lst");
  EXPECT_EQ(w.smax, 6);  // 10 items, 4 whole rows
  // Drag the bar's column (80..99) to the bottom.
  mouse(kX + 90, kY + 2, true);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("SBlst"));
  mouse(kX + 90, kY + 35, true);
  pass();
  EXPECT_EQ(w.scroll, 6);
  mouse(kX + 90, kY + 35, false);
  pass();
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr(""));
  EXPECT_EQ(w.scroll, 6);
  EXPECT_EQ(prop("lst", "SELECT"), 0);  // the release on the bar's strip picks no row

  // Row 0 now shows item 6, row 3 item 9; a click on row 1 picks item 7.
  click(20, 10);
  EXPECT_EQ(prop("lst", "SELECT"), 7);
  EXPECT_EQ(Mivu_getitemtext_Str("lst", -1), RtStr("i7"));
  // Rows below the box are not drawn outside it.
  EXPECT_EQ(count_colour(kX, kY + 36, 100, 40, kInk), 0);
  // The scroll bar's track is drawn along the right edge.
  EXPECT_EQ(frame_colour(kX + 79, kY + 10), dlg().col_norm);

  // Three items in the same box: no range, no bar, SCROLL back at 0.
  Mivu_set("lst", "TEXT", "a|b|c");
  pass();
  pass();
  EXPECT_EQ(w.smax, 0);
  EXPECT_EQ(w.scroll, 0);
  EXPECT_EQ(frame_colour(kX + 79, kY + 10), kWhite);
}

TEST_F(ListWidget, ReleaseThatEndsADragOfTheBarPicksNoRow) {
  // Pointer paths relative to the list (the bar's column is 80..99); each
  // step is one frame, the button held on all but the last.
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> path;
    int32_t select;  // SELECT after the release
  };
  const Case cases[] = {
      {"pressed on the bar, released on a row", {{90, 2}, {40, 20}, {40, 20}}, 0},
      {"pressed on the bar, released below the items", {{90, 30}, {40, 35}}, 0},
      {"pressed on a row, slid over the bar and back", {{40, 2}, {90, 2}, {40, 20}}, 0},
      {"pressed and released on the rows", {{40, 2}, {40, 20}}, 8},
  };
  for (const Case& c : cases) {
    restart();
    Mivu_pushdialog(0, 0, 640, 480);
    Mivu_list("lst", "i0|i1|i2|i3|i4|i5|i6|i7|i8|i9", 100, 0);
    pass();
    Mivu_set("lst", "SCROLL", "6");
    Mivu_set("lst", "SELECT", "0");
    for (std::size_t i = 0; i < c.path.size(); ++i) {
      mouse(kX + c.path[i].first, kY + c.path[i].second, i + 1 < c.path.size());
      pass();
    }
    EXPECT_EQ(prop("lst", "SELECT"), c.select) << c.what;
    EXPECT_EQ(prop("lst", "CLICKED"), c.select == 0 ? 0 : 1) << c.what;
    EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("")) << c.what;
    // The next click on a row is one again.
    click(40, 10);
    EXPECT_EQ(prop("lst", "CLICKED"), 1) << c.what;
  }

  // A bar that goes away under the drag (the items cut to three) holds no
  // drag: the release on a row picks it.
  restart();
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_list("lst", "i0|i1|i2|i3|i4|i5|i6|i7|i8|i9", 100, 0);
  pass();
  at(90, 2, true);
  Mivu_set("lst", "TEXT", "a|b|c");
  at(90, 2, true);
  at(40, 20, false);
  EXPECT_EQ(prop("lst", "SELECT"), 2);
  EXPECT_EQ(prop("lst", "CLICKED"), 1);
}

TEST_F(ListWidget, ScrollBelowZeroLeavesTheTopRowsEmpty) {
  Mivu_list("lst", "i0|i1|i2|i3|i4|i5|i6|i7|i8|i9", 100, 0);
  pass();
  Mivu_set("lst", "SCROLL", "-2");  // the bar pulls down only, never up
  pass();
  EXPECT_EQ(prop("lst", "SCROLL"), -2);
  EXPECT_EQ(ink_in_row(0), 0);
  EXPECT_EQ(ink_in_row(1), 0);
  EXPECT_GT(ink_in_row(2), 0);
}

TEST_F(ListWidget, ReadOnlyListIgnoresTheMouseAndKeepsClicked) {
  Mivu_list("lst", "a|b|c", 100, 0);
  Mivu_set("lst", "READONLY", "1");
  Mivu_set("lst", "CLICKED", "1");
  click(20, 12);
  EXPECT_EQ(prop("lst", "SELECT"), 0);
  EXPECT_EQ(prop("lst", "CLICKED"), 1);
  // HOVER keeps the dispatcher's 1 and draws no outline.
  mouse(kX + 20, kY + 12);
  pass();
  EXPECT_EQ(prop("lst", "HOVER"), 1);
  EXPECT_EQ(count_colour(kX, kY + 8, 100, 8, dlg().col_hover_bright), 0);
}

TEST_F(ListWidget, RowsAreShadedOutlinedAndBold) {
  const int32_t hb = dlg().col_hover_bright;
  const int32_t hn = dlg().col_hover_norm;
  Mivu_list("lst", "aa|bb|cc", 100, 0);
  // Pointer on row 1; item 0 selected.
  mouse(kX + 60, kY + 12);
  pass();
  // Selected, not hovered: 2 rows of the hover-norm band, then hover-bright
  // (a face 99 x 7, flat bands of 2 and 5 rows); the list's outline covers
  // the top row.
  EXPECT_EQ(frame_colour(kX + 60, kY + 0), dlg().col_norm);
  EXPECT_EQ(frame_colour(kX + 60, kY + 1), hn);
  EXPECT_EQ(frame_colour(kX + 60, kY + 2), hb);
  EXPECT_EQ(frame_colour(kX + 60, kY + 6), hb);
  EXPECT_EQ(frame_colour(kX + 60, kY + 7), kWhite);
  // Hovered, not selected: an outline in hover-bright, no face.
  EXPECT_EQ(frame_colour(kX + 60, kY + 8), hb);
  EXPECT_EQ(frame_colour(kX + 1, kY + 10), hb);
  EXPECT_EQ(frame_colour(kX + 60, kY + 11), kWhite);
  // Neither: the dialog's background.
  EXPECT_EQ(count_colour(kX + 30, kY + 16, 60, 8, kWhite), 60 * 8);
  // The outline in COL_NORM.
  EXPECT_EQ(frame_colour(kX, kY + 20), dlg().col_norm);
  EXPECT_EQ(frame_colour(kX + 50, kY + 35), dlg().col_norm);

  // Bold: the half-opaque copy leaves blended pixels that are neither ink
  // nor face; plain rows have only ink and background.
  const auto blended = [](int32_t row) {
    int32_t n = 0;
    for (int32_t y = kY + row * 8; y < kY + row * 8 + 8; ++y)
      for (int32_t x = kX + 4; x < kX + 24; ++x) {
        const int32_t c = frame_colour(x, y);
        if (c != kInk && c != kWhite && c != 0xFF9040 && c != 0xFFF0A0) ++n;
      }
    return n;
  };
  EXPECT_GT(blended(0), 0);
  EXPECT_EQ(blended(2), 0);

  // Selected and hovered: shaded the other way round.
  click(60, 12);
  EXPECT_EQ(prop("lst", "SELECT"), 1);
  EXPECT_EQ(frame_colour(kX + 60, kY + 8), hb);
  EXPECT_EQ(frame_colour(kX + 60, kY + 10), hn);
  EXPECT_EQ(count_colour(kX + 60, kY + 1, 1, 7, kWhite), 7);  // row 0 plain again
}

// ---- item helpers ---------------------------------------------------------------

class ItemHelpers : public WidgetTest {
 protected:
  static void list(const char* items, int32_t select) {
    Mivu_list("lst", RtStr(std::string(items)), 100, 0);
    Mivu_set("lst", "SELECT", rt_str_from_int(select));
  }
  static RtStr text() { return Mivu_get_Str("lst", "TEXT"); }
};

TEST_F(ItemHelpers, ReadsItemsByIndexOrSelection) {
  struct Case {
    const char* items;
    int32_t select, index;
    const char* want;
  };
  const Case cases[] = {
      {"red||blue", 0, 1, "blue"},  // the empty piece is no item
      {"red||blue", 0, 2, ""},
      {"red||blue", 0, 0, "red"},
      {"a|b|c", 1, -1, "b"},  // a negative index reads SELECT
      {"a|b|c", -1, -1, ""},
      {"a|b|c", 7, -5, ""},
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    list(c.items, c.select);
    EXPECT_EQ(Mivu_getitemtext_Str("lst", c.index), RtStr(std::string(c.want)))
        << c.items << " " << c.select << " " << c.index;
  }
  EXPECT_EQ(take_debug(), "");

  // No such widget: reported by the reader, nothing created.
  EXPECT_EQ(Mivu_getitemtext_Str("nope", 0), RtStr(""));
  EXPECT_EQ(take_debug(), "TXMivu_get$: Widget not found nope\n");
  EXPECT_EQ(mivu_index_widget(mivu_current_dialog(), "nope", 0), -1);
}

TEST_F(ItemHelpers, InsertKeepsTheChosenItemChosen) {
  struct Case {
    const char* items;
    int32_t select;
    const char* item;
    int32_t before;
    const char* want_text;
    int32_t want_count, want_select;
  };
  const Case cases[] = {
      {"red|blue", 1, "", 1, "red|<null>|blue", 3, 2},
      {"red|blue", 0, "", 1, "red|<null>|blue", 3, 0},
      {"red|blue", 1, "x", 0, "x|red|blue", 3, 2},
      {"red|blue", -1, "x", 0, "x|red|blue", 3, -1},
      {"a|b|c", 1, "z", 7, "a|b|c|z", 4, 1},  // past the end: appended
      {"a|b|c", 2, "z", 3, "a|b|c|z", 4, 2},
      {"a|b|c", 2, "z", -1, "a|b|c|z", 4, 2},
      {"", -1, "only", 0, "only", 1, -1},
      {"|a||b|", 1, "m", 1, "a|m|b", 3, 2},  // empty pieces are dropped
  };
  for (const Case& c : cases) {
    list(c.items, c.select);
    Mivu_insertitem("lst", RtStr(std::string(c.item)), c.before);
    EXPECT_EQ(text(), RtStr(std::string(c.want_text))) << c.items << " " << c.before;
    EXPECT_EQ(prop("lst", "COUNT"), c.want_count) << c.items << " " << c.before;
    EXPECT_EQ(prop("lst", "SELECT"), c.want_select) << c.items << " " << c.before;
  }
}

TEST_F(ItemHelpers, DeleteMovesTheSelectionWithTheItems) {
  struct Case {
    const char* items;
    int32_t select, index;
    const char* want_text;
    int32_t want_count, want_select;
  };
  const Case cases[] = {
      {"red|green|blue", 0, 0, "green|blue", 2, -1},
      {"red|green|blue", 2, 1, "red|blue", 2, 1},
      {"red|green|blue", 1, 2, "red|green", 2, 1},
      {"red|green|blue", 1, 9, "red|green", 2, 1},  // past the end: the last goes
      {"red|green|blue", 2, 9, "red|green", 2, 2},  // ... and SELECT stays, though it named it
      {"red|green|blue", 2, -1, "", 0, -1},         // negative: every item
      {"", 2, 0, "", 0, 1},
      {"", -1, 0, "", 0, -1},
  };
  for (const Case& c : cases) {
    list(c.items, c.select);
    Mivu_deleteitem("lst", c.index);
    EXPECT_EQ(text(), RtStr(std::string(c.want_text))) << c.items << " " << c.index;
    EXPECT_EQ(prop("lst", "COUNT"), c.want_count) << c.items << " " << c.index;
    EXPECT_EQ(prop("lst", "SELECT"), c.want_select) << c.items << " " << c.index;
  }
}

TEST_F(ItemHelpers, EditsReflowTheDialogAndReachTheDrawnList) {
  Mivu_list("lst", "a|b|c", 100, 0);
  Mivu_widget("lbl", "one two", 30, 0);
  Mivu_tab("tabs", "T,lbl|U");
  pass();
  pass();
  EXPECT_EQ(rec("lst").smax, 0);
  EXPECT_EQ(rec("lbl").height, 16);
  // The reflow after an edit runs every input routine once: the list's
  // range follows its new COUNT at once, a label re-measures its text.
  Mivu_set("lbl", "TEXT", "one two three");
  for (const char* item : {"d", "e", "f"}) Mivu_insertitem("lst", RtStr(std::string(item)), -1);
  EXPECT_EQ(rec("lst").smax, 2);
  EXPECT_EQ(rec("lbl").height, 24);
  Mivu_deleteitem("lst", 0);
  EXPECT_EQ(rec("lst").smax, 1);

  // Inserting into a tab bar's TEXT adds a tab; the reflow gives a new bar
  // its first selection.
  Mivu_tab("tabs", "T,lbl|U");
  Mivu_insertitem("tabs", "V,lbl", -1);
  EXPECT_EQ(prop("tabs", "COUNT"), 3);
  EXPECT_EQ(prop("tabs", "SELECT"), 0);
  EXPECT_EQ(prop("lbl", "HIDE"), 0);

  // Items written to a missing widget create it.
  Mivu_insertitem("fresh", "x", 0);
  EXPECT_EQ(rec("fresh").text_Str, RtStr("x"));
  EXPECT_EQ(rec("fresh").count, 1);
}

}  // namespace
