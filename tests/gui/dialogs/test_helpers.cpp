// Tab switching and the list-item helpers: reading, inserting and deleting
// items by index with COUNT and SELECT kept in step, and the widgets a tab
// selection hides and shows.
#include "gui/core/test_show_support.h"

namespace {

class ItemHelpers : public ShowTest {
 protected:
  void SetUp() override {
    ShowTest::SetUp();
    Mivu_pushdialog(0, 0, 640, 480);
  }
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
      {"a|b|c", 1, -1, "b"},        // a negative index reads SELECT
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
      {"a|b|c", 1, "z", 7, "a|b|c|z", 4, 1},   // past the end: appended
      {"a|b|c", 2, "z", 3, "a|b|c|z", 4, 2},
      {"a|b|c", 2, "z", -1, "a|b|c|z", 4, 2},
      {"", -1, "only", 0, "only", 1, -1},
      {"|a||b|", 1, "m", 1, "a|m|b", 3, 2},    // empty pieces are dropped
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

// ---- tab switching -------------------------------------------------------------

using TabSwitching = ItemHelpers;

TEST_F(TabSwitching, SelectedTabShowsItsWidgetsAndHidesTheOthers) {
  for (const char* id : {"w1", "w2", "w3"}) Mivu_widget(RtStr(std::string(id)), "x", 20, 20);
  Mivu_set("bar", "TEXT", "One,w1,w2|Two,w3");
  Mivu_set("bar", "SELECT", "0");
  Mivu_selecttab("bar", 1);
  EXPECT_EQ(prop("bar", "SELECT"), 1);
  EXPECT_EQ(prop("w1", "HIDE"), 1);
  EXPECT_EQ(prop("w2", "HIDE"), 1);
  EXPECT_EQ(prop("w3", "HIDE"), 0);
  Mivu_selecttab("bar", 5);  // no such tab: all hidden
  EXPECT_EQ(prop("bar", "SELECT"), 5);
  EXPECT_EQ(prop("w1", "HIDE"), 1);
  EXPECT_EQ(prop("w3", "HIDE"), 1);

  // A widget owned by two tabs shows when either is selected.
  Mivu_set("bar", "TEXT", "One,w1,w2|Two,w2,w3");
  Mivu_selecttab("bar", 1);
  EXPECT_EQ(prop("w1", "HIDE"), 1);
  EXPECT_EQ(prop("w2", "HIDE"), 0);
  Mivu_selecttab("bar", 0);
  EXPECT_EQ(prop("w2", "HIDE"), 0);
  EXPECT_EQ(prop("w3", "HIDE"), 1);

  // Captions only: nothing but SELECT changes.
  Mivu_set("bar", "TEXT", "a|b|c");
  Mivu_selecttab("bar", 2);
  EXPECT_EQ(prop("bar", "SELECT"), 2);
  EXPECT_EQ(prop("w2", "HIDE"), 0);
  EXPECT_EQ(prop("w3", "HIDE"), 1);
  EXPECT_EQ(take_debug(), "");
}

TEST_F(TabSwitching, OwnedFrameTakesItsMembersAlong) {
  Mivu_frame("grp", "Group", 0);
  Mivu_widget("inner", "x", 20, 20);
  Mivu_unframe();
  Mivu_widget("other", "y", 20, 20);
  Mivu_set("bar", "TEXT", "A,grp|B,other");
  Mivu_set("inner", "CLICKED", "1");
  Mivu_selecttab("bar", 1);
  EXPECT_EQ(prop("grp", "HIDE"), 1);
  EXPECT_EQ(prop("inner", "HIDE"), 1);
  EXPECT_EQ(prop("inner", "CLICKED"), 0);
  Mivu_selecttab("bar", 0);
  EXPECT_EQ(prop("inner", "HIDE"), 0);
  EXPECT_EQ(prop("other", "HIDE"), 1);
}

TEST_F(TabSwitching, MissingWidgetIsReportedOnTheFirstSelectionAndNeverCreated) {
  Mivu_widget("w1", "x", 20, 20);
  Mivu_widget("w3", "x", 20, 20);
  Mivu_set("bar", "TEXT", "One,w1,ghost|Two,w3");
  Mivu_set("bar", "SELECT", "-1");
  Mivu_selecttab("bar", 0);
  // Reported in both passes; the other ids are still hidden and shown.
  EXPECT_EQ(take_debug(),
            "TXInvalid widget in Tab: ghost - could crash!\n"
            "TXInvalid widget in Tab: ghost - could crash!\n");
  EXPECT_EQ(mivu_index_widget(mivu_current_dialog(), "ghost", 0), -1);
  EXPECT_EQ(prop("w1", "HIDE"), 0);
  EXPECT_EQ(prop("w3", "HIDE"), 1);

  // Later selections skip it silently, so no record without a kind appears
  // for the next input pass to hand to the user hooks.
  Mivu_selecttab("bar", 1);
  Mivu_selecttab("bar", 0);
  EXPECT_EQ(take_debug(), "");
  EXPECT_EQ(mivu_index_widget(mivu_current_dialog(), "ghost", 0), -1);
  EXPECT_EQ(prop("w1", "HIDE"), 0);
  EXPECT_EQ(prop("w3", "HIDE"), 1);
}

TEST_F(TabSwitching, DialogWithAMissingTabWidgetKeepsRunning) {
  // The default input hook ends the program; a record without a kind would
  // reach it.
  mivu_set_handle_user(nullptr);
  Mivu_tab("tabs", "One,ghost|Two");
  EXPECT_EQ(program_end_code([] {
              pass();
              mouse(3 + 40, 5 + 8, true);
              pass();
              mouse(3 + 40, 5 + 8, false);
              pass();
              mouse(3 + 10, 5 + 8, true);
              pass();
              mouse(3 + 10, 5 + 8, false);
              pass();
              Mivu_sizedialog(0, 0, 0, 0);
            }),
            kNoProgramEnd);
  EXPECT_EQ(prop("tabs", "SELECT"), 0);
}

TEST_F(TabSwitching, MissingBarIsReportedByTheReaders) {
  Mivu_selecttab("nobar", 1);
  EXPECT_EQ(take_debug(), "TXMivu_get: Widget not found nobar\n");
  EXPECT_EQ(prop("nobar", "SELECT"), 1);  // created by the write
}

}  // namespace
