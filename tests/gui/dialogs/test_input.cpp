// The text input dialog with its on-screen keyboard, driven by a scripted
// user: its geometry, typing by clicking keys, OK and Cancel, Shift and the
// one-shot capitals, tab pages, the Latin-1 page, the Cancel caption by
// language, the physical keyboard, the show engine opening it on handheld
// platforms, and one frame saved for a person to look at.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"

namespace {

// ---- scripted user -----------------------------------------------------------------

bool exists(const RtStr& id) {
  return !mivu_stack.empty() && mivu_index_widget(mivu_current_dialog(), id, 0) >= 0;
}

int32_t iprop(const RtStr& id, const RtStr& name) { return rt_int(Mivu_get(id, name)); }

// Steps run one per dispatch (after each presented frame), in order; a step
// answering false runs again at the next dispatch. With the steps used up
// the window is closed after a while, so a dialog that never returns ends
// the program instead of hanging the test.
class Script {
 public:
  Script& then(std::function<bool()> step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  Script& act(std::function<void()> f) {
    return then([f] {
      f();
      return true;
    });
  }
  Script& idle(int n = 1) {
    for (int i = 0; i < n; ++i) act([] {});
    return *this;
  }
  // Waits until the current dialog has the widget, presses the left button
  // over its centre (offset from its top-left corner when dx, dy >= 0),
  // releases it at the next dispatch and leaves one more frame for a page
  // change to show.
  Script& click(const RtStr& id, int32_t dx = -1, int32_t dy = -1) {
    then([this, id, dx, dy] {
      if (!exists(id)) return false;
      x_ = iprop(id, "XPOS") + (dx >= 0 ? dx : iprop(id, "WIDTH") / 2);
      y_ = iprop(id, "YPOS") + (dy >= 0 ? dy : iprop(id, "HEIGHT") / 2);
      rt_headless_mouse(x_, y_, true);
      return true;
    });
    act([this] { rt_headless_mouse(x_, y_, false); });
    return idle();
  }
  // Tab i of the bar "tab" (every caption is three characters: 32 pixels).
  Script& tab(int32_t i) { return click("tab", 32 * i + 16, 8); }

  void install() {
    rt_headless_on_dispatch([this](int64_t) {
      if (!steps_.empty()) {
        if (steps_.front()()) steps_.pop_front();
      } else if (++spare_ > 200) {
        rt_headless_close_window();
      }
    });
  }

 private:
  std::deque<std::function<bool()>> steps_;
  int32_t x_ = 0;
  int32_t y_ = 0;
  int32_t spare_ = 0;
};

// Runs the dialog under the script; "<ended>" when the program ended inside.
RtStr run_input(Script& script, const RtStr& text, int32_t special = 0) {
  script.install();
  RtStr answer = "<ended>";
  const int32_t code = program_end_code([&] { answer = Mivu_input_Str(text, special); });
  rt_headless_on_dispatch({});
  EXPECT_EQ(code, kNoProgramEnd) << "the dialog did not close";
  return answer;
}

RtStr text_of(const RtStr& id) { return Mivu_get_Str(id, "TEXT"); }

// The page shown: the tab bar's SELECT, and which keys stand in the dialog.
struct PageSeen {
  int32_t select = -9;
  bool upper = false, lower = false, digits = false, accents = false, shift = false;
  RtStr text;
  int32_t selstart = -9, selend = -9;
};

PageSeen page_seen() {
  PageSeen p;
  p.select = prop("tab", "SELECT");
  p.upper = exists("bQ");
  p.lower = exists("bq");
  p.digits = exists("b7");
  p.accents = exists("b\xE1");
  p.shift = exists("bShift");
  p.text = text_of("tx_text");
  p.selstart = prop("tx_text", "SELSTART");
  p.selend = prop("tx_text", "SELEND");
  return p;
}

using InputDialogTest = ShowTest;

// ---- geometry ------------------------------------------------------------------------

TEST_F(InputDialogTest, OpensSquareCentredOnTheLowerCasePage) {
  struct Case {
    int32_t sw, sh, x, y, side, size;
  };
  const Case cases[] = {
      {640, 480, 160, 80, 320, 28},
      {240, 320, 0, 40, 240, 20},
      {320, 240, 40, 0, 240, 28},  // the key size follows the width alone
  };
  for (const Case& c : cases) {
    RtProjectSettings settings;
    settings.screen_width = c.sw;
    settings.screen_height = c.sh;
    restart(settings);
    gMivuMinControlDimension = 40;  // the caller's; 16 while the dialog runs
    MIVU_IN_INPUT_DLG = 3;
    const int32_t s = c.size;
    Script script;
    script.act([&] {
      EXPECT_EQ(mivu_stack.size(), 1);
      EXPECT_EQ(MIVU_IN_INPUT_DLG, 1);
      EXPECT_EQ(gMivuMinControlDimension, 16);
      EXPECT_EQ(prop("", "XPOS"), c.x);
      EXPECT_EQ(prop("", "YPOS"), c.y);
      EXPECT_EQ(prop("", "WIDTH"), c.side);
      EXPECT_EQ(prop("", "HEIGHT"), c.side);
      EXPECT_EQ(text_of(""), RtStr(""));
      EXPECT_EQ(prop("", "MOVEABLE"), 0);
      EXPECT_EQ(prop("", "SCALEABLE"), 0);
      EXPECT_EQ(Mivu_get_Str("", "FOCUS"), RtStr("tx_text"));
      // The text with the caret before its first character, nothing selected.
      EXPECT_EQ(text_of("tx_text"), RtStr("Some text"));
      EXPECT_EQ(prop("tx_text", "WIDTH"), 210);
      EXPECT_EQ(prop("tx_text", "HEIGHT"), 72);
      EXPECT_EQ(prop("tx_text", "SELSTART"), 0);
      EXPECT_EQ(prop("tx_text", "SELEND"), 0);
      EXPECT_EQ(text_of("tab"), RtStr("ABC|abc|123"));
      EXPECT_EQ(prop("tab", "SELECT"), 1);
      // Keys: the character as id suffix, caption and tooltip; special keys.
      struct Key {
        RtStr id, caption;
        int32_t width;
      };
      const Key keys[] = {
          {"bq", "q", s},
          {"bp", "p", s},
          {"b,", ",", s},
          {"b.", ".", s},
          {"bm", "m", s},
          {"bShift", "^", s},
          {"b\x08", "<-", 2 * s + 2},
          {"b ", "", 6 * s + 10},
          {"b\n", "Enter", 2 * s + 2},
      };
      for (const Key& k : keys) {
        ASSERT_TRUE(exists(k.id)) << k.id.bytes();
        EXPECT_EQ(Mivu_get_Str(k.id, "TYPE"), RtStr("BUTTON"));
        EXPECT_EQ(text_of(k.id), k.caption) << k.id.bytes();
        EXPECT_EQ(iprop(k.id, "WIDTH"), k.width) << k.id.bytes();
        EXPECT_EQ(iprop(k.id, "HEIGHT"), s) << k.id.bytes();
        const RtStr tip = k.id == RtStr("bShift") ? RtStr("") : k.caption;
        EXPECT_EQ(Mivu_get_Str(k.id, "TIPTEXT"), tip) << k.id.bytes();
      }
      EXPECT_FALSE(exists("bQ"));
      EXPECT_FALSE(exists("b1"));
      // 31 keys of two bytes: 10 + 10 + 8 + 3 (the comma only once).
      int32_t nkeys = 0;
      const MIVU_DLG& d = mivu_current_dialog();
      for (int32_t i = 0; i < d.widgets.size(); ++i) {
        const RtStr& id = d.widgets[i].id_Str;
        if (id.len() == 2 && id.byte(0) == 'b') ++nkeys;
      }
      EXPECT_EQ(nkeys, 31);
      // OK and Cancel: automatic widths at the minimum 16, key height.
      EXPECT_EQ(text_of("btOK"), RtStr("OK"));
      EXPECT_EQ(prop("btOK", "WIDTH"), 24);
      EXPECT_EQ(prop("btOK", "HEIGHT"), s);
      EXPECT_EQ(text_of("btCancel"), RtStr("Cancel"));
      EXPECT_EQ(prop("btCancel", "WIDTH"), 56);
      EXPECT_EQ(prop("btCancel", "HEIGHT"), s);
      for (const char* id : {"tx_text", "tab", "btOK", "btCancel"})
        EXPECT_EQ(Mivu_get_Str(RtStr(std::string(id)), "TIPTEXT"), RtStr("")) << id;
      if (c.sw < 640) return;
      // Full rows span ten keys and nine gaps; the rows stand one below the
      // other in layout order, the fourth one key shorter.
      const int32_t left = c.x + 3;
      const int32_t row = prop("bq", "YPOS");
      const int32_t pitch = prop("ba", "YPOS") - row;
      EXPECT_EQ(prop("bq", "XPOS"), left);
      EXPECT_EQ(prop("bp", "XPOS") + s, left + 10 * s + 18);
      EXPECT_EQ(prop("bl", "XPOS") + s, left + 9 * s + 16);
      EXPECT_EQ(prop("b,", "XPOS") + s, left + 10 * s + 18);
      EXPECT_EQ(prop("bShift", "XPOS"), left);
      EXPECT_EQ(prop("b\x08", "XPOS") + 2 * s + 2, left + 10 * s + 18);
      EXPECT_EQ(prop("b.", "XPOS"), left);
      EXPECT_EQ(prop("b\n", "XPOS") + 2 * s + 2, left + 9 * s + 16);
      EXPECT_GT(pitch, s);
      EXPECT_EQ(prop("bz", "YPOS"), row + 2 * pitch);
      EXPECT_EQ(prop("b\n", "YPOS"), row + 3 * pitch);
      EXPECT_GT(prop("btOK", "YPOS"), row + 3 * pitch);
      EXPECT_EQ(prop("btCancel", "XPOS"), prop("btOK", "XPOS") + 24 + 2);
    });
    // Below 320 pixels of height the buttons lie below the client area: the
    // dialog's scroll bar brings them up.
    script.act([] {
      MIVU_DLG& d = mivu_current_dialog();
      d.main.scroll = d.main.smax;
    });
    script.idle().click("btCancel");
    EXPECT_EQ(run_input(script, "Some text"), RtStr("Some text")) << c.sw;
    EXPECT_TRUE(mivu_stack.empty());
    EXPECT_EQ(MIVU_IN_INPUT_DLG, 0);
    EXPECT_EQ(gMivuMinControlDimension, 40);
  }
}

TEST_F(InputDialogTest, ShowsOnlyItsOwnDialogAndPresentsNoFrameForTheOldPage) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_button("under", "Beneath", 400, 400);
  Script script;
  std::vector<int32_t> first_key_x;  // XPOS of "b7" at each dispatch it exists
  script.act([] {
    const RtImage& shown = rt_headless_presented();
    EXPECT_EQ(rt_colour_of_pixel(shown.at(5, 5)), 0);             // the dialog beneath: not drawn
    EXPECT_EQ(rt_colour_of_pixel(shown.at(160, 200)), 0xC0C0C0);  // the outline
    EXPECT_EQ(rt_colour_of_pixel(shown.at(170, 390)), 0xFFFFFF);  // the client area
  });
  script.tab(2);
  for (int i = 0; i < 3; ++i)
    script.act([&] {
      if (exists("b7")) first_key_x.push_back(prop("b7", "XPOS"));
    });
  script.click("btOK");
  EXPECT_EQ(run_input(script, "x"), RtStr("x"));
  // The first frame the pointer saw after the page change was already laid
  // out on the new page.
  ASSERT_FALSE(first_key_x.empty());
  EXPECT_EQ(first_key_x[0], 163 + 5 * 30);
  // Nothing beneath was handled; the dialog beneath is current again.
  EXPECT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(prop("under", "CLICKED"), 0);
}

// ---- typing, OK and Cancel --------------------------------------------------------------

TEST_F(InputDialogTest, ClickedKeysTypeAtTheCaretAndOkOrCancelAnswers) {
  struct Case {
    const char* given;
    std::vector<const char*> clicks;  // the last one closes
    const char* answer;
  };
  const Case cases[] = {
      {"", {"bh", "bi", "btOK"}, "hi"},   {"", {"btOK"}, ""},
      {"", {"bh", "bi", "btCancel"}, ""}, {"abc", {"bx", "btOK"}, "xabc"},  // the caret starts at 0
      {"abc", {"bx", "btCancel"}, "abc"}, {"abc", {"b.", "b,", "btOK"}, ".,abc"},
  };
  for (const Case& c : cases) {
    restart();
    Script script;
    RtStr after_first;
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      script.click(RtStr(std::string(c.clicks[i])));
      if (i == 0) script.act([&] { after_first = text_of("tx_text"); });
    }
    EXPECT_EQ(run_input(script, RtStr(std::string(c.given))), RtStr(std::string(c.answer)))
        << c.given << " " << c.clicks.back();
    if (c.clicks.size() > 1) {
      EXPECT_EQ(after_first, RtStr(std::string(c.clicks[0] + 1)) + RtStr(std::string(c.given)));
    }
    EXPECT_EQ(MIVU_IN_INPUT_DLG, 0);
  }
}

TEST_F(InputDialogTest, EnterSpaceAndBackspaceAreKeysLikeTheOthers) {
  Script script;
  std::vector<RtStr> texts;
  std::vector<int32_t> carets;
  auto note = [&] {
    texts.push_back(text_of("tx_text"));
    carets.push_back(prop("tx_text", "SELEND"));
  };
  for (const char* id : {"bx", "by", "b\x08", "b ", "b\n"}) {
    script.click(RtStr(std::string(id)));
    script.act(note);
  }
  script.click("btOK");
  EXPECT_EQ(run_input(script, "ab"), RtStr("x \nab"));
  const std::vector<RtStr> want = {"xab", "xyab", "xab", "x ab", "x \nab"};
  EXPECT_EQ(texts, want);
  EXPECT_EQ(carets, (std::vector<int32_t>{1, 2, 1, 2, 3}));
}

TEST_F(InputDialogTest, CancelIsAbbrechenInGerman) {
  struct Case {
    const char* locale;
    const char* cancel;
    int32_t width;
  };
  const Case cases[] = {{"us", "Cancel", 56}, {"de", "Abbrechen", 80}, {"DE", "Cancel", 56}};
  for (const Case& c : cases) {
    restart();
    rt_headless_set_locale(RtStr(std::string(c.locale)));
    Script script;
    script.act([&] {
      EXPECT_EQ(text_of("btOK"), RtStr("OK")) << c.locale;
      EXPECT_EQ(text_of("btCancel"), RtStr(std::string(c.cancel))) << c.locale;
      EXPECT_EQ(prop("btCancel", "WIDTH"), c.width) << c.locale;
    });
    // The caption stays after a rebuild.
    script.click("bShift").act(
        [&] { EXPECT_EQ(text_of("btCancel"), RtStr(std::string(c.cancel))) << c.locale; });
    script.click("bA").click("btCancel");
    EXPECT_EQ(run_input(script, "alt"), RtStr("alt")) << c.locale;
  }
}

// ---- pages -----------------------------------------------------------------------------

TEST_F(InputDialogTest, ShiftTogglesCapitalsAndCapitalsShiftOnce) {
  Script script;
  std::vector<PageSeen> seen;
  auto note = [&] { seen.push_back(page_seen()); };
  script.act(note);
  for (const char* id : {"bShift", "bShift", "bShift", "bQ", "bq"}) {
    script.click(RtStr(std::string(id)));
    script.act(note);
  }
  script.click("btOK");
  EXPECT_EQ(run_input(script, ""), RtStr("Qq"));
  ASSERT_EQ(seen.size(), 6u);
  // Page 1 at the start; Shift goes to 0, back to 1, to 0, typing nothing.
  const int32_t pages[] = {1, 0, 1, 0, 1, 1};
  const char* texts[] = {"", "", "", "", "Q", "Qq"};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].select, pages[i]) << i;
    EXPECT_EQ(seen[i].upper, pages[i] == 0) << i;
    EXPECT_EQ(seen[i].lower, pages[i] == 1) << i;
    EXPECT_TRUE(seen[i].shift) << i;
    EXPECT_EQ(seen[i].text, RtStr(std::string(texts[i]))) << i;
  }
}

TEST_F(InputDialogTest, TabsSwitchPagesKeepingTextCaretAndSelection) {
  Script script;
  std::vector<PageSeen> seen;
  auto note = [&] { seen.push_back(page_seen()); };
  int32_t marker = 0;
  int32_t tab_clicked = -1;
  script.act([] {
    Mivu_set("tx_text", "SELSTART", "1");
    Mivu_set("tx_text", "SELEND", "3");
  });
  script.tab(2).act(note);       // [0] digits, selection kept
  script.click("b1").act(note);  // [1] replaces "el"; the page stays
  script.tab(0).act(note);       // [2] capitals, caret kept
  // A click on the selected tab, or where a fourth tab would be, changes
  // nothing: no rebuild (the mark survives), no CLICKED.
  script.act([] { Mivu_set("bQ", "SELECT", "5"); });
  script.tab(0).tab(3).act([&] {
    marker = prop("bQ", "SELECT");
    tab_clicked = prop("tab", "CLICKED");
    note();  // [3]
  });
  script.tab(1).act(note);  // [4] lower case
  script.click("btOK");
  EXPECT_EQ(run_input(script, "hello"), RtStr("h1lo"));
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].select, 2);
  EXPECT_TRUE(seen[0].digits);
  EXPECT_FALSE(seen[0].lower || seen[0].upper || seen[0].shift);
  EXPECT_EQ(seen[0].text, RtStr("hello"));
  EXPECT_EQ(seen[0].selstart, 1);
  EXPECT_EQ(seen[0].selend, 3);
  EXPECT_EQ(seen[1].select, 2);
  EXPECT_TRUE(seen[1].digits);
  EXPECT_EQ(seen[1].text, RtStr("h1lo"));
  EXPECT_EQ(seen[1].selend, 2);
  for (std::size_t i = 2; i <= 3; ++i) {
    EXPECT_EQ(seen[i].select, 0) << i;
    EXPECT_TRUE(seen[i].upper) << i;
    EXPECT_EQ(seen[i].selstart, 2) << i;
    EXPECT_EQ(seen[i].selend, 2) << i;
  }
  EXPECT_EQ(marker, 5);
  EXPECT_EQ(tab_clicked, 0);
  EXPECT_EQ(seen[4].select, 1);
  EXPECT_TRUE(seen[4].lower);
}

TEST_F(InputDialogTest, PagesWithoutShiftReportTheMissingKeyOnEveryPass) {
  Script script;
  std::string on_lower;
  std::string on_digits;
  script.idle(3).act([&] { on_lower = take_debug(); });
  script.tab(2).act([] { take_debug(); }).idle(4).act([&] { on_digits = take_debug(); });
  script.click("btOK");
  EXPECT_EQ(run_input(script, ""), RtStr(""));
  EXPECT_EQ(on_lower, "");
  const std::string line = "TXMivu_get: Widget not found bShift\n";
  std::string want;
  for (int i = 0; i < 5; ++i) want += line;
  EXPECT_EQ(on_digits, want);
}

TEST_F(InputDialogTest, LatinOnePageTypesSingleBytes) {
  Script script;
  RtStr captions;
  int32_t ntabs_select = -1;
  PageSeen page3;
  std::vector<RtStr> texts;
  struct Key {
    RtStr id;
    int32_t width;
  };
  std::vector<Key> row4;
  script.act([&] { captions = text_of("tab"); });
  script.tab(3).act([&] {
    ntabs_select = prop("tab", "SELECT");
    page3 = page_seen();
    for (const char* id : {"b\xB4", "b`", "b\xB0", "b ", "b\n"})
      row4.push_back(
          {RtStr(std::string(id)), exists(RtStr(std::string(id))) ? prop(id, "WIDTH") : -1});
  });
  for (const char* id : {"b\xE4", "b\xDF", "b\xC9"}) {
    script.click(RtStr(std::string(id)));
    script.act([&] { texts.push_back(text_of("tx_text")); });
  }
  script.tab(2).act([&] {
    // Page 2's Space is two keys wide.
    texts.push_back(RtStr("space ") + prop("b ", "WIDTH"));
  });
  script.click("btOK");
  const RtStr answer = run_input(script, "", 1);
  EXPECT_EQ(answer, RtStr("\xE4\xDF\xC9"));
  EXPECT_EQ(answer.len(), 3);
  EXPECT_EQ(captions, RtStr("ABC|abc|123|\xC4\xD6\xDC"));
  EXPECT_EQ(ntabs_select, 3);
  EXPECT_TRUE(page3.accents);
  EXPECT_FALSE(page3.shift || page3.lower || page3.digits);
  ASSERT_EQ(row4.size(), 5u);
  const int32_t widths[] = {28, 28, 28, 5 * 28 + 8, 2 * 28 + 2};
  for (std::size_t i = 0; i < row4.size(); ++i) EXPECT_EQ(row4[i].width, widths[i]) << i;
  const std::vector<RtStr> want = {"\xE4", "\xE4\xDF", "\xE4\xDF\xC9", "space 58"};
  EXPECT_EQ(texts, want);
}

TEST_F(InputDialogTest, AllKeysOfEveryPageTypeTheirCharacter) {
  // Every ordinary key of pages 0 to 3 clicked once, in order, then OK.
  const std::string pages[4] = {
      "QWERTYUIOPASDFGHJKL,ZXCVBNM.",
      "qwertyuiopasdfghjkl,zxcvbnm.",
      "@#[]~789/*?!{}=456-+:;()0123,.<>'\"",
      "\xE1\xE9\xED\xF3\xFA\xC1\xC9\xCD\xD3\xDA\xE0\xE8\xEC\xF2\xF9\xC0\xC8\xCC\xD2\xD9"
      "\xE4\xF6\xFC\xC4\xD6\xDC\xDF\xB4`\xB0",
  };
  std::string typed;
  Script script;
  for (int32_t p = 0; p < 4; ++p) {
    for (const char c : pages[p]) {
      // Capitals shift once: back to page 0 before each.
      if (p == 0)
        script.tab(0);
      else
        script.tab(p);
      script.click(RtStr("b") + RtStr(std::string(1, c)));
      typed += c;
    }
  }
  script.click("btOK");
  EXPECT_EQ(run_input(script, "", 1).bytes(), typed);
}

TEST_F(InputDialogTest, PhysicalKeyboardTypesIntoTheFieldAndKeepsThePage) {
  Script script;
  std::vector<PageSeen> seen;
  script.click("bShift");
  script.act([] { rt_headless_type("Z"); }).idle(2).act([&] { seen.push_back(page_seen()); });
  script.act([] { rt_headless_key(RT_KEY_BACKSPACE, true); });
  script.act([] { rt_headless_key(RT_KEY_BACKSPACE, false); });
  script.idle().act([&] { seen.push_back(page_seen()); });
  script.act([] { rt_headless_type("\xFC"); }).idle(2).act([&] { seen.push_back(page_seen()); });
  script.click("btOK");
  EXPECT_EQ(run_input(script, "ab"), RtStr("\xFC"
                                           "ab"));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].text, RtStr("Zab"));
  EXPECT_EQ(seen[0].select, 0);
  EXPECT_TRUE(seen[0].upper);
  EXPECT_EQ(seen[1].text, RtStr("ab"));
  EXPECT_EQ(seen[1].select, 0);
  EXPECT_EQ(seen[2].text, RtStr("\xFC"
                                "ab"));
  EXPECT_EQ(seen[2].select, 0);
}

// ---- opened by the show engine -------------------------------------------------------------

TEST_F(InputDialogTest, HandheldPlatformOpensItFromAnEditableTextField) {
  struct Case {
    const char* platform;
    bool opens;
  };
  const Case cases[] = {{"WINCE", true}, {"GP2X", true}, {"IPHONE", true}, {"WIN32", false}};
  for (const Case& c : cases) {
    restart();
    rt_headless_set_platform_name(RtStr(std::string(c.platform)));
    Mivu_pushdialog(0, 0, 640, 480);
    EXPECT_EQ(MIVU_AUTO_INPUT_DLG, c.opens ? 1 : 0) << c.platform;
    Mivu_text("name", "old", 200, 40);
    int32_t in_dlg = 0;
    Script script;
    script.click("name");
    script.then([] { return mivu_stack.size() == 2; }).act([&] {
      in_dlg = rt_int(MIVU_IN_INPUT_DLG);
    });
    script.click("bn").click("be").click("bw").click("btOK");
    script.install();
    for (int i = 0; i < 60 && text_of("name") == RtStr("old"); ++i) {
      Mvshow(0);
      rt_present_frame();
    }
    rt_headless_on_dispatch({});
    EXPECT_EQ(text_of("name"), RtStr(c.opens ? "newold" : "old")) << c.platform;
    EXPECT_EQ(in_dlg, c.opens ? 1 : 0) << c.platform;
    EXPECT_EQ(mivu_stack.size(), 1);
    EXPECT_EQ(MIVU_IN_INPUT_DLG, 0);
    EXPECT_EQ(gMivuMinControlDimension, 16);
    EXPECT_EQ(prop("name", "CLICKED"), 0);
  }
}

// ---- for the eye --------------------------------------------------------------------------

TEST_F(InputDialogTest, KeyboardFrameIsSavedAsPng) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_widget("lbl", "Beneath, not shown", 0, 0);
  RtImage shot;
  Script script;
  script.click("bShift").click("bH").click("ba").click("bl").click("bl").click("bo");
  script.click("b ").tab(3).click("b\xFC").click("b\xDF");
  // The pointer resting on a key shows its tooltip after 500 ms.
  script.act([] { rt_headless_mouse(prop("b\xE4", "XPOS") + 10, prop("b\xE4", "YPOS") + 10); });
  script.idle(40).act([&] { shot = rt_headless_presented(); });
  script.click("btOK");
  EXPECT_EQ(run_input(script, "", 1), RtStr("Hallo \xFC\xDF"));
  ASSERT_FALSE(shot.empty());
  save_for_a_person(shot, "mivu_input_keyboard.png");
}

}  // namespace
