// The colour picker: its dialog, the colour and numbers that slider settings
// give (brightness rule, truncation), OK and Cancel, the order of a pass, the
// preview following the dialog, and a colour button that opens it through
// the show engine.
#include <functional>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"

namespace {

using ColourPicker = ShowTest;

bool picker_open() {
  return !mivu_stack.empty() && mivu_current_dialog().main.text_Str == RtStr("Color Picker");
}

// One scripted user action, run at a presentation while the picker is open.
// Runs again at the input polls of the same frame, so it only sets state.
using Step = std::function<void()>;

// Left button down over widget id, dx pixels right of its left edge.
Step press(const char* id, int32_t dx) {
  return [id, dx] {
    rt_headless_mouse(prop(id, "XPOS") + dx, prop(id, "YPOS") + prop(id, "HEIGHT") / 2, true);
  };
}
Step press_centre(const char* id) {
  return [id] {
    rt_headless_mouse(prop(id, "XPOS") + prop(id, "WIDTH") / 2,
                      prop(id, "YPOS") + prop(id, "HEIGHT") / 2, true);
  };
}
Step release() {
  return [] {
    const RtHeadlessInput& in = rt_headless_input();
    rt_headless_mouse(in.mx, in.my, false);
  };
}
Step idle() {
  return [] {};
}
// A press and release, one presentation apart.
void click(std::vector<Step>& steps, Step down) {
  steps.push_back(std::move(down));
  steps.push_back(release());
}

// Plays the steps from the picker's first presentation on (step i at its
// presentation i); `inspect` sees every presentation of the picker first.
struct PickerUser {
  std::vector<Step> steps;
  std::function<void(int64_t)> inspect;
  int64_t opened = -1;    // presentations before the picker's first one
  int64_t last_step = 0;  // picker presentation of the last step

  void operator()(int64_t frames) {
    if (!picker_open()) return;
    if (opened < 0) opened = frames - 1;
    const int64_t f = frames - opened - 1;
    if (inspect) inspect(f);
    if (f < static_cast<int64_t>(steps.size())) {
      steps[static_cast<std::size_t>(f)]();
      last_step = f;
    } else if (f > static_cast<int64_t>(steps.size()) + 40) {
      rt_headless_close_window();  // never hang: the program ends
    }
  }
};

struct Fields {
  RtStr r, g, b, h;
};

Fields fields_now() {
  return {Mivu_get_Str("tx_R", "TEXT"), Mivu_get_Str("tx_G", "TEXT"), Mivu_get_Str("tx_B", "TEXT"),
          Mivu_get_Str("tx_H", "TEXT")};
}

// Runs the picker directly; `fields` gets the numbers shown at the picker's
// last presentation.
int32_t run_picker(int32_t colour, PickerUser& user, Fields* fields = nullptr) {
  auto inspect = user.inspect;
  user.inspect = [&, inspect](int64_t f) {
    if (fields) *fields = fields_now();
    if (inspect) inspect(f);
  };
  rt_headless_on_dispatch([&user](int64_t frames) { user(frames); });
  const int32_t answer = Mivu_colorpicker(colour);
  rt_headless_on_dispatch({});
  return answer;
}

// ---- the dialog -----------------------------------------------------------------------------

TEST_F(ColourPicker, OpensWithTheGivenColourAndAnswersItUnchangedOnOk) {
  main_dialog();
  struct Seen : DialogBox {
    int32_t stack = 0;
    std::vector<std::string> order;
    Fields fields;
    RtStr sl_r, sl_g, sl_b, sl_h;
    int32_t readonly = 0;
    int32_t tx_w = 0, sl_w = 0, frame_w = 0, frame_align = 0;
    RtStr ok, cancel;
    int32_t ok_w = 0, ok_h = 0, cancel_w = 0, cancel_h = 0;
    int32_t preview = 0, outline_left = 0, outline_top = 0, corner = 0;
    double t1 = 0, t2 = 0;
  } s;
  PickerUser user;
  // Three idle presentations, then OK.
  user.steps = {idle(), idle(), idle()};
  click(user.steps, press_centre("bt_ok"));
  user.inspect = [&s](int64_t f) {
    // First dispatch of a presentation only; the input polls follow it.
    if (f == 1 && s.t1 == 0) s.t1 = rt_time_ms();
    if (f == 2 && s.t2 == 0) s.t2 = rt_time_ms();
    if (f != 0 || !s.order.empty()) return;
    s.read_box();
    s.stack = mivu_stack.size();
    const MIVU_DLG& d = mivu_current_dialog();
    for (int32_t i = 0; i < d.order.size(); ++i) {
      const MIVU_WDG& w = d.widgets[d.order[i].index];
      const bool named = !w.id_Str.view().starts_with("iwdg%") &&
                         !w.id_Str.view().starts_with("ID_SPACER_") &&
                         !(w.type_Str == RtStr("UNFRAME"));
      s.order.push_back(w.type_Str.bytes() + ":" + (named ? w.id_Str.bytes() : w.text_Str.bytes()));
    }
    s.fields = fields_now();
    s.sl_r = Mivu_get_Str("sl_R", "TEXT");
    s.sl_g = Mivu_get_Str("sl_G", "TEXT");
    s.sl_b = Mivu_get_Str("sl_B", "TEXT");
    s.sl_h = Mivu_get_Str("sl_H", "TEXT");
    for (const char* id : {"tx_R", "tx_G", "tx_B", "tx_H"}) s.readonly += prop(id, "READONLY");
    s.tx_w = prop("tx_R", "WIDTH");
    s.sl_w = prop("sl_R", "WIDTH");
    s.frame_w = prop("fr_center", "WIDTH");
    s.frame_align = prop("fr_center", "ALIGN");
    s.ok = Mivu_get_Str("bt_ok", "TEXT");
    s.ok_w = prop("bt_ok", "WIDTH");
    s.ok_h = prop("bt_ok", "HEIGHT");
    s.cancel = Mivu_get_Str("bt_cancel", "TEXT");
    s.cancel_w = prop("bt_cancel", "WIDTH");
    s.cancel_h = prop("bt_cancel", "HEIGHT");
    // The preview: 128 x 64 at (2 tx, 2 ty) of the dialog, outlined in black
    // without the corner pixels.
    const RtImage& shown = rt_headless_presented();
    s.preview = rt_colour_of_pixel(shown.at(16 + 64, 16 + 32));
    s.outline_left = rt_colour_of_pixel(shown.at(16, 16 + 32));
    s.outline_top = rt_colour_of_pixel(shown.at(16 + 64, 16));
    s.corner = rt_colour_of_pixel(shown.at(16, 16));
  };

  // Blue 0x80, green 0xFF, red 0: a colour that no slider round trip keeps.
  const int32_t given = 0x80FF00;
  EXPECT_EQ(run_picker(given, user), given);

  EXPECT_EQ(s.stack, 2);
  EXPECT_EQ(s.x, 0);
  EXPECT_EQ(s.y, 0);
  EXPECT_EQ(s.w, 240);
  EXPECT_EQ(s.h, 240);
  EXPECT_EQ(s.moveable, 1);
  EXPECT_EQ(s.caption, RtStr("Color Picker"));
  const std::vector<std::string> order = {
      "SPACER:",     "WIDGET:R",    "SLIDER:sl_R",     "TEXT:tx_R",    "SPACER:",
      "WIDGET:G",    "SLIDER:sl_G", "TEXT:tx_G",       "SPACER:",      "WIDGET:B",
      "SLIDER:sl_B", "TEXT:tx_B",   "SPACER:",         "WIDGET:H",     "SLIDER:sl_H",
      "TEXT:tx_H",   "SPACER:",     "FRAME:fr_center", "BUTTON:bt_ok", "BUTTON:bt_cancel",
      "UNFRAME:"};
  EXPECT_EQ(s.order, order);
  // Fields at INT(component x 255.01): 0x80 / 255 x 255.01 = 128.005.
  EXPECT_EQ(s.fields.r, RtStr("0"));
  EXPECT_EQ(s.fields.g, RtStr("255"));
  EXPECT_EQ(s.fields.b, RtStr("128"));
  EXPECT_EQ(s.fields.h, RtStr("50"));
  EXPECT_EQ(s.sl_r, RtStr("0"));
  EXPECT_EQ(s.sl_g, RtStr("1"));
  EXPECT_EQ(s.sl_b, RtStr("0.5019607843"));
  EXPECT_EQ(s.sl_h, RtStr("0.5"));
  EXPECT_EQ(s.readonly, 4);
  EXPECT_EQ(s.tx_w, 24);  // 3 font cells
  EXPECT_EQ(s.sl_w, 100);
  EXPECT_EQ(s.frame_w, 200);
  EXPECT_EQ(s.frame_align, 0);
  EXPECT_EQ(s.ok, RtStr("OK"));
  EXPECT_EQ(s.ok_w, 64);
  EXPECT_EQ(s.ok_h, 32);
  EXPECT_EQ(s.cancel, RtStr("Cancel"));
  EXPECT_EQ(s.cancel_w, 128);
  EXPECT_EQ(s.cancel_h, 32);
  EXPECT_EQ(s.preview, given);
  EXPECT_EQ(s.outline_left, 0);
  EXPECT_EQ(s.outline_top, 0);
  EXPECT_EQ(s.corner, given);
  // A pass without input waits for input after its frame: 15 polls of 5 ms.
  EXPECT_GE(s.t2 - s.t1, 75);

  // Nothing survives the call.
  EXPECT_EQ(mivu_stack.size(), 1);
  EXPECT_EQ(mivu_index_widget(mivu_current_dialog(), "sl_R", 0), -1);
  EXPECT_EQ(take_debug(), "");
}

// ---- colour from the sliders -------------------------------------------------------------------

TEST_F(ColourPicker, SlidersGiveTheColourAndNumbersByTheBrightnessRule) {
  struct Move {
    const char* slider;
    int32_t dx;  // press position in the 100-pixel slider
    const char* text;
  };
  struct Case {
    const char* name;
    int32_t given;
    std::vector<Move> moves;
    int32_t answer;
    Fields fields;
  };
  // dx 97 gives 1, 3 gives 0, 51 gives 0.5, 73 gives 0.75, 86 gives 0.89,
  // 59 gives 0.59.
  const std::vector<Case> cases = {
      // R stays 1, brightness at its middle: nothing changes, H counts 100.
      {"middle", 0x0000FF, {{"sl_R", 97, "1"}}, 0x0000FF, {"255", "0", "0", "100"}},
      // Upper half: h = 0.5 mixes halfway towards white.
      {"brighter", 0x0000FF, {{"sl_H", 73, "0.75"}}, 0x7F7FFF, {"255", "127", "127", "50"}},
      {"black", 0x0000FF, {{"sl_H", 3, "0"}}, 0x000000, {"0", "0", "0", "0"}},
      {"white", 0x0000FF, {{"sl_H", 97, "1"}}, 0xFFFFFF, {"255", "255", "255", "100"}},
      // 0.5 x 255 = 127.5 is truncated, not rounded.
      {"truncated", 0x000000, {{"sl_R", 51, "0.5"}}, 0x00007F, {"127", "0", "0", "100"}},
      // 0.89 + 0.11 x 0.18 = 0.9098: 231.999 in the colour, 232.008 in the
      // field; G and B mix up from 0 to 0.18.
      {"factors",
       0x000000,
       {{"sl_R", 86, "0.89"}, {"sl_H", 59, "0.59"}},
       0x2D2DE7,
       {"232", "45", "45", "18"}},
      // Each slider reports by itself.
      {"green", 0x0000FF, {{"sl_G", 51, "0.5"}}, 0x007FFF, {"255", "127", "0", "100"}},
      {"blue", 0x0000FF, {{"sl_B", 97, "1"}}, 0xFF00FF, {"255", "0", "255", "100"}},
  };
  for (const Case& c : cases) {
    restart();
    Mivu_pushdialog(0, 0, 640, 480);
    PickerUser user;
    for (const Move& m : c.moves) click(user.steps, press(m.slider, m.dx));
    std::vector<std::string> texts;
    user.inspect = [&](int64_t f) {
      if (f != static_cast<int64_t>(c.moves.size()) * 2 || !texts.empty()) return;
      for (const Move& m : c.moves)
        texts.push_back(Mivu_get_Str(RtStr(std::string(m.slider)), "TEXT").bytes());
    };
    click(user.steps, press_centre("bt_ok"));
    Fields fields;
    const int32_t answer = run_picker(c.given, user, &fields);
    EXPECT_EQ(answer, c.answer) << c.name << std::hex << " got 0x" << answer;
    EXPECT_EQ(fields.r, c.fields.r) << c.name;
    EXPECT_EQ(fields.g, c.fields.g) << c.name;
    EXPECT_EQ(fields.b, c.fields.b) << c.name;
    EXPECT_EQ(fields.h, c.fields.h) << c.name;
    // The sliders keep what the user set.
    ASSERT_EQ(texts.size(), c.moves.size()) << c.name;
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], c.moves[i].text) << c.name;
  }
}

TEST_F(ColourPicker, CancelAnswersTheGivenColourAfterTheSlidersMoved) {
  Mivu_pushdialog(0, 0, 640, 480);
  PickerUser user;
  click(user.steps, press("sl_H", 3));
  click(user.steps, press("sl_G", 97));
  click(user.steps, press_centre("bt_cancel"));
  Fields fields;
  EXPECT_EQ(run_picker(0x123456, user, &fields), 0x123456);
  // The dialog had followed the sliders before Cancel.
  EXPECT_EQ(fields.g, RtStr("0"));
  EXPECT_EQ(fields.h, RtStr("0"));
  EXPECT_EQ(mivu_stack.size(), 1);
}

// ---- order of a pass -------------------------------------------------------------------------

TEST_F(ColourPicker, PreviewShowsANewColourInTheFrameOfTheDragAndOkClosesAfterItsFrame) {
  main_dialog();
  PickerUser user;
  click(user.steps, press("sl_H", 3));
  click(user.steps, press_centre("bt_ok"));
  std::vector<int32_t> preview;
  int64_t frames_at_open = -1;
  user.inspect = [&](int64_t f) {
    if (frames_at_open < 0) frames_at_open = rt_headless_frames_presented();
    if (static_cast<int64_t>(preview.size()) == f)
      preview.push_back(rt_colour_of_pixel(rt_headless_presented().at(80, 48)));
  };
  EXPECT_EQ(run_picker(0x00FF00, user), 0x000000);
  // Presentation 0 had no input yet; the pass that saw the press (presented
  // as 1) already drew black. The release of OK was seen by the pass
  // presented as 4, which then closed the picker without another frame.
  ASSERT_EQ(preview.size(), 5u);
  EXPECT_EQ(preview[0], 0x00FF00);
  EXPECT_EQ(preview[1], 0x000000);
  EXPECT_EQ(rt_headless_frames_presented() - frames_at_open, 4);
  // The dialog below is shown dimmed meanwhile.
  EXPECT_EQ(rt_colour_of_pixel(rt_headless_presented().at(600, 400)), 0x808080);
}

TEST_F(ColourPicker, PreviewMovesWithTheDialog) {
  main_dialog();
  PickerUser user;
  // Drag by the caption strip from (100, 4) to (150, 84): x and y differ, so
  // each of the preview's coordinates must follow its own.
  user.steps = {[] { rt_headless_mouse(100, 4, true); }, [] { rt_headless_mouse(150, 84, true); },
                release(), idle()};
  click(user.steps, press_centre("bt_cancel"));
  int32_t xpos = -1;
  int32_t ypos = -1;
  int32_t at_new = -1;
  int32_t at_new_near = -1;
  int32_t at_old = -1;
  user.inspect = [&](int64_t f) {
    if (f != 3) return;
    xpos = prop("", "XPOS");
    ypos = prop("", "YPOS");
    // Near both corners of the preview at (66, 96): outside where it would
    // be had only one of the coordinates followed, or had they swapped.
    at_new = rt_colour_of_pixel(rt_headless_presented().at(66 + 124, 96 + 60));
    at_new_near = rt_colour_of_pixel(rt_headless_presented().at(66 + 4, 96 + 4));
    at_old = rt_colour_of_pixel(rt_headless_presented().at(16 + 4, 16 + 4));
  };
  EXPECT_EQ(run_picker(0x3060C0, user), 0x3060C0);
  EXPECT_EQ(xpos, 50);
  EXPECT_EQ(ypos, 80);
  EXPECT_EQ(at_new, 0x3060C0);
  EXPECT_EQ(at_new_near, 0x3060C0);
  EXPECT_NE(at_old, 0x3060C0);
}

// ---- through the show engine ------------------------------------------------------------------

TEST_F(ColourPicker, ColourButtonTakesTheAnswerAndReportsAClickAlsoOnCancel) {
  struct Case {
    const char* name;
    bool ok;
    RtStr text;
  };
  const Case cases[] = {{"ok", true, "SPR_C0"}, {"cancel", false, "SPR_C255"}};
  for (const Case& c : cases) {
    restart();
    Mivu_pushdialog(0, 0, 640, 480);
    Mivu_widget("lbl", "Colour:", 0, 0);
    Mivu_button("col", "SPR_C255", 0, 0);
    PickerUser user;
    click(user.steps, press("sl_H", 3));  // black
    click(user.steps, press_centre(c.ok ? "bt_ok" : "bt_cancel"));
    int32_t x = 0;
    int32_t y = 0;
    rt_headless_on_dispatch([&](int64_t frames) {
      if (picker_open()) {
        user(frames);
        return;
      }
      // The application's frames: a click on the colour button.
      if (frames == 2) {
        x = prop("col", "XPOS") + 16;
        y = prop("col", "YPOS") + 16;
        rt_headless_mouse(x, y, true);
      }
      if (frames == 3) rt_headless_mouse(x, y, false);
    });
    int32_t passes = 0;
    while (passes < 10 && prop("col", "CLICKED") == 0) {
      pass();
      ++passes;
    }
    rt_headless_on_dispatch({});
    EXPECT_EQ(passes, 3) << c.name;
    EXPECT_GE(user.opened, 0) << c.name;
    EXPECT_EQ(Mivu_get_Str("col", "TEXT"), c.text) << c.name;
    EXPECT_EQ(prop("col", "CLICKED"), 1) << c.name;
    EXPECT_EQ(mivu_stack.size(), 1) << c.name;
    EXPECT_EQ(take_debug(), "") << c.name;
  }
}

}  // namespace
