// The tab bar: creation, the first selection, switching by release with its
// hit areas, the widgets each tab shows and hides, and the drawn bar; and tab
// switching itself, with frames, missing widgets and a missing bar.
#include <filesystem>

#include "gui/mivu_test_support.h"

namespace {

constexpr int32_t kWhite = 0xFFFFFF;

class TabBar : public WidgetTest {
 protected:
  // The bar's top-left corner: wider than the row, it wraps even as the
  // first entry, one spacing below the top.
  static constexpr int32_t kY = 5;
  // A release at (mx, my) of the bar after a press at the same point; the
  // release pass is the last one shown.
  static void click(int32_t mx, int32_t my = 8) {
    mouse(kX + mx, kY + my, true);
    pass();
    mouse(kX + mx, kY + my, false);
    pass();
  }
  static void fields(std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
      const RtStr i{std::string(id)};
      Mivu_widget(i, i, 0, 0);
    }
  }
};

TEST_F(TabBar, CreationTakesTheWholeRowAndWaitsForTheFirstPass) {
  Mivu_tab("tabs", "One|Two");
  Mivu_widget("after", "x", 20, 20);
  const MIVU_WDG& t = rec("tabs");
  EXPECT_EQ(t.type_Str, RtStr("TAB"));
  EXPECT_EQ(t.text_Str, RtStr("One|Two"));
  EXPECT_EQ(t.width, 10000);
  EXPECT_EQ(t.height, 16);  // 8 + 7 is below the minimum: MAX(16, 8 + 6)
  EXPECT_EQ(t.select, -1);
  EXPECT_EQ(rec("ID_SPACER_1").type_Str, RtStr("SPACER"));

  pass();
  EXPECT_EQ(t.select, 0);
  EXPECT_EQ(t.clicked, 0);
  // The line break: the next widget starts a row below (16, 2, 0, 2).
  EXPECT_EQ(rec("after").xpos, kX);
  EXPECT_EQ(rec("after").ypos, kY + 20);

  // Re-creating the bar starts the selection over.
  Mivu_set("tabs", "SELECT", "1");
  Mivu_tab("tabs", "One|Two");
  EXPECT_EQ(t.select, -1);
  // An empty id names a generated record, not the dialog.
  Mivu_tab("", "A|B");
  EXPECT_EQ(rec("iwdg%5").type_Str, RtStr("TAB"));
  EXPECT_EQ(take_debug(), "");
}

TEST_F(TabBar, FirstPassShowsTabZeroAndAReleaseSwitches) {
  Mivu_tab("tabs", "General,tx_name,tx_mail|Extra,cb_news");
  fields({"tx_name", "tx_mail", "cb_news"});
  pass();
  EXPECT_EQ(prop("tabs", "SELECT"), 0);
  EXPECT_EQ(prop("tabs", "CLICKED"), 0);
  EXPECT_EQ(prop("tx_name", "HIDE"), 0);
  EXPECT_EQ(prop("tx_mail", "HIDE"), 0);
  EXPECT_EQ(prop("cb_news", "HIDE"), 1);

  // "General" is 64 wide: "Extra" is hit from column 64 on.
  click(70);
  EXPECT_EQ(prop("tabs", "SELECT"), 1);
  EXPECT_EQ(prop("tabs", "CLICKED"), 1);
  EXPECT_EQ(prop("tx_name", "HIDE"), 1);
  EXPECT_EQ(prop("tx_mail", "HIDE"), 1);
  EXPECT_EQ(prop("cb_news", "HIDE"), 0);
  pass();
  EXPECT_EQ(prop("tabs", "CLICKED"), 0);

  // Again on the selected tab: nothing.
  click(70);
  EXPECT_EQ(prop("tabs", "SELECT"), 1);
  EXPECT_EQ(prop("tabs", "CLICKED"), 0);
  EXPECT_EQ(prop("cb_news", "HIDE"), 0);

  // The hidden widgets take no place: cb_news stands where tx_name stood.
  EXPECT_EQ(rec("cb_news").xpos, kX);
}

TEST_F(TabBar, OnlyAReleaseInsideTheBarSwitches) {
  Mivu_tab("tabs", "General|Extra");
  pass();
  // A press held without a release.
  mouse(kX + 70, kY + 8, true);
  pass();
  pass();
  EXPECT_EQ(prop("tabs", "SELECT"), 0);
  mouse(kX + 70, kY + 30, false);  // released below the bar
  pass();
  EXPECT_EQ(prop("tabs", "SELECT"), 0);
  // Row 0 and the row at HEIGHT are not the bar's.
  for (const int32_t my : {0, 16}) {
    click(70, my);
    EXPECT_EQ(prop("tabs", "SELECT"), 0) << my;
    EXPECT_EQ(prop("tabs", "CLICKED"), 0) << my;
  }
  click(70, 15);
  EXPECT_EQ(prop("tabs", "SELECT"), 1);
  // Right of the last tab: nothing changes.
  click(300);
  EXPECT_EQ(prop("tabs", "SELECT"), 1);
  EXPECT_EQ(prop("tabs", "CLICKED"), 0);
}

TEST_F(TabBar, HitAreasStartTwoPixelsLeftOfTheDrawnTabs) {
  // Two tabs 40 wide (4 cells + 8), drawn from columns 2 and 42.
  Mivu_tab("tabs", "abcd|efgh");
  pass();
  struct Case {
    int32_t mx, select;
  };
  const Case cases[] = {{39, 0}, {40, 1}, {41, 1}, {1, 0}, {79, 1}, {0, 1}};
  for (const Case& c : cases) {
    click(c.mx);
    EXPECT_EQ(prop("tabs", "SELECT"), c.select) << c.mx;
  }
}

TEST_F(TabBar, EmptyPiecesVanishAtBothLevels) {
  // No empty tab from "||"; the second entry's caption is its first id; the
  // commas-only entry is a tab without a caption.
  Mivu_tab("tabs", "||A,,w1||,w2,w3|,,,|");
  fields({"w1", "w2", "w3"});
  pass();
  EXPECT_EQ(prop("w1", "HIDE"), 0);
  EXPECT_EQ(prop("w2", "HIDE"), 0);  // a caption, owned by no tab
  EXPECT_EQ(prop("w3", "HIDE"), 1);
  // Tabs "A" (MAX(16, 8 + 8) = 16), "w2" (24) and "" (16).
  click(30);
  EXPECT_EQ(prop("tabs", "SELECT"), 1);
  EXPECT_EQ(prop("w1", "HIDE"), 1);
  EXPECT_EQ(prop("w3", "HIDE"), 0);
  click(50);
  EXPECT_EQ(prop("tabs", "SELECT"), 2);
  EXPECT_EQ(prop("w3", "HIDE"), 1);
  click(70);
  EXPECT_EQ(prop("tabs", "SELECT"), 2);  // past the last tab
}

TEST_F(TabBar, CaptionOnlyBarSwitchesAndHidesNothing) {
  fields({"w1"});
  Mivu_set("w1", "HIDE", "1");
  Mivu_tab("pages", "abc|ABC|123");
  fields({"w2"});
  pass();
  click(40);
  EXPECT_EQ(prop("pages", "SELECT"), 1);
  EXPECT_EQ(prop("pages", "CLICKED"), 1);
  EXPECT_EQ(prop("w1", "HIDE"), 1);
  EXPECT_EQ(prop("w2", "HIDE"), 0);
}

TEST_F(TabBar, SizingTheDialogMakesTheFirstSelection) {
  fields({"a", "b"});
  Mivu_tab("tabs", "One,a|Two,b");
  Mivu_sizedialog(0, 0, 0, 0);
  EXPECT_EQ(prop("tabs", "SELECT"), 0);
  EXPECT_EQ(prop("b", "HIDE"), 1);
  // A caller that sets SELECT itself skips it: the widgets keep their state.
  Mivu_tab("tabs", "One,a|Two,b");
  Mivu_set("tabs", "SELECT", "1");
  pass();
  EXPECT_EQ(prop("a", "HIDE"), 0);
  EXPECT_EQ(prop("b", "HIDE"), 1);
}

TEST_F(TabBar, SelectedTabStandsHigherInTheHoverColours) {
  const int32_t hb = dlg().col_hover_bright;
  const int32_t hn = dlg().col_hover_norm;
  const int32_t cn = dlg().col_norm;
  Mivu_tab("tabs", "abcd|efgh");
  pass();  // selects tab 0 in the input pass, then draws it selected
  // Tab 0 (columns 2..41 of the bar, caption 6..38): its outline from row 1,
  // its face from row 1 shaded hover-bright (5 rows) into hover-norm.
  EXPECT_EQ(frame_colour(kX + 40, kY + 0), kWhite);
  EXPECT_EQ(frame_colour(kX + 40, kY + 1), hn);
  EXPECT_EQ(frame_colour(kX + 40, kY + 2), hb);
  EXPECT_EQ(frame_colour(kX + 40, kY + 5), hb);
  EXPECT_EQ(frame_colour(kX + 40, kY + 6), hn);
  EXPECT_EQ(frame_colour(kX + 1, kY + 8), hn);  // the outline's left side
  // ... whose right side lies over tab 1's left edge.
  EXPECT_EQ(frame_colour(kX + 42, kY + 8), hn);
  // Tab 1 (columns 42..82, caption 46..77) is sunk: background above, its
  // outline at row 3, its face from row 4 (bright 4 rows, then norm).
  EXPECT_EQ(frame_colour(kX + 80, kY + 2), kWhite);
  EXPECT_EQ(frame_colour(kX + 80, kY + 3), cn);
  EXPECT_EQ(frame_colour(kX + 80, kY + 4), kWhite);
  EXPECT_EQ(frame_colour(kX + 80, kY + 8), cn);
  EXPECT_EQ(frame_colour(kX + 82, kY + 8), cn);  // its outline's right side
  // The bottom line across the bar, and the background right of the tabs.
  EXPECT_EQ(count_colour(kX, kY + 15, 600, 1, cn), 600);
  EXPECT_EQ(count_colour(kX + 100, kY, 500, 15, kWhite), 500 * 15);
  // The captions: black ink on both tabs.
  EXPECT_GT(count_colour(kX + 6, kY + 5, 34, 8, 0), 0);
  EXPECT_GT(count_colour(kX + 46, kY + 5, 34, 8, 0), 0);
}

TEST_F(TabBar, BarScrolledOutOfTheTopKeepsItsBottomLine) {
  Mivu_set("", "HEIGHT", "100");
  Mivu_tab("tabs", "abcd|efgh");
  Mivu_spacer(100, 300);  // content taller than the dialog: a scroll bar
  pass();
  pass();
  ASSERT_GT(dlg().main.smax, 0);
  dlg().main.scroll = 7;
  pass();
  // Laid out at kY - 7 = -2, clipped at the client top 3: rows 3 .. 13, the
  // last of them the bottom line, the one above it tab 1's face.
  EXPECT_EQ(rec("tabs").ypos, 3);
  EXPECT_EQ(count_colour(kX, 13, 300, 1, dlg().col_norm), 300);
  EXPECT_EQ(frame_colour(kX + 80, 12), dlg().col_norm);
  EXPECT_EQ(count_colour(kX, 14, 300, 1, dlg().col_norm), 0);
}

TEST_F(TabBar, PageWithAListSavedForAPersonToLookAt) {
  restart();
  gMivuPolyShading = 1;  // the shaded look
  Mivu_pushdialog(40, 30, 360, 200);
  Mivu_set("", "TEXT", "Tabs and a list");
  Mivu_tab("tabs", "Files,files,note|Options,opt");
  Mivu_list("files", "alpha.png|beta.bmp|gamma.png|delta.png|epsilon.bmp|zeta.png", 0, 0);
  Mivu_widget("note", "Pick a file; the list scrolls with its bar.", 150, 0);
  Mivu_widget("opt", "Nothing here yet", 0, 0);
  pass();
  pass();
  const int32_t lx = rec("files").xpos;
  const int32_t ly = rec("files").ypos;
  mouse(lx + 20, ly + 12, true);
  pass();
  mouse(lx + 20, ly + 12, false);
  pass();
  EXPECT_EQ(Mivu_getitemtext_Str("files", -1), RtStr("beta.bmp"));
  mouse(lx + 20, ly + 20);
  pass();
  EXPECT_EQ(prop("opt", "HIDE"), 1);

  // What the picture shows. Shaded faces keep their second colour over
  // their far 65 %, so the lower rows of a face are exact.
  const MIVU_DLG& d = dlg();
  const MIVU_WDG& bar = rec("tabs");
  const MIVU_WDG& list = rec("files");
  const MIVU_WDG& note = rec("note");
  // "Files" raised in the hover colours, "Options" (from x 2 + 48) sunk in
  // the normal ones.
  EXPECT_EQ(frame_colour(bar.xpos + 6, bar.ypos + 14), d.col_hover_norm);
  EXPECT_EQ(frame_colour(bar.xpos + 2 + 48 + 6, bar.ypos + 14), d.col_norm);
  // The list: row 0 plain, row 1 chosen (its face shading into
  // hover-bright), row 2 under the pointer (outlined in hover-bright), and
  // the scroll bar's track along the right edge for six items in four rows.
  ASSERT_EQ(list.smax, 2);
  EXPECT_EQ(frame_colour(lx + 2, ly + 5), kWhite);
  EXPECT_EQ(frame_colour(lx + 2, ly + 8 + 5), d.col_hover_bright);
  EXPECT_EQ(count_colour(lx + 3, ly + 16, 60, 1, d.col_hover_bright), 60);
  EXPECT_EQ(count_colour(lx + list.width - 21, ly + 2, 1, list.height - 4, d.col_norm),
            list.height - 4);
  // The note beside the list, wrapped into three lines of its 150 pixels;
  // labels print at 70 %.
  const int32_t label_ink = 0x4D4D4D;
  EXPECT_EQ(note.xpos, lx + list.width + 2);
  EXPECT_EQ(note.ypos, ly);
  EXPECT_EQ(note.height, 24);
  for (int32_t line = 0; line < 3; ++line)
    EXPECT_GT(count_colour(note.xpos, note.ypos + 8 * line, 150, 8, label_ink), 0) << line;
  // The dialog at (40, 30) on the black screen.
  EXPECT_EQ(frame_colour(39, 100), 0);
  EXPECT_EQ(frame_colour(41, 100), kWhite);
  EXPECT_EQ(frame_colour(398, 228), kWhite);
  EXPECT_EQ(frame_colour(400, 228), 0);

  const std::filesystem::path dir(HEXQUILL_TEST_OUTPUT);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "mivu_tab_list.png").string();
  ASSERT_TRUE(rt_headless_save_png(rt_frame(), RtStr(path)));
}

// ---- tab switching -------------------------------------------------------------

using TabSwitching = TabBar;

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
