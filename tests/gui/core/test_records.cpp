// Dialog stack, widget registry and deep copies.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"

namespace {

using MivuRecords = MivuTest;

// Collects ids in the widgets array's stored order, which is the sorted order.
std::vector<std::string> widget_ids(const MIVU_DLG& d) {
  std::vector<std::string> ids;
  for (int32_t i = 0; i < d.widgets.size(); ++i) ids.push_back(d.widgets[i].id_Str.bytes());
  return ids;
}

// Pairs each order entry's id with its index into widgets, in creation order.
std::vector<std::pair<std::string, int32_t>> order_of(const MIVU_DLG& d) {
  std::vector<std::pair<std::string, int32_t>> o;
  for (int32_t i = 0; i < d.order.size(); ++i)
    o.emplace_back(d.order[i].id_Str.bytes(), d.order[i].index);
  return o;
}

// ---- registry ----------------------------------------------------------------

TEST_F(MivuRecords, CreationKeepsIdsSortedAndOrderIndexesCurrent) {
  // A standalone record, not on the stack, so the registry is tested apart from the dialog calls.
  MIVU_DLG d;
  EXPECT_EQ(mivu_index_widget(d, "b", 1), 0);
  EXPECT_EQ(order_of(d), (std::vector<std::pair<std::string, int32_t>>{{"b", 0}}));
  // "a" sorts before "b", so it takes slot 0 and b's order entry must be updated from 0 to 1.
  EXPECT_EQ(mivu_index_widget(d, "a", 1), 0);
  // "c" sorts last and goes to slot 2 with no shift.
  EXPECT_EQ(mivu_index_widget(d, "c", 1), 2);
  EXPECT_EQ(widget_ids(d), (std::vector<std::string>{"a", "b", "c"}));
  // order keeps creation order b, a, c, and each index follows its id after the shifts: b 1, a 0,
  // c 2.
  EXPECT_EQ(order_of(d),
            (std::vector<std::pair<std::string, int32_t>>{{"b", 1}, {"a", 0}, {"c", 2}}));

  // A new record starts with the defaults and its id.
  const MIVU_WDG& a = d.widgets[0];
  EXPECT_EQ(a.id_Str, RtStr("a"));
  EXPECT_EQ(a.type_Str, RtStr(""));
  EXPECT_EQ(a.width, 0);
  EXPECT_EQ(a.minval, 0.0);
  EXPECT_EQ(a.maxval, 1.0);
  EXPECT_EQ(a.step, 0.01);
  EXPECT_EQ(a.align, -1);
}

TEST_F(MivuRecords, ExistingIdOrLookupWithoutCreateChangesNothing) {
  MIVU_DLG d;
  // Inserted as m, x, c and sorted as c, m, x, so "m" sits at index 1.
  for (const char* id : {"m", "x", "c"}) mivu_index_widget(d, RtStr(std::string(id)), 1);
  // Marks m's record so a replaced record would show up.
  d.widgets[1].text_Str = "kept";
  const auto ids = widget_ids(d);
  const auto order = order_of(d);

  // An existing id returns its index whether or not creation is asked for, and adds nothing.
  EXPECT_EQ(mivu_index_widget(d, "m", 1), 1);
  EXPECT_EQ(mivu_index_widget(d, "m", 0), 1);
  // Lookups without creation for ids before, between and after the stored ones all return -1.
  EXPECT_EQ(mivu_index_widget(d, "a", 0), -1);
  EXPECT_EQ(mivu_index_widget(d, "n", 0), -1);
  EXPECT_EQ(mivu_index_widget(d, "z", 0), -1);
  EXPECT_EQ(widget_ids(d), ids);
  EXPECT_EQ(order_of(d), order);
  EXPECT_EQ(d.widgets[1].text_Str, RtStr("kept"));

  MIVU_DLG empty;
  // An empty dialog gives -1 and gains no order entry.
  EXPECT_EQ(mivu_index_widget(empty, "a", 0), -1);
  EXPECT_EQ(empty.order.size(), 0);
}

TEST_F(MivuRecords, IdsCompareAsUnsignedBytesAndCaseSensitively) {
  // Inserted in a scrambled order; the array must come out sorted by bytes
  // taken as unsigned values, a proper prefix first, 0 bytes included.
  const std::vector<std::string> ids = {
      "ab",    "B",     "abc", "a", "ABC", std::string("a\0", 2),  "\xE9t\xE9", "z", "",
      "a\x7F", "a\x80", "0",   "Z", "ba",  std::string("a\0b", 3), "b"};
  MIVU_DLG d;
  // Inserted in scrambled order, so each insert must shift later ids into place.
  for (const std::string& id : ids) mivu_index_widget(d, RtStr(id), 1);

  // The expected order is built independently with unsigned byte comparison, so byte 0x80 follows
  // 0x7F, a 0xE9 lead byte follows 'z', and the empty id comes first.
  std::vector<std::string> sorted = ids;
  std::sort(sorted.begin(), sorted.end(), [](const std::string& x, const std::string& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
      return static_cast<unsigned char>(p) < static_cast<unsigned char>(q);
    });
  });
  EXPECT_EQ(widget_ids(d), sorted);

  // Every id is found where it is, and order[] points at it.
  for (int32_t i = 0; i < d.order.size(); ++i) {
    const MIVU_ORDER& o = d.order[i];
    // order[i] holds the i-th inserted id, whatever its sorted position.
    EXPECT_EQ(o.id_Str.bytes(), ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(d.widgets[o.index].id_Str, o.id_Str);
    // The lookup without creation returns the very index order[] records.
    EXPECT_EQ(mivu_index_widget(d, o.id_Str, 0), o.index);
  }
  // "Ab" differs from "ab" and "ABC" only by case or length, and is not found.
  EXPECT_EQ(mivu_index_widget(d, "Ab", 0), -1);
}

TEST_F(MivuRecords, WidgetRecordsStayInPlaceWhileOthersAreInserted) {
  MIVU_DLG d;
  // A reference to m's record is kept across the inserts below.
  MIVU_WDG& m = d.widgets[mivu_index_widget(d, "m", 1)];
  m.text_Str = "held";
  // RtStr("a") + i yields "a0", "a1", …, all sorting before "m", so m's index climbs to 200.
  for (int32_t i = 0; i < 200; ++i) mivu_index_widget(d, RtStr("a") + i, 1);
  // The index changed but the record's address did not, so widgets[] must keep records in place
  // when ids are inserted before them.
  EXPECT_EQ(&d.widgets[mivu_index_widget(d, "m", 0)], &m);
  EXPECT_EQ(m.text_Str, RtStr("held"));
}

TEST_F(MivuRecords, CopyIsDeep) {
  MIVU_DLG src;
  src.focus_Str = "w";
  src.main.text_Str = "Caption";
  mivu_index_widget(src, "w", 1);
  src.widgets[0].text_Str = "one";
  src.autom.append(MIVU_AUTO{"a", "b", "TEXT", "TEXT"});

  MIVU_DLG dst;
  // dst already has a widget; the copy replaces its content instead of merging.
  mivu_index_widget(dst, "other", 1);
  // Copies src into dst.
  mivu_copy_dlg(dst, src);
  EXPECT_EQ(widget_ids(dst), widget_ids(src));
  EXPECT_EQ(order_of(dst), order_of(src));
  EXPECT_EQ(dst.main.text_Str, RtStr("Caption"));
  EXPECT_EQ(dst.autom.size(), 1);

  // Changing dst's widget, registry and links afterwards must leave src untouched.
  dst.widgets[0].text_Str = "two";
  mivu_index_widget(dst, "x", 1);
  dst.autom[0].idto_Str = "c";
  EXPECT_EQ(src.widgets[0].text_Str, RtStr("one"));
  EXPECT_EQ(src.widgets.size(), 1);
  EXPECT_EQ(src.order.size(), 1);
  EXPECT_EQ(src.autom[0].idto_Str, RtStr("b"));
  // The copy has its own widget records.
  EXPECT_NE(&dst.widgets[0], &src.widgets[0]);
}

// ---- dialog stack ----------------------------------------------------------

TEST_F(MivuRecords, PushClampsToTheScreenWithoutLowerBound) {
  struct Case {
    int32_t x, y, w, h;
    int32_t xpos, ypos, width, height;
  };
  // Width and height are cut to what fits before 640×480 from the requested corner: x 600 gives
  // width 640-600 = 40; x 700 moves to 639 yet width becomes 640-700 = -60. Negative and minimum
  // positions are kept, so there is no lower bound.
  const Case cases[] = {
      {600, 400, 100, 100, 600, 400, 40, 80},
      {0, 0, 1000, 1000, 0, 0, 640, 480},
      {-10, 0, 100, 50, -10, 0, 100, 50},
      {700, 500, 10, 10, 639, 479, -60, -20},
      {INT32_MIN, INT32_MIN, 100, 100, INT32_MIN, INT32_MIN, 100, 100},
      {INT32_MAX, 0, 5, 5, 639, 0, 640 - INT32_MAX, 5},
  };
  // Each case pushes another dialog; mivu_stack[-1] is the one just pushed.
  for (const Case& c : cases) {
    Mivu_pushdialog(c.x, c.y, c.w, c.h);
    const MIVU_DLG& d = mivu_stack[-1];
    EXPECT_EQ(d.xpos, c.xpos) << c.x;
    EXPECT_EQ(d.ypos, c.ypos) << c.y;
    EXPECT_EQ(d.main.width, c.width) << c.x << " " << c.w;
    EXPECT_EQ(d.main.height, c.height) << c.y << " " << c.h;
  }
}

TEST_F(MivuRecords, FirstPushGivesDefaultsLaterPushesInheritTheBottomColours) {
  // The fixture starts with the minimum control dimension at 0; the first push raises it to 16.
  EXPECT_EQ(gMivuMinControlDimension, 0);
  Mivu_pushdialog(0, 0, 640, 480);
  EXPECT_EQ(gMivuMinControlDimension, 16);
  const MIVU_DLG& bottom = mivu_stack[0];
  EXPECT_EQ(bottom.col_bright, 0xFFFFFF);
  EXPECT_EQ(bottom.col_norm, 0xC0C0C0);
  EXPECT_EQ(bottom.col_hover_bright, 0xFFF0A0);
  EXPECT_EQ(bottom.col_hover_norm, 0xFF9040);
  EXPECT_EQ(bottom.main.id_Str, RtStr(""));
  EXPECT_EQ(bottom.main.align, -1);

  // These writes change the bottom dialog, the only one at this point.
  Mivu_set("", "COL_NORM", "255");
  Mivu_set("", "COL_HOVER_BRIGHT", "7");
  Mivu_pushdialog(10, 10, 100, 100);
  // The bottom dialog is the source, not the one just below the new top.
  mivu_stack[-1].col_bright = 1;
  Mivu_pushdialog(20, 20, 100, 100);
  const MIVU_DLG& top = mivu_stack[-1];
  EXPECT_EQ(top.col_norm, 255);
  // The bottom's col_bright was never changed, so the default carries over.
  EXPECT_EQ(top.col_bright, 0xFFFFFF);
  EXPECT_EQ(top.col_hover_bright, 7);
  EXPECT_EQ(top.col_hover_norm, 0xFF9040);
}

TEST_F(MivuRecords, MinControlDimensionIsOnlyRaisedFromZeroOrBelow) {
  gMivuMinControlDimension = 20;
  // 20 is kept because only values of zero or below are replaced.
  Mivu_pushdialog(0, 0, 10, 10);
  EXPECT_EQ(gMivuMinControlDimension, 20);
  gMivuMinControlDimension = -3;
  // -3 is replaced by 16.
  Mivu_pushdialog(0, 0, 10, 10);
  EXPECT_EQ(gMivuMinControlDimension, 16);
}

TEST_F(MivuRecords, InitEmptiesContentAndKeepsTheFrame) {
  Mivu_pushdialog(5, 6, 100, 90);
  Mivu_set("", "TEXT", "Title");
  Mivu_set("", "FOCUS", "w");
  Mivu_set("w", "TEXT", "x");
  Mivu_automate("w", "TEXT", "v", "TEXT");
  // kick has no property name, so it is set directly.
  mivu_stack[-1].kick = 2;
  // Init empties widgets, order and links, and keeps caption, focus, position, size and kick.
  Mivu_init();
  const MIVU_DLG& d = mivu_stack[-1];
  EXPECT_EQ(d.widgets.size(), 0);
  EXPECT_EQ(d.order.size(), 0);
  EXPECT_EQ(d.autom.size(), 0);
  EXPECT_EQ(d.main.text_Str, RtStr("Title"));
  EXPECT_EQ(d.focus_Str, RtStr("w"));
  EXPECT_EQ(d.xpos, 5);
  EXPECT_EQ(d.main.height, 90);
  EXPECT_EQ(d.kick, 2);

  // The default colours come only when COL_NORM and COL_BRIGHT are both 0.
  mivu_stack[-1].col_norm = 0;
  // With col_bright nonzero the default colours are not applied, even though col_norm is 0.
  mivu_stack[-1].col_bright = 5;
  mivu_stack[-1].col_hover_norm = 6;
  Mivu_init();
  // d still refers to the top dialog, which init cleared in place.
  EXPECT_EQ(d.col_norm, 0);
  EXPECT_EQ(d.col_bright, 5);
  EXPECT_EQ(d.col_hover_norm, 6);
}

TEST_F(MivuRecords, InitWithoutDialogCreatesOneAndBuildsTheTablesOnce) {
  // With an empty stack, init pushes one dialog with default colours and builds the 256-entry font
  // table.
  Mivu_init();
  ASSERT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(mivu_stack[0].col_norm, 0xC0C0C0);
  ASSERT_EQ(mivu_font_kerning.left.size(), 256);
  EXPECT_EQ(mivu_font_kerning.width[255], 8);
  EXPECT_EQ(mivu_font_kerning.kerning, 0);

  // Built tables are not rebuilt by later calls.
  mivu_font_kerning.width[65] = 3;
  // A push after the tables exist leaves the edited width of entry 65 as it is.
  Mivu_pushdialog(0, 0, 10, 10);
  EXPECT_EQ(mivu_font_kerning.width[65], 3);
}

TEST_F(MivuRecords, HandheldPlatformsSwitchTheInputDialogOn) {
  struct Case {
    const char* name;
    double flag;
  };
  // The platform name match is case-sensitive: "wince" leaves the flag 0 and "WINCE" sets it to 1.
  for (const Case c : {Case{"LINUX", 0}, Case{"WIN32", 0}, Case{"wince", 0}, Case{"WINCE", 1},
                       Case{"GP2X", 1}, Case{"IPHONE", 1}}) {
    // Reset before each push so every case shows only its own effect.
    MIVU_AUTO_INPUT_DLG = 0;
    rt_headless_set_platform_name(RtStr(std::string(c.name)));
    Mivu_pushdialog(0, 0, 10, 10);
    EXPECT_EQ(MIVU_AUTO_INPUT_DLG, c.flag) << c.name;
  }
  // Nothing sets it back.
  rt_headless_set_platform_name("LINUX");
  // After switching back to LINUX, init leaves the flag at 1.
  Mivu_init();
  EXPECT_EQ(MIVU_AUTO_INPUT_DLG, 1);
}

TEST_F(MivuRecords, PopRestoresTheLowerDialogUntouched) {
  // The reflow after a pop runs the input routine of every widget left; these
  // are user kinds (TYPE ""), so they need an input hook that returns.
  mivu_set_handle_user([](const RtStr&, int32_t, int32_t, int32_t, int32_t) {});
  // The lower dialog gets widgets b and a, sorted as a, b.
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_set("b", "TEXT", "B");
  Mivu_set("a", "TEXT", "A");
  Mivu_set("", "FOCUS", "a");
  // Addresses of the lower dialog and its widget "a" are kept to check they never move.
  MIVU_DLG* lower = &mivu_stack[0];
  MIVU_WDG* lower_a = &lower->widgets[0];

  // Many pushes and pops above it never move its record or its widgets.
  for (int32_t i = 0; i < 100; ++i) {
    // Each iteration pushes another dialog with its own widget.
    Mivu_pushdialog(i, i, 50, 50);
    Mivu_set("x", "TEXT", "popup");
    // Growing the stack must not relocate stack[0].
    EXPECT_EQ(&mivu_stack[0], lower);
  }
  for (int32_t i = 0; i < 100; ++i) Mivu_popdialog();

  ASSERT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(&mivu_stack[0], lower);
  EXPECT_EQ(&lower->widgets[0], lower_a);
  // Popping the upper dialogs restores the lower one with its focus, sorted ids and order intact.
  EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("a"));
  EXPECT_EQ(widget_ids(*lower), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(order_of(*lower), (std::vector<std::pair<std::string, int32_t>>{{"b", 1}, {"a", 0}}));

  // Pops the last dialog.
  Mivu_popdialog();
  EXPECT_TRUE(mivu_stack.empty());
  // A pop on an empty stack leaves it empty.
  Mivu_popdialog();
  EXPECT_TRUE(mivu_stack.empty());
}

TEST_F(MivuRecords, AutomateAppendsLinksInOrder) {
  Mivu_pushdialog(0, 0, 10, 10);
  // Links are appended in call order and stored as given.
  Mivu_automate("from", "TEXT", "to", "SELECT");
  Mivu_automate("", "WIDTH", "w", "WIDTH");
  const MIVU_DLG& d = mivu_stack[-1];
  ASSERT_EQ(d.autom.size(), 2);
  EXPECT_EQ(d.autom[0].idfrom_Str, RtStr("from"));
  EXPECT_EQ(d.autom[0].idto_Str, RtStr("to"));
  EXPECT_EQ(d.autom[0].whatfrom_Str, RtStr("TEXT"));
  EXPECT_EQ(d.autom[0].whatto_Str, RtStr("SELECT"));
  // The empty source id, meaning the dialog itself, is stored unchanged.
  EXPECT_EQ(d.autom[1].idfrom_Str, RtStr(""));
}

TEST_F(MivuRecords, NoDialogEndsThroughTheIndexCheck) {
  // With no dialog, adding a link or asking for the current dialog ends the program with
  // RT_ERR_INDEX.
  EXPECT_EQ(program_end_code([] { Mivu_automate("a", "TEXT", "b", "TEXT"); }), RT_ERR_INDEX);
  EXPECT_EQ(program_end_code([] { mivu_current_dialog(); }), RT_ERR_INDEX);
}

}  // namespace
