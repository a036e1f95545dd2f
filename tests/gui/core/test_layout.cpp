// Flow layout: rows, wrapping, alignment, clipping and scrolling, framed
// groups, tooltips, hiding, Mivu_sizedialog, and records created by input
// routines while the layout runs.
#include "gui/mivu_test_support.h"

namespace {

using FlowLayout = ShowTest;

// An uncaptioned dialog at the screen's top-left: its client area starts at
// (3, 3) and is w - 6 wide.
void plain_dialog(int32_t w, int32_t h) { Mivu_pushdialog(0, 0, w, h); }

// Layout tests show only the current dialog, so that each pass lays the
// entries out once.
void show() { pass(1); }

int32_t xy(const char* id) { return prop(id, "XPOS") * 1000 + prop(id, "YPOS"); }

// ---- rows ----------------------------------------------------------------------

TEST_F(FlowLayout, AnEntryWrapsOnlyWhenItsRightEdgePassesTheRow) {
  for (const int32_t row : {300, 304}) {
    restart();
    plain_dialog(row + 6, 200);
    for (const char* id : {"a", "b", "c"}) block(id, 100, 20);
    show();
    EXPECT_EQ(xy("a"), 3 * 1000 + 3);
    EXPECT_EQ(xy("b"), 105 * 1000 + 3);
    // 204 + 100 > 300 wraps one row height plus spacing lower; 304 fits.
    EXPECT_EQ(xy("c"), row == 300 ? 3 * 1000 + 25 : 207 * 1000 + 3) << row;
  }
}

TEST_F(FlowLayout, WideSpacerBreaksTheLineWithItsHeight) {
  for (const int32_t h : {0, 5}) {
    restart();
    plain_dialog(300, 200);
    block("a", 20, 20);
    block("b", 20, 20);
    Mivu_spacer(10000, h);
    block("n", 20, 20);
    show();
    EXPECT_EQ(prop("ID_SPACER_2", "YPOS"), 3 + 22);
    EXPECT_EQ(xy("n"), 3 * 1000 + 3 + (h == 0 ? 24 : 29)) << h;
  }
}

TEST_F(FlowLayout, AlignmentShiftsByTheWholeRowWidth) {
  plain_dialog(306, 200);  // rows 300 wide from x 3
  block("r", 50, 20);
  Mivu_set("r", "ALIGN", "1");
  block("n", 300, 10);
  block("a", 100, 20);
  block("c", 100, 20);
  Mivu_set("c", "ALIGN", "0");
  user_kind().fill["c"] = 0x0000FF;
  show();
  // Right-aligned first in its row: ends exactly at the row's end.
  EXPECT_EQ(xy("r"), 253 * 1000 + 3);
  EXPECT_EQ(xy("n"), 3 * 1000 + 25);
  // Centred second in its row: pushed by (300 - 100) / 2 from 105, over the
  // clip edge at 303, where it is cut.
  EXPECT_EQ(xy("a"), 3 * 1000 + 37);
  EXPECT_EQ(prop("c", "XPOS"), 205);
  EXPECT_EQ(count_colour(205, 40, 100, 1, 0x0000FF), 98);
  EXPECT_NE(frame_colour(303, 40), 0x0000FF);
}

// ---- clipping and scrolling ------------------------------------------------------

TEST_F(FlowLayout, ScrolledEntriesAreClippedButStillHandled) {
  plain_dialog(106, 56);  // client 100 x 50 from (3, 3)
  block("top", 80, 20);
  block("tall", 80, 200);
  block("after", 80, 10);
  user_kind().fill["tall"] = 0x0000FF;
  show();  // measures the content
  show();  // now with a scroll bar
  ASSERT_GT(mivu_current_dialog().main.smax, 0);
  mivu_current_dialog().main.scroll = 30;
  mouse(10, 10);
  user_kind().inputs.clear();
  user_kind().draws.clear();
  show();

  // Wholly above the client top: not drawn, handled at its laid-out place,
  // YPOS the client top.
  EXPECT_EQ(xy("top"), 3 * 1000 + 3);
  const UserInput* in = user_kind().last_input_of("top");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->my, 10 - (3 - 30));
  // Partly above and partly below: drawn clipped on both sides.
  EXPECT_EQ(xy("tall"), 3 * 1000 + 3);
  ASSERT_EQ(user_kind().draws.size(), 1u);
  EXPECT_EQ(user_kind().draws[0].id, "tall");
  EXPECT_EQ(user_kind().draws[0].ytop, -8);  // laid out at 3 - 30 + 22
  EXPECT_EQ(frame_colour(10, 52), 0x0000FF);
  EXPECT_NE(frame_colour(10, 53), 0x0000FF);
  // The row after it starts below its full height.
  EXPECT_EQ(prop("after", "YPOS"), -5 + 200 + 2);
  EXPECT_EQ(user_kind().inputs_of("after"), 1);
}

TEST_F(FlowLayout, CaptionedFrameScrolledPartlyAboveTheTopIsCutThere) {
  plain_dialog(106, 56);  // client 100 x 50 from (3, 3)
  Mivu_frame("f", "Cap", 40);
  block("m", 20, 100);
  Mivu_unframe();
  show();
  show();
  ASSERT_GT(mivu_current_dialog().main.smax, 0);
  mivu_current_dialog().main.scroll = 6;
  show();
  // Laid out at y -3, so its top 6 rows are cut: the caption strip (8 rows
  // from -3) keeps rows 3 and 4, the outline (from -3 + 4) starts at row 3.
  EXPECT_EQ(frame_colour(3, 3), 0xC0C0C0);  // left line, right at the top
  EXPECT_EQ(frame_colour(3, 2), 0xFFFFFF);
  EXPECT_EQ(count_colour(42, 3, 1, 2, 0xFFFFFF), 2);  // right line under the strip
  EXPECT_EQ(frame_colour(42, 5), 0xC0C0C0);           // and below it
  EXPECT_GT(count_colour(11, 3, 24, 2, 0), 0);        // the caption's bottom rows
  EXPECT_EQ(count_colour(11, 5, 24, 8, 0), 0);
}

// ---- framed groups ------------------------------------------------------------------

TEST_F(FlowLayout, AutomaticFrameWidthSettlesOverTwoPasses) {
  plain_dialog(640, 480);
  Mivu_frame("f", "Cap", 0);
  block("m1", 40, 20);
  block("m2", 60, 20);
  Mivu_unframe();
  block("next", 10, 10);

  show();  // rows 0 - 8 wide: every member wraps
  EXPECT_EQ(xy("m1"), 7 * 1000 + 21);
  EXPECT_EQ(xy("m2"), 7 * 1000 + 43);
  EXPECT_EQ(prop("f", "WIDTH"), 68);
  EXPECT_EQ(prop("f", "HEIGHT"), 70);
  EXPECT_EQ(xy("next"), 9 * 1000 + 3);  // the frame counted 0 wide

  for (int i = 0; i < 2; ++i) {
    show();
    EXPECT_EQ(xy("m1"), 7 * 1000 + 19);
    EXPECT_EQ(xy("m2"), 7 * 1000 + 41);  // 40 + 2 + 60 > 60: still stacked
    EXPECT_EQ(prop("f", "WIDTH"), 68);
    EXPECT_EQ(prop("f", "HEIGHT"), 68);
    EXPECT_EQ(prop("f", "XPOS"), 7);
    EXPECT_EQ(xy("next"), 77 * 1000 + 3);  // 4 further right than 3 + 68 + 2
  }
  // Outline with the previous pass's size, caption strip over its top line.
  EXPECT_EQ(frame_colour(3, 40), 0xC0C0C0);
  EXPECT_EQ(frame_colour(3 + 67, 40), 0xC0C0C0);
  EXPECT_EQ(frame_colour(3 + 42, 3 + 4), 0xFFFFFF);
  EXPECT_EQ(frame_colour(3 + 50, 3 + 4), 0xC0C0C0);
}

TEST_F(FlowLayout, EntryCutAtTheClipEdgeAdvancesItsRowByTheVisibleWidth) {
  // A group 1000 wide in a client area 300 wide (clip edge 303): its rows
  // run on past the edge, so an entry there is cut and the next one follows
  // the cut entry's visible end.
  plain_dialog(306, 200);
  Mivu_frame("f", "", 1000);
  block("a", 100, 20);
  block("b", 250, 20);
  block("c", 50, 20);
  Mivu_unframe();
  user_kind().fill["b"] = 0x0000FF;
  show();
  // The group wraps as the first entry; its members share one row.
  EXPECT_EQ(xy("a"), 3 * 1000 + 5);
  EXPECT_EQ(xy("b"), 105 * 1000 + 5);
  EXPECT_EQ(count_colour(105, 10, 198, 1, 0x0000FF), 198);
  EXPECT_NE(frame_colour(303, 10), 0x0000FF);
  // 105 + 198 + 2, not 105 + 250 + 2.
  EXPECT_EQ(xy("c"), 305 * 1000 + 5);
}

TEST_F(FlowLayout, FrameWithoutCaptionIsAnInvisibleGroup) {
  plain_dialog(640, 480);
  Mivu_frame("g", "", 0);
  block("m1", 40, 20);
  block("m2", 60, 20);
  Mivu_unframe();
  show();
  EXPECT_EQ(xy("m1"), 3 * 1000 + 5);
  show();
  EXPECT_EQ(xy("m1"), 3 * 1000 + 3);
  EXPECT_EQ(xy("m2"), 3 * 1000 + 25);
  EXPECT_EQ(prop("g", "WIDTH"), 60);
  EXPECT_EQ(count_colour(3, 3, 200, 100, 0xC0C0C0), 0);  // no outline
}

TEST_F(FlowLayout, UnclosedFrameLaysEachEntryOutOnce) {
  plain_dialog(640, 480);
  block("before", 20, 20);
  Mivu_frame("outer", "", 0);
  block("x", 20, 20);
  Mivu_frame("inner", "In", 0);
  block("y", 20, 20);
  show();
  show();
  for (const char* id : {"before", "x", "y"}) {
    EXPECT_EQ(user_kind().inputs_of(id), 2) << id;
    int32_t draws = 0;
    for (const UserDraw& d : user_kind().draws) draws += d.id == id ? 1 : 0;
    EXPECT_EQ(draws, 2) << id;
  }
  EXPECT_GT(prop("outer", "WIDTH"), 0);
}

// ---- tooltips -------------------------------------------------------------------------

// Lays one entry out at (x, ypos) with the pointer on it and tips on.
void show_at(const char* id, int32_t ypos, int32_t x = 50) {
  MIVU_DLG& d = mivu_current_dialog();
  int32_t od = 0;
  while (d.order[od].id_Str != RtStr(std::string(id))) ++od;
  int32_t xpos = x;
  int32_t y = ypos;
  int32_t dy_line = 0;
  mivu_show_widget(d, od, xpos, y, dy_line, 1000, 1, 2, 1000, 0, 1000, x + 1, ypos + 2, 0, 0, x, 1);
}

TEST_F(FlowLayout, SingleLineTooltipSitsCentredAboveTheWidget) {
  plain_dialog(640, 480);
  block("t", 100, 20);
  Mivu_set("t", "TIPTEXT", "ab");
  rt_present_frame();
  show_at("t", 40);
  ASSERT_EQ(prop("t", "HOVER"), 1);
  // Box (49, 30), 102 x 10: outline without corners.
  EXPECT_EQ(count_colour(50, 30, 100, 1, 0xC0C0C0), 100);
  EXPECT_EQ(count_colour(50, 39, 100, 1, 0xC0C0C0), 100);
  EXPECT_EQ(count_colour(49, 31, 1, 8, 0xC0C0C0), 8);
  EXPECT_EQ(count_colour(150, 31, 1, 8, 0xC0C0C0), 8);
  EXPECT_NE(frame_colour(49, 30), 0xC0C0C0);
  // Filled at 70 % over the black screen, text at (92, 31).
  EXPECT_NE(frame_colour(60, 35), 0);
  EXPECT_EQ(count_colour(50, 31, 42, 8, 0), 0);
  EXPECT_EQ(count_colour(108, 31, 42, 8, 0), 0);
  EXPECT_GT(count_colour(92, 31, 16, 8, 0), 0);
}

TEST_F(FlowLayout, TooltipIsClampedAtTheTopAndLeftAndMultiLineUsesTheWidestLine) {
  plain_dialog(640, 480);
  block("t", 100, 20);
  Mivu_set("t", "TIPTEXT", "ab");
  rt_present_frame();
  show_at("t", 5);
  EXPECT_EQ(count_colour(50, 0, 100, 1, 0xC0C0C0), 100);  // by 0
  EXPECT_EQ(count_colour(50, 9, 100, 1, 0xC0C0C0), 100);  // over the widget's top

  // A wide tip over a narrow widget at x 2: INT(2 + (10 - 80) / 2 - 1) is
  // pulled to bx 0, so the 82-wide box keeps its right edge at x 81.
  block("n", 10, 10);
  Mivu_set("n", "TIPTEXT", "A long tip");
  rt_present_frame();
  show_at("n", 40, 2);
  EXPECT_EQ(count_colour(0, 31, 1, 8, 0xC0C0C0), 8);
  EXPECT_EQ(count_colour(81, 31, 1, 8, 0xC0C0C0), 8);
  EXPECT_EQ(count_colour(1, 30, 80, 1, 0xC0C0C0), 80);

  // Two line feeds in a row give two lines; the box is as wide as "cde".
  Mivu_set("t", "TIPTEXT", "ab\n\ncde");
  rt_present_frame();
  show_at("t", 40);
  // boxx 24: box at (INT(50 + 38 - 1), 40 - 16 - 2) = (87, 22), 26 x 18.
  EXPECT_EQ(count_colour(88, 22, 24, 1, 0xC0C0C0), 24);
  EXPECT_EQ(count_colour(88, 39, 24, 1, 0xC0C0C0), 24);
  EXPECT_EQ(count_colour(87, 23, 1, 16, 0xC0C0C0), 16);
  EXPECT_EQ(count_colour(112, 23, 1, 16, 0xC0C0C0), 16);
  EXPECT_GT(count_colour(92, 23, 16, 8, 0), 0);  // "ab" centred: x 88 + 4
  EXPECT_GT(count_colour(88, 31, 24, 8, 0), 0);  // "cde" on the second line
}

TEST_F(FlowLayout, TooltipWaitsForTheRestingPointer) {
  // Also long after start-up: past 2^31 ms a timer kept in 32 bits would
  // stop and let every tip show at once.
  for (const double uptime : {0.0, 3e9, 1099511627776.0}) {
    restart();
    rt_headless_advance_clock(uptime);
    Mivu_pushdialog(0, 100, 640, 300);
    block("t", 100, 20);  // at (3, 103): the box's top edge is row 93
    Mivu_set("t", "TIPTEXT", "tip");
    mouse(20, 110);
    show();
    EXPECT_EQ(count_colour(3, 93, 100, 1, 0xC0C0C0), 0) << uptime;
    for (int i = 0; i < 29; ++i) show();  // 29 frames: 483 ms at rest
    EXPECT_EQ(count_colour(3, 93, 100, 1, 0xC0C0C0), 0) << uptime;
    show();
    show();  // 517 ms
    EXPECT_EQ(count_colour(3, 93, 100, 1, 0xC0C0C0), 100) << uptime;
    mouse(24, 114);  // within 4 pixels: still resting
    show();
    EXPECT_EQ(count_colour(3, 93, 100, 1, 0xC0C0C0), 100) << uptime;
    mouse(25, 110);  // 5 pixels from the rest point: the wait starts again
    show();
    EXPECT_EQ(count_colour(3, 93, 100, 1, 0xC0C0C0), 0) << uptime;
  }
}

TEST_F(FlowLayout, TooltipNeedsARestOfMoreThan500Milliseconds) {
  // At 50 frames per second every frame is 20 ms: the rest reaches 500 ms
  // exactly on a frame.
  RtProjectSettings settings;
  settings.frame_rate = 50;
  restart(settings);
  Mivu_pushdialog(0, 100, 640, 300);
  block("t", 100, 20);  // at (3, 103): the box's top edge is row 93
  Mivu_set("t", "TIPTEXT", "tip");
  mouse(20, 110);
  show();  // the rest starts here
  const double rest_start = rt_time_ms();
  for (int i = 0; i < 25; ++i) show();
  ASSERT_EQ(rt_time_ms() - rest_start, 500.0);
  EXPECT_EQ(count_colour(3, 93, 100, 1, 0xC0C0C0), 0);
  show();  // 520 ms
  EXPECT_EQ(count_colour(3, 93, 100, 1, 0xC0C0C0), 100);
}

// ---- hiding and sizing -------------------------------------------------------------

TEST_F(FlowLayout, HidingAFrameHidesItsNestedGroupButNotItsOwnEnd) {
  plain_dialog(640, 480);
  Mivu_frame("outer", "O", 0);
  block("a", 20, 20);
  Mivu_frame("inner", "I", 0);
  block("b", 20, 20);
  Mivu_unframe();  // frm5
  Mivu_unframe();  // frm6
  block("c", 20, 20);
  MIVU_DLG& d = mivu_current_dialog();
  for (int32_t i = 0; i < d.widgets.size(); ++i) d.widgets[i].clicked = 1;

  Mivu_hide("outer", 1);
  for (const char* id : {"outer", "a", "inner", "b", "frm5"}) {
    EXPECT_EQ(prop(id, "HIDE"), 1) << id;
    EXPECT_EQ(prop(id, "CLICKED"), 0) << id;
  }
  for (const char* id : {"frm6", "c"}) {
    EXPECT_EQ(prop(id, "HIDE"), 0) << id;
    EXPECT_EQ(prop(id, "CLICKED"), 1) << id;
  }
  show();
  EXPECT_EQ(user_kind().inputs_of("a"), 0);
  EXPECT_EQ(user_kind().inputs_of("b"), 0);
  EXPECT_EQ(xy("c"), 3 * 1000 + 3);  // the lone frame end takes no space

  Mivu_set("a", "CLICKED", "1");
  Mivu_hide("outer", 0);
  for (const char* id : {"outer", "a", "inner", "b", "frm5"}) EXPECT_EQ(prop(id, "HIDE"), 0) << id;
  EXPECT_EQ(prop("a", "CLICKED"), 1);

  // Any other kind: only HIDE changes.
  Mivu_hide("c", 1);
  EXPECT_EQ(prop("c", "HIDE"), 1);
  EXPECT_EQ(prop("c", "CLICKED"), 1);
}

TEST_F(FlowLayout, SizedialogClampsAndRunsEveryInputRoutineOnce) {
  plain_dialog(300, 200);
  block("z", 20, 20);
  block("m", 20, 20);
  block("a", 20, 20);
  Mivu_set("a", "HIDE", "1");

  Mivu_sizedialog(0, 0, 0, 0);
  EXPECT_EQ(prop("", "WIDTH"), 300);
  EXPECT_EQ(prop("", "HEIGHT"), 200);
  ASSERT_EQ(user_kind().inputs.size(), 3u);
  const char* want[] = {"a", "m", "z"};  // id order, hidden included
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(user_kind().inputs[i].id, want[i]);
    EXPECT_EQ(user_kind().inputs[i].mx, -1);
    EXPECT_EQ(user_kind().inputs[i].b1, 0);
  }

  Mivu_sizedialog(10, 10, 5000, 5000);
  EXPECT_EQ(prop("", "XPOS"), 10);
  EXPECT_EQ(prop("", "YPOS"), 10);
  EXPECT_EQ(prop("", "WIDTH"), 640);
  EXPECT_EQ(prop("", "HEIGHT"), 480);
}

// ---- records created while the layout runs -------------------------------------------

TEST_F(FlowLayout, InputRoutineCreatingRecordsDoesNotDisturbTheLayout) {
  plain_dialog(640, 480);
  block("m", 30, 30);
  Mivu_frame("q", "", 0);
  block("r", 40, 20);
  Mivu_unframe();
  block("s", 30, 30);
  // Each new id sorts before every other, moving all records up a place.
  int created = 0;
  user_kind().on_input = [&created](const RtStr& id) {
    if (id == RtStr("m") || id == RtStr("r")) {
      ++created;
      Mivu_set(RtStr("A") + created, "TEXT", "new");
    }
  };
  mouse(10, 10);
  show();
  show();
  EXPECT_EQ(xy("m"), 3 * 1000 + 3);
  EXPECT_EQ(prop("m", "HOVER"), 1);
  EXPECT_EQ(prop("m", "WIDTH"), 30);
  EXPECT_EQ(prop("q", "WIDTH"), 40);
  EXPECT_EQ(prop("q", "XPOS"), 35);
  EXPECT_EQ(xy("r"), 35 * 1000 + 3);
  EXPECT_EQ(xy("s"), 77 * 1000 + 3);
  EXPECT_EQ(prop("s", "HOVER"), 0);
  // The new records joined the order and were laid out after the others.
  EXPECT_EQ(Mivu_get_Str("A1", "TEXT"), RtStr("new"));
  EXPECT_EQ(prop("A1", "XPOS"), 77 + 32);
  EXPECT_EQ(mivu_current_dialog().order.size(), mivu_current_dialog().widgets.size());

  // The same while Mivu_sizedialog walks the sorted records.
  user_kind().inputs.clear();
  Mivu_sizedialog(0, 0, 0, 0);
  for (const char* id : {"m", "r", "s"}) EXPECT_EQ(user_kind().inputs_of(id), 1) << id;
}

}  // namespace

namespace {

// Sizes and places come from application text without a range check; the
// layout must stay defined however large they are.
TEST_F(FlowLayout, FarOffGeometryStaysDefined) {
  plain_dialog(640, 480);
  Mivu_set("", "TEXT", "Far");
  Mivu_set("", "MOVEABLE", "1");
  Mivu_set("", "SCALEABLE", "1");
  block("huge", 10, 10);
  Mivu_set("huge", "WIDTH", "2147483647");
  Mivu_set("huge", "HEIGHT", "2147483647");
  Mivu_set("huge", "ALIGN", "0");
  Mivu_set("huge", "TIPTEXT", "tip");
  Mivu_frame("f", "Frame", 0);
  block("neg", 10, 10);
  Mivu_set("neg", "WIDTH", "-2147483648");
  Mivu_set("neg", "ALIGN", "1");
  Mivu_unframe();
  Mivu_set("f", "WIDTH", "-2147483648");
  Mivu_spacer(10000, 2147483647);
  block("after", 10, 10);

  const int32_t lo = INT32_MIN;
  const int32_t hi = INT32_MAX;
  const int32_t places[][4] = {{0, 0, 640, 480}, {hi, lo, hi, hi}, {lo, hi, lo, lo}};
  for (const auto& p : places) {
    Mivu_set("", "XPOS", rt_str_from_int(p[0]));
    Mivu_set("", "YPOS", rt_str_from_int(p[1]));
    Mivu_set("", "WIDTH", rt_str_from_int(p[2]));
    Mivu_set("", "HEIGHT", rt_str_from_int(p[3]));
    for (const bool left : {true, true, false}) {
      mouse(320, 240, left);
      pass(0);
    }
    for (int i = 0; i < 35; ++i) pass(1);
  }
  SUCCEED();
}

}  // namespace
