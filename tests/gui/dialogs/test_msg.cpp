// The message box: its dialog, captions by language, geometry, the order
// of a pass, what it answers for the button a scripted user clicks, and one
// frame of it over a dialog saved for a person to look at.
#include <functional>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"

namespace {

using MessageBox = ShowTest;

struct MsgRun {
  double answer = -1;
  int64_t release_frame = 0;     // the dispatch after which the last click went up
  int64_t frames_at_return = 0;  // presentations when Mivu_msg returned
};

// Runs Mivu_msg with a scripted user who clicks the widgets `clicks` of the
// box in turn: after presentation first + 2 i the left button goes down over
// the centre of click i, after the next one it comes up. `inspect` sees every
// dispatch first, while the box is the current dialog.
MsgRun run_msg(const RtStr& text, int32_t yes_no, const RtStr& caption,
               std::vector<const char*> clicks, std::function<void(int64_t)> inspect = {},
               int64_t first = 2) {
  MsgRun run;
  const int64_t start = rt_headless_frames_presented();
  int32_t x = 0;
  int32_t y = 0;
  rt_headless_on_dispatch([&](int64_t frames) {
    const int64_t f = frames - start;
    if (inspect) inspect(f);
    const int64_t i = (f - first) / 2;
    if (f < first || i >= static_cast<int64_t>(clicks.size())) {
      if (f > first + 40) rt_headless_close_window();  // never hang: the program ends
      return;
    }
    if ((f - first) % 2 == 0) {
      centre_of(clicks[static_cast<std::size_t>(i)], x, y);
      rt_headless_mouse(x, y, true);
    } else {
      rt_headless_mouse(x, y, false);
      run.release_frame = f;
    }
  });
  run.answer = Mivu_msg(text, yes_no, caption);
  run.frames_at_return = rt_headless_frames_presented() - start;
  rt_headless_on_dispatch({});
  return run;
}

// What the box looked like after its first frame.
struct BoxState : DialogBox {
  RtStr message, yes, no;
  int32_t text_w = 0, text_x = 0, text_align = 0;
  int32_t yes_x = 0, yes_y = 0, yes_w = 0, yes_h = 0, yes_hide = 0, yes_align = 0;
  int32_t no_x = 0, no_y = 0, no_hide = 0;
  int32_t frame_w = 0, frame_align = 0;
  int32_t stack = 0;
};

std::function<void(int64_t)> capture_at(int64_t frame, BoxState& s) {
  return [frame, &s](int64_t f) {
    if (f != frame) return;
    s.read_box();
    s.message = Mivu_get_Str("tx_text", "TEXT");
    s.text_w = prop("tx_text", "WIDTH");
    s.text_x = prop("tx_text", "XPOS");
    s.text_align = prop("tx_text", "ALIGN");
    s.yes = Mivu_get_Str("bt_yes", "TEXT");
    s.yes_x = prop("bt_yes", "XPOS");
    s.yes_y = prop("bt_yes", "YPOS");
    s.yes_w = prop("bt_yes", "WIDTH");
    s.yes_h = prop("bt_yes", "HEIGHT");
    s.yes_hide = prop("bt_yes", "HIDE");
    s.yes_align = prop("bt_yes", "ALIGN");
    s.no = Mivu_get_Str("bt_no", "TEXT");
    s.no_x = prop("bt_no", "XPOS");
    s.no_y = prop("bt_no", "YPOS");
    s.no_hide = prop("bt_no", "HIDE");
    s.frame_w = prop("fr_buttons", "WIDTH");
    s.frame_align = prop("fr_buttons", "ALIGN");
    s.stack = mivu_stack.size();
  };
}

// ---- notice and question ---------------------------------------------------------------

TEST_F(MessageBox, NoticeShowsOneCentredOkInEveryLanguage) {
  for (const char* locale : {"us", "de"}) {
    restart();
    rt_headless_set_locale(RtStr(std::string(locale)));
    main_dialog();
    BoxState s;
    const MsgRun run = run_msg("Saved.", 0, "Information", {"bt_yes"}, capture_at(1, s));
    EXPECT_EQ(run.answer, 1) << locale;
    EXPECT_EQ(s.stack, 2);
    // 213 x 150 at (213, 120), draggable, captioned.
    EXPECT_EQ(s.x, 213);
    EXPECT_EQ(s.y, 120);
    EXPECT_EQ(s.w, 213);
    EXPECT_EQ(s.h, 150);
    EXPECT_EQ(s.moveable, 1);
    EXPECT_EQ(s.caption, RtStr("Information"));
    // The message: 16 narrower than the box, centred in the client area
    // (216 + (207 - 197) / 2).
    EXPECT_EQ(s.message, RtStr("Saved."));
    EXPECT_EQ(s.text_w, 197);
    EXPECT_EQ(s.text_align, 0);
    EXPECT_EQ(s.text_x, 221);
    // One "OK", centred in the centred frame: 216 + (207 - 130) / 2 = 254,
    // then 254 + (130 - 64) / 2.
    EXPECT_EQ(s.yes, RtStr("OK")) << locale;
    EXPECT_EQ(s.yes_align, 0);
    EXPECT_EQ(s.yes_x, 287);
    EXPECT_EQ(s.yes_w, 64);
    EXPECT_EQ(s.yes_h, 32);
    EXPECT_EQ(s.no_hide, 1);
    EXPECT_EQ(s.frame_w, 130);
    EXPECT_EQ(s.frame_align, 0);
    // Nothing survives the call.
    EXPECT_EQ(mivu_stack.size(), 1);
    EXPECT_EQ(mivu_index_widget(mivu_current_dialog(), "bt_yes", 0), -1);
    EXPECT_EQ(take_debug(), "") << locale;
  }
}

TEST_F(MessageBox, QuestionAnswersByTheButtonInTheLanguageOfTheUser) {
  struct Case {
    const char* locale;
    const char* click;
    const char* yes;
    const char* no;
    double answer;
  };
  // Only exactly "de" changes the captions.
  const Case cases[] = {
      {"us", "bt_yes", "Yes", "No", 1},  {"us", "bt_no", "Yes", "No", 0},
      {"de", "bt_yes", "Ja", "Nein", 1}, {"de", "bt_no", "Ja", "Nein", 0},
      {"fr", "bt_yes", "Yes", "No", 1},  {"DE", "bt_no", "Yes", "No", 0},
      {"d", "bt_no", "Yes", "No", 0},
  };
  for (const Case& c : cases) {
    restart();
    rt_headless_set_locale(RtStr(std::string(c.locale)));
    main_dialog();
    BoxState s;
    const MsgRun run = run_msg("Overwrite?", 7, "Information", {c.click}, capture_at(1, s));
    EXPECT_EQ(run.answer, c.answer) << c.locale << " " << c.click;
    EXPECT_EQ(s.yes, RtStr(std::string(c.yes))) << c.locale;
    EXPECT_EQ(s.no, RtStr(std::string(c.no))) << c.locale;
    // Side by side in the centred frame.
    EXPECT_EQ(s.yes_hide, 0);
    EXPECT_EQ(s.no_hide, 0);
    EXPECT_EQ(s.yes_align, -1);
    EXPECT_EQ(s.yes_x, 254);
    EXPECT_EQ(s.no_x, 254 + 64 + 2);
    EXPECT_EQ(s.no_y, s.yes_y);
    EXPECT_EQ(mivu_stack.size(), 1);
  }
}

TEST_F(MessageBox, PassPresentsTheFrameBeforeTestingTheButtons) {
  main_dialog();
  BoxState s;
  // A click on the message first: the box stays.
  const MsgRun run = run_msg("Done.", 0, "Information", {"tx_text", "bt_yes"}, capture_at(1, s));
  ASSERT_EQ(run.answer, 1);
  EXPECT_EQ(run.release_frame, 5);
  // The pass that saw the release presented its frame, then returned.
  EXPECT_EQ(run.frames_at_return, run.release_frame + 1);
  // That frame shows the box with its OK button hot, over the dimmed dialog.
  const RtImage& shown = rt_headless_presented();
  EXPECT_EQ(rt_colour_of_pixel(shown.at(s.yes_x + 32, s.yes_y + 31)), 0xFF9040);
  EXPECT_EQ(rt_colour_of_pixel(shown.at(5, 470)), 0x808080);
}

// ---- geometry -----------------------------------------------------------------------

TEST_F(MessageBox, WidthIsAThirdOfTheScreenButAtLeast148) {
  struct Case {
    int32_t sw, sh, want_x, want_y, want_w;
  };
  const Case cases[] = {
      {640, 480, 213, 120, 213},
      {447, 480, 149, 120, 149},
      {446, 480, 149, 120, 148},
      {300, 400, 76, 100, 148},
  };
  for (const Case& c : cases) {
    RtProjectSettings settings;
    settings.screen_width = c.sw;
    settings.screen_height = c.sh;
    restart(settings);
    BoxState s;
    EXPECT_EQ(run_msg("Hi", 0, "", {"bt_yes"}, capture_at(1, s)).answer, 1);
    EXPECT_EQ(s.x, c.want_x) << c.sw;
    EXPECT_EQ(s.y, c.want_y) << c.sw;
    EXPECT_EQ(s.w, c.want_w) << c.sw;
    EXPECT_EQ(s.h, 150) << c.sw;
    EXPECT_EQ(s.text_w, c.want_w - 16) << c.sw;
  }
}

TEST_F(MessageBox, DragsByItsCaptionBarAlsoWithoutCaption) {
  main_dialog();
  BoxState moved;
  auto drag = [&](int64_t f) {
    if (f == 1) rt_headless_mouse(300, 123, true);  // on the strip (213, 120, 213, 8)
    if (f == 2) rt_headless_mouse(330, 143, true);
    if (f == 3) rt_headless_mouse(330, 143, false);
    capture_at(4, moved)(f);
  };
  EXPECT_EQ(run_msg("Move me", 0, "", {"bt_yes"}, drag, 4).answer, 1);
  EXPECT_EQ(moved.caption, RtStr(""));
  EXPECT_EQ(moved.x, 243);
  EXPECT_EQ(moved.y, 140);
  EXPECT_EQ(moved.yes_x, 287 + 30);
}

TEST_F(MessageBox, LongMessageScrollsInsteadOfGrowing) {
  main_dialog();
  RtStr text;
  for (int i = 0; i < 120; ++i) text += RtStr("word ");
  int32_t smax = 0;
  int32_t height = 0;
  int32_t yes_bottom = 0;
  auto scroll = [&](int64_t f) {
    MIVU_DLG& d = mivu_current_dialog();
    if (f == 2) {
      smax = d.main.smax;
      height = prop("", "HEIGHT");
      d.main.scroll = d.main.smax;  // where dragging the bar down ends
    }
    if (f == 3) yes_bottom = prop("bt_yes", "YPOS") + prop("bt_yes", "HEIGHT");
  };
  EXPECT_EQ(run_msg(text, 0, "Information", {"bt_yes"}, scroll, 3).answer, 1);
  EXPECT_GT(smax, 0);
  EXPECT_EQ(height, 150);
  // Scrolled to its end, the OK button is inside the client area.
  EXPECT_LE(yes_bottom, 120 + 12 + 150 - 3);
}

// A word wider than the label (a path, typically) would be cut off at its
// edge: it is broken into lines that fit, after a "/" where there is one.
TEST_F(MessageBox, WordsWiderThanTheBoxAreBrokenToFit) {
  const struct {
    const char* text;
    const char* want;  // at 80 pixels, ten 8-pixel cells
  } cases[] = {
      {"fits in ten", "fits in ten"},
      {"exactly10c and more", "exactly10c and more"},
      {"/usr/local/share/x", "/usr/\nlocal/\nshare/x"},
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghij\nklmnopqrst\nuvwxyz"},
      {"/abcdefghijklmn", "/abcdefghi\njklmn"},  // a "/" only in first place
      {"open /tmp/abcdefghijkl/o.zant\nNo such file",
       "open /tmp/\nabcdefghij\nkl/o.zant\nNo such file"},
      {"tabs\tand  blanks\tstay", "tabs\tand  blanks\tstay"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mivu_msg_fold(RtStr(std::string(c.text)), 80), RtStr(std::string(c.want))) << c.text;
  }

  main_dialog();
  BoxState s;
  int32_t text_h = 0;
  RtImage shot;
  auto look = [&](int64_t f) {
    capture_at(1, s)(f);
    if (f == 2) {
      text_h = prop("tx_text", "HEIGHT");
      shot = rt_headless_presented();
    }
  };
  const RtStr text =
      "Unable to open /home/someone/projects/sprites/level-one/out.zant\nPermission denied";
  EXPECT_EQ(run_msg(text, 0, "Information", {"bt_yes"}, look, 3).answer, 1);
  EXPECT_EQ(s.message, RtStr("Unable to open /home/someone/projects/\nsprites/level-one/\nout.zant"
                             "\nPermission denied"));
  // "Unable to open", the three parts of the path, the reason: five lines.
  EXPECT_EQ(text_h, 5 * 8);
  save_for_a_person(shot, "mivu_message_box_path.png");
}

// ---- for the eye ----------------------------------------------------------------------------

TEST_F(MessageBox, QuestionOverADialogIsSavedAsPng) {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_set("", "TEXT", "Hexquill");
  Mivu_widget("lbl", "Images to convert:", 0, 0);
  Mivu_spacer(10000, 0);
  Mivu_button("under", "Process", 300, 300);  // beneath the box's buttons
  rt_sprite_set(1, RtImage(24, 16, rt_pixel_from_colour(0x30A0F0)));
  Mivu_button("spr", "SPR_B1", 0, 0);
  Mivu_button("col", "SPR_C65280", 0, 0);

  RtImage shot;
  int32_t under_clicked = 0;
  auto look = [&](int64_t f) {
    if (f == 1) {
      int32_t x = 0;
      int32_t y = 0;
      centre_of("bt_yes", x, y);
      rt_headless_mouse(x, y);  // resting on "Yes": drawn hot
    }
    if (f == 3) shot = rt_headless_presented();
    const MIVU_DLG& below = mivu_stack[0];
    under_clicked |= below.widgets[mivu_index_widget(mivu_stack[0], "under", 0)].clicked;
  };
  const MsgRun run = run_msg("Overwrite the output file?", 1, "Information", {"bt_no"}, look, 3);
  EXPECT_EQ(run.answer, 0);
  EXPECT_EQ(under_clicked, 0);  // the dialog below gets no input
  ASSERT_FALSE(shot.empty());
  // The box's outline beside its caption bar, undimmed; the white client
  // area of the dialog below dimmed to half.
  EXPECT_EQ(rt_colour_of_pixel(shot.at(213, 125)), 0xC0C0C0);
  EXPECT_EQ(rt_colour_of_pixel(shot.at(630, 470)), 0x808080);

  save_for_a_person(shot, "mivu_message_box.png");
}

}  // namespace
