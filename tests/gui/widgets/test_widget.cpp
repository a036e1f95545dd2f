// Widget creation: generated ids, automatic sizes, spacers, frames, user
// kinds and rebuilding an existing record.
#include "gui/mivu_test_support.h"

namespace {

using WidgetCreation = ShowTest;

// Copies the ids of the current dialog's order into plain strings, in sequence, so a test can
// compare the creation order in one assertion.
std::vector<std::string> order_ids() {
  std::vector<std::string> ids;
  const MIVU_DLG& d = mivu_current_dialog();
  for (int32_t i = 0; i < d.order.size(); ++i) ids.push_back(d.order[i].id_Str.bytes());
  return ids;
}

TEST_F(WidgetCreation, GeneratedLabelIdsCountRecordsAndSizesAreAutomatic) {
  Mivu_pushdialog(0, 0, 640, 480);
  // Three named records come first, so the next generated id has to end in 4.
  for (const char* id : {"a", "b", "c"}) Mivu_widget(RtStr(std::string(id)), "x", 100, 100);

  // An empty id asks for a generated one, and an OK label with 0 x 0 asks for both automatic
  // sizes.
  Mivu_widget("", "OK", 0, 0);
  const MIVU_WDG& w4 = rec("iwdg%4");
  EXPECT_EQ(w4.type_Str, RtStr("WIDGET"));
  EXPECT_EQ(w4.text_Str, RtStr("OK"));
  EXPECT_EQ(w4.width, 24);   // MAX(16, 2 x 8 + 8)
  EXPECT_EQ(w4.height, 16);  // MAX(16, 8 + 6)
  Mivu_widget("", "OK", 0, 0);
  // A second generated id takes the next number, 5, and does not reuse 4.
  EXPECT_GE(mivu_index_widget(mivu_current_dialog(), "iwdg%5", 0), 0);

  // A size equal to the minimum counts as not given; one above it is kept.
  struct Case {
    int32_t w, h, want_w, want_h;
  };
  // "Process" has seven characters, so the automatic width is 7 x 8 + 8 = 64. Both 16 (the minimum
  // itself) and -5 or 0 fall back to it, while 17 is kept as given.
  const Case cases[] = {{16, 16, 8 * 7 + 8, 16}, {17, 17, 17, 17}, {-5, 0, 64, 16}};
  for (const Case& c : cases) {
    // Each case reuses the id "sz", so the one record is rebuilt and rec reads the newest sizes.
    Mivu_widget("sz", "Process", c.w, c.h);
    EXPECT_EQ(rec("sz").width, c.want_w) << c.w;
    EXPECT_EQ(rec("sz").height, c.want_h) << c.h;
  }
}

TEST_F(WidgetCreation, SpacersFramesAndFrameEndsGetTheirIdsAndExactSizes) {
  Mivu_pushdialog(0, 0, 640, 480);
  // Spacer ids count spacers only (ID_SPACER_0, then _1), and a width far above any automatic one
  // is kept.
  Mivu_spacer(10000, 0);
  const MIVU_WDG& s = rec("ID_SPACER_0");
  EXPECT_EQ(s.type_Str, RtStr("SPACER"));
  EXPECT_EQ(s.width, 10000);
  EXPECT_EQ(s.height, 0);
  Mivu_spacer(3, 5);  // below the minimum, kept exactly
  EXPECT_EQ(rec("ID_SPACER_1").width, 3);
  EXPECT_EQ(rec("ID_SPACER_1").height, 5);

  // Two spacers plus these three widgets make five records, so the frame becomes frm6 and its end
  // becomes frm7.
  for (const char* id : {"p", "q", "r"}) Mivu_widget(RtStr(std::string(id)), "", 20, 20);
  Mivu_frame("", "Group", 0);
  EXPECT_EQ(rec("frm6").type_Str, RtStr("FRAME"));
  EXPECT_EQ(rec("frm6").text_Str, RtStr("Group"));
  EXPECT_EQ(rec("frm6").width, 0);
  EXPECT_EQ(rec("frm6").height, 100);
  Mivu_unframe();
  EXPECT_EQ(rec("frm7").type_Str, RtStr("UNFRAME"));
  EXPECT_EQ(rec("frm7").width, 0);
  EXPECT_EQ(rec("frm7").height, 0);

  // Only an exact 0 asks for the automatic width; 10 takes the label rule.
  Mivu_frame("small", "", 10);
  // The caption is empty, so the label rule gives MAX(16, 0 x 8 + 8) = 16.
  EXPECT_EQ(rec("small").width, 16);
  // The order holds every kind of record in creation order.
  EXPECT_EQ(order_ids(), (std::vector<std::string>{"ID_SPACER_0", "ID_SPACER_1", "p", "q", "r",
                                                   "frm6", "frm7", "small"}));
}

TEST_F(WidgetCreation, RebuildingKeepsPlaceAndState) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_widget("first", "", 30, 30);
  Mivu_widget("btn", "Go", 50, 20);
  Mivu_set("btn", "TYPE", "BUTTON");
  Mivu_set("btn", "SELECT", "1");
  Mivu_set("btn", "CLICKED", "1");
  Mivu_widget("last", "", 30, 30);

  // Rebuilding "btn" replaces its type, text and size but keeps its select and clicked state and
  // its place between "first" and "last".
  Mivu_widget("btn", "Label now", 90, 30);
  const MIVU_WDG& b = rec("btn");
  EXPECT_EQ(b.type_Str, RtStr("WIDGET"));
  EXPECT_EQ(b.text_Str, RtStr("Label now"));
  EXPECT_EQ(b.width, 90);
  EXPECT_EQ(b.select, 1);
  EXPECT_EQ(b.clicked, 1);
  EXPECT_EQ(order_ids(), (std::vector<std::string>{"first", "btn", "last"}));
}

TEST_F(WidgetCreation, UserKindsTakeTheirWordAlsoWithAGeneratedId) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_user("gauge", "meter", 40, 40);
  EXPECT_EQ(rec("gauge").type_Str, RtStr("meter"));
  // "gauge" is record 1, so the generated id here ends in 2.
  Mivu_user("", "meter", 40, 40);
  EXPECT_EQ(rec("iwdg%2").type_Str, RtStr("meter"));
  // The dialog itself is left alone.
  EXPECT_EQ(take_debug().find("unknown"), std::string::npos);
}

TEST_F(WidgetCreation, CreatingWithoutADialogEndsTheProgram) {
  // No dialog is pushed in this test, so each creation ends the program with the index error.
  EXPECT_EQ(program_end_code([] { Mivu_widget("a", "", 0, 0); }), RT_ERR_INDEX);
  EXPECT_EQ(program_end_code([] { Mivu_spacer(1, 1); }), RT_ERR_INDEX);
}

}  // namespace
