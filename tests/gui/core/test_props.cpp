// Property access by name: both tables, the text forms and the reports.
#include <climits>
#include <string>

#include "gui/mivu_test_support.h"

namespace {

// Each test starts with one 640×480 dialog pushed at the origin, so mivu_stack[-1] exists and a
// write to an unknown id such as "w" creates that widget in it.
class MivuProps : public MivuTest {
 protected:
  // The base SetUp must run before the push so the dialog lands on the stack the base fixture
  // prepared; NoDialogOpen relies on this being the only dialog and pops it.
  void SetUp() override {
    MivuTest::SetUp();
    Mivu_pushdialog(0, 0, 640, 480);
  }
  // Looks the id up in the top dialog without creating it (last argument 0) and returns a
  // reference into that dialog's widgets; the expectation names the id when it is missing.
  static MIVU_WDG& widget(const RtStr& id) {
    MIVU_DLG& d = mivu_stack[-1];
    const int32_t i = mivu_index_widget(d, id, 0);
    EXPECT_GE(i, 0) << id.bytes();
    return d.widgets[i];
  }
};

// ---- tables ----------------------------------------------------------------

TEST_F(MivuProps, EveryWritableWidgetNameReachesItsOwnField) {
  // Values start at 2 and rise by one in this order (CLICKED 2, TEXT 3, … ALIGN 20), so no value
  // equals a default such as 0, 1 or -1, and a name wired to the wrong field shows up as a
  // mismatch below.
  const char* names[] = {"CLICKED",  "TEXT",     "WIDTH",  "HEIGHT", "SELECT", "COUNT",  "HOVER",
                         "READONLY", "SELSTART", "SELEND", "HIDE",   "TYPE",   "FILTER", "TIPTEXT",
                         "MINVAL",   "MAXVAL",   "STEP",   "SCROLL", "ALIGN"};
  int32_t v = 2;
  // The first write creates "w"; an empty debug log afterwards means no name was reported as
  // unknown.
  for (const char* n : names) Mivu_set("w", RtStr(std::string(n)), rt_str_from_int(v++));
  EXPECT_EQ(take_debug(), "");

  const MIVU_WDG& w = widget("w");
  EXPECT_EQ(w.clicked, 2);
  // Text properties keep the written string as is: TEXT received "3" and holds "3".
  EXPECT_EQ(w.text_Str, RtStr("3"));
  EXPECT_EQ(w.width, 4);
  EXPECT_EQ(w.height, 5);
  EXPECT_EQ(w.select, 6);
  EXPECT_EQ(w.count, 7);
  EXPECT_EQ(w.hover, 8);
  EXPECT_EQ(w.readonly, 9);
  EXPECT_EQ(w.selstart, 10);
  EXPECT_EQ(w.selend, 11);
  EXPECT_EQ(w.hide, 12);
  EXPECT_EQ(w.type_Str, RtStr("13"));
  EXPECT_EQ(w.filter_Str, RtStr("14"));
  EXPECT_EQ(w.tiptext_Str, RtStr("15"));
  // MINVAL, MAXVAL and STEP are doubles, so "16" parses to 16.0.
  EXPECT_EQ(w.minval, 16.0);
  EXPECT_EQ(w.maxval, 17.0);
  EXPECT_EQ(w.step, 18.0);
  EXPECT_EQ(w.scroll, 19);
  EXPECT_EQ(w.align, 20);
  // XPOS and SMAX are not in the list; both still at 0 shows no write spilled into a neighbouring
  // field.
  EXPECT_EQ(w.xpos, 0);
  EXPECT_EQ(w.smax, 0);

  v = 2;
  // Reading each name back in the same order must give the same text, so the read and write tables
  // agree name for name.
  for (const char* n : names)
    EXPECT_EQ(Mivu_get_Str("w", RtStr(std::string(n))), rt_str_from_int(v++)) << n;
  EXPECT_EQ(take_debug(), "");
}

// The empty id addresses the dialog itself: TEXT, WIDTH and HEIGHT land in d.main and the rest in
// the dialog's own fields, with values 2..14 in this order.
TEST_F(MivuProps, EveryWritableDialogNameReachesItsOwnField) {
  const char* names[] = {
      "FOCUS", "INKEY", "TEXT",  "COL_BRIGHT", "COL_NORM", "COL_HOVER_BRIGHT", "COL_HOVER_NORM",
      "XPOS",  "YPOS",  "WIDTH", "HEIGHT",     "MOVEABLE", "SCALEABLE"};
  int32_t v = 2;
  for (const char* n : names) Mivu_set("", RtStr(std::string(n)), rt_str_from_int(v++));
  EXPECT_EQ(take_debug(), "");

  const MIVU_DLG& d = mivu_stack[-1];
  EXPECT_EQ(d.focus_Str, RtStr("2"));
  EXPECT_EQ(d.inkey_Str, RtStr("3"));
  EXPECT_EQ(d.main.text_Str, RtStr("4"));
  EXPECT_EQ(d.col_bright, 5);
  EXPECT_EQ(d.col_norm, 6);
  EXPECT_EQ(d.col_hover_bright, 7);
  EXPECT_EQ(d.col_hover_norm, 8);
  EXPECT_EQ(d.xpos, 9);
  EXPECT_EQ(d.ypos, 10);
  EXPECT_EQ(d.main.width, 11);
  EXPECT_EQ(d.main.height, 12);
  EXPECT_EQ(d.moveable, 13);
  EXPECT_EQ(d.scaleable, 14);
  // Dialog writes never create a widget record.
  EXPECT_EQ(d.widgets.size(), 0);

  v = 2;
  for (const char* n : names)
    EXPECT_EQ(Mivu_get_Str("", RtStr(std::string(n))), rt_str_from_int(v++)) << n;
  EXPECT_EQ(take_debug(), "");
}

TEST_F(MivuProps, ReadOnlyNamesAreReadableButNotWritable) {
  // XPOS is in the read table only, so the write is reported as unknown.
  Mivu_set("w", "XPOS", "5");
  EXPECT_EQ(take_debug(), "TXMivu_set: Widget property XPOS is unknown\n");
  // The write created the widget all the same.
  ASSERT_EQ(mivu_stack[-1].order.size(), 1);
  EXPECT_EQ(mivu_stack[-1].order[0].id_Str, RtStr("w"));
  MIVU_WDG& w = widget("w");
  EXPECT_EQ(w.xpos, 0);
  EXPECT_EQ(w.type_Str, RtStr(""));
  EXPECT_EQ(w.width, 0);
  EXPECT_EQ(w.align, -1);
  // No name writes xpos or ypos, so they are set directly to check that reads reach them.
  w.xpos = 7;
  w.ypos = -8;
  EXPECT_EQ(Mivu_get_Str("w", "XPOS"), RtStr("7"));
  EXPECT_EQ(Mivu_get("w", "YPOS"), -8.0);

  // MOVING and SCALING are readable dialog names that writes reject.
  Mivu_set("", "MOVING", "1");
  Mivu_set("", "SCALING", "1");
  EXPECT_EQ(take_debug(),
            "TXMivu_set dialog (\"\") property: MOVING is unknown\n"
            "TXMivu_set dialog (\"\") property: SCALING is unknown\n");
  EXPECT_EQ(mivu_stack[-1].moving, 0);
  mivu_stack[-1].scaling = 1;
  EXPECT_EQ(Mivu_get_Str("", "SCALING"), RtStr("1"));
  EXPECT_EQ(Mivu_get_Str("", "MOVING"), RtStr("0"));
}

TEST_F(MivuProps, UnknownNamesAndMissingWidgets) {
  // Reading a missing widget reports and creates nothing.
  EXPECT_EQ(Mivu_get_Str("w", "TEXT"), RtStr(""));
  // Each reader reports under its own name (Mivu_get$ for text, Mivu_get for numbers), and a
  // missing widget gives "" or 0.0.
  EXPECT_EQ(Mivu_get("w", "TEXT"), 0.0);
  EXPECT_EQ(take_debug(), "TXMivu_get$: Widget not found w\nTXMivu_get: Widget not found w\n");
  EXPECT_EQ(mivu_stack[-1].widgets.size(), 0);

  // Names are case-sensitive; an unknown widget name reads "0".
  Mivu_set("w", "clicked", "1");
  // The unknown lowercase name is rejected, yet the write still creates "w"; only the exact
  // uppercase spelling matches.
  EXPECT_EQ(take_debug(), "TXMivu_set: Widget property clicked is unknown\n");
  EXPECT_EQ(widget("w").clicked, 0);
  // Both reads report with the Mivu_get$ prefix, and the unknown widget name reads "0", which
  // becomes 0.0 as a number.
  EXPECT_EQ(Mivu_get_Str("w", "clicked"), RtStr("0"));
  EXPECT_EQ(Mivu_get("w", "clicked"), 0.0);
  EXPECT_EQ(take_debug(),
            "TXMivu_get$: Widget property clicked is unknown\n"
            "TXMivu_get$: Widget property clicked is unknown\n");

  // An unknown dialog name reads "" silently; its own SCROLL has no name.
  EXPECT_EQ(Mivu_get_Str("", "SCROLL"), RtStr(""));
  // Widgets have SCROLL but the dialog has no such name; unknown dialog reads are silent, unlike
  // unknown widget reads.
  EXPECT_EQ(Mivu_get("", "SCROLL"), 0.0);
  EXPECT_EQ(Mivu_get_Str("", "CLICKED"), RtStr(""));
  EXPECT_EQ(take_debug(), "");
  Mivu_set("", "SCROLL", "3");
  EXPECT_EQ(take_debug(), "TXMivu_set dialog (\"\") property: SCROLL is unknown\n");
  // The rejected write leaves the dialog's main.scroll untouched.
  EXPECT_EQ(mivu_stack[-1].main.scroll, 0);
}

// ---- value forms -------------------------------------------------------------

TEST_F(MivuProps, IntegerRule) {
  struct Case {
    std::string text;
    int32_t value;
  };
  // The integer rule reads a leading decimal run after optional whitespace and sign, stopping at
  // the first other character: "12px" and "12.9" give 12, "- 5" gives 0, "0x1F" stops at the x and
  // gives 0, and values past the 32-bit range clamp to INT32_MAX or INT32_MIN.
  const Case cases[] = {{"12px", 12},
                        {"12.9", 12},
                        {"-3", -3},
                        {"", 0},
                        {"abc", 0},
                        {"0x1F", 0},
                        {"  42", 42},
                        {"+7", 7},
                        {"\t-0", 0},
                        {"- 5", 0},
                        {"99999999999", INT32_MAX},
                        {"-99999999999", INT32_MIN},
                        {"16777215", 16777215}};
  // Every case rewrites the same widget; reading back gives canonical decimal text, so "  42"
  // reads "42".
  for (const Case& c : cases) {
    Mivu_set("w", "WIDTH", RtStr(c.text));
    EXPECT_EQ(widget("w").width, c.value) << '"' << c.text << '"';
    EXPECT_EQ(Mivu_get_Str("w", "WIDTH"), rt_str_from_int(c.value));
  }
  // Colours follow the same rule, so hex text yields 0 and only decimal "255" sets 255.
  Mivu_set("", "COL_NORM", "0xFF");
  EXPECT_EQ(mivu_stack[-1].col_norm, 0);
  Mivu_set("", "COL_NORM", "255");
  EXPECT_EQ(mivu_stack[-1].col_norm, 255);
}

TEST_F(MivuProps, NumberRuleAndNumberText) {
  struct Case {
    std::string written;
    double value;
    std::string read;
  };
  // The number rule takes a leading decimal float with optional exponent and ignores the rest:
  // ".5" gives 0.5, "1e3" gives 1000, "1e" gives 1, and a lone "-" gives 0. The text form drops
  // trailing zeros ("2.50" reads "2.5") and shows whole values without a point ("1e3" reads
  // "1000").
  const Case cases[] = {
      {"0.25", 0.25, "0.25"}, {".5", 0.5, "0.5"},
      {"1e3", 1000, "1000"},  {"2x", 2, "2"},
      {"", 0, "0"},           {"abc", 0, "0"},
      {"0x1F", 0, "0"},       {" -1.5E-1", -0.15, "-0.15"},
      {"2", 2, "2"},          {"2.50", 2.5, "2.5"},
      {"1e", 1, "1"},         {"-", 0, "0"},
  };
  for (const Case& c : cases) {
    Mivu_set("w", "MAXVAL", RtStr(c.written));
    EXPECT_DOUBLE_EQ(widget("w").maxval, c.value) << '"' << c.written << '"';
    EXPECT_EQ(Mivu_get_Str("w", "MAXVAL"), RtStr(c.read)) << '"' << c.written << '"';
  }

  // A new widget's numbers and ALIGN.
  Mivu_set("n", "TEXT", "");
  // A new widget starts with MINVAL 0, MAXVAL 1, STEP 0.01 and ALIGN -1.
  EXPECT_EQ(Mivu_get_Str("n", "MINVAL"), RtStr("0"));
  EXPECT_EQ(Mivu_get_Str("n", "MAXVAL"), RtStr("1"));
  EXPECT_EQ(Mivu_get_Str("n", "STEP"), RtStr("0.01"));
  EXPECT_EQ(Mivu_get_Str("n", "ALIGN"), RtStr("-1"));

  // Values travel through their text: ten significant digits.
  widget("n").step = 1.0 / 3.0;
  // The text form keeps ten significant digits, so 1/3 reads "0.3333333333".
  EXPECT_EQ(Mivu_get_Str("n", "STEP"), RtStr("0.3333333333"));
  // Mivu_get parses that text, so it returns 0.3333333333, not exactly 1/3.
  EXPECT_EQ(Mivu_get("n", "STEP"), 0.3333333333);
  Mivu_set("n", "MINVAL", "0.123456789012345");
  // 0.123456789012345 rounded to ten significant digits is 0.1234567890; the trailing zero drops
  // and the number read gives 0.123456789.
  EXPECT_EQ(Mivu_get("n", "MINVAL"), 0.123456789);

  // The number reader applies the number rule to text properties.
  Mivu_set("n", "TEXT", "0.5");
  // On a text property the number reader applies the number rule to the stored string.
  EXPECT_EQ(Mivu_get("n", "TEXT"), 0.5);
  Mivu_set("n", "TEXT", "abc");
  EXPECT_EQ(Mivu_get("n", "TEXT"), 0.0);
  Mivu_set("", "WIDTH", "300");
  EXPECT_EQ(Mivu_get("", "WIDTH"), 300.0);
}

TEST_F(MivuProps, TextsKeepEveryByte) {
  // The length is given explicitly so the embedded NUL stays; the six bytes include 0xFF, '|' and
  // a newline.
  const RtStr t(std::string("a\0b\xFF|\n", 6));
  Mivu_set("w", "TEXT", t);
  Mivu_set("", "TEXT", t);
  EXPECT_EQ(Mivu_get_Str("w", "TEXT"), t);
  EXPECT_EQ(Mivu_get_Str("", "TEXT"), t);
  // The dialog's TEXT write adds no widget, so only "w" exists.
  EXPECT_EQ(mivu_stack[-1].widgets.size(), 1);

  // Ids too: "a" and "a\0" are two widgets.
  Mivu_set(RtStr(std::string("a\0", 2)), "TEXT", "x");
  Mivu_set("a", "TEXT", "y");
  EXPECT_EQ(Mivu_get_Str(RtStr(std::string("a\0", 2)), "TEXT"), RtStr("x"));
  // "a\0" and "a" are distinct ids, so "w", "a\0" and "a" make three widgets.
  EXPECT_EQ(mivu_stack[-1].widgets.size(), 3);
}

// ---- no dialog open ----------------------------------------------------------

TEST_F(MivuProps, NoDialogOpen) {
  // Removes the fixture's only dialog.
  Mivu_popdialog();
  ASSERT_TRUE(mivu_stack.empty());
  // Discards whatever the pop logged so only the reads below are checked.
  take_debug();

  // With no dialog, both readers report and return "" or 0.0, for the dialog and for widget ids
  // alike.
  EXPECT_EQ(Mivu_get_Str("", "TEXT"), RtStr(""));
  EXPECT_EQ(Mivu_get("b", "CLICKED"), 0.0);
  EXPECT_EQ(Mivu_get_Str("b", "TEXT"), RtStr(""));
  EXPECT_EQ(Mivu_get("", "WIDTH"), 0.0);
  EXPECT_EQ(take_debug(),
            "TXMivu_get$: No active dialog!\nTXMivu_get: No active dialog!\n"
            "TXMivu_get$: No active dialog!\nTXMivu_get: No active dialog!\n");

  // Only a name that is no writable dialog property survives a write.
  Mivu_set("", "MOVING", "1");
  // Names the dialog does not accept for writing are reported before any dialog is needed.
  Mivu_set("", "NOPE", "1");
  EXPECT_EQ(take_debug(),
            "TXMivu_set dialog (\"\") property: MOVING is unknown\n"
            "TXMivu_set dialog (\"\") property: NOPE is unknown\n");
  // A writable dialog name, or any widget write (even one with an unknown name), ends the program
  // with RT_ERR_INDEX.
  EXPECT_EQ(program_end_code([] { Mivu_set("", "TEXT", "x"); }), RT_ERR_INDEX);
  EXPECT_EQ(program_end_code([] { Mivu_set("w", "TEXT", "x"); }), RT_ERR_INDEX);
  EXPECT_EQ(program_end_code([] { Mivu_set("w", "NOPE", "x"); }), RT_ERR_INDEX);
  // None of these writes pushed a dialog.
  EXPECT_TRUE(mivu_stack.empty());
}

}  // namespace
