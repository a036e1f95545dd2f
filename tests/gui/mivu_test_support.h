// The toolkit tests' one set of helpers and fixtures: a fresh headless
// runtime and toolkit for every test (debug output collected); passes of the
// show engine driven as a user would, with pointer and property helpers; a
// user widget kind that records its input and fills its box; popup targets
// that stand in for the toolkit's own dialogs; and an uncaptioned dialog at
// the screen's corner for the widget tests, with the fonts and colour rules
// they check drawn widgets with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mivu.h"
#include "mivu_dialogs_internal.h"
#include "mivu_internal.h"
#include "mivu_test_hooks.h"
#include "mivu_widgets_internal.h"
#include "rt.h"
#include "rt_headless.h"
#include "support/rt_test_support.h"

// ---- a fresh runtime and toolkit ---------------------------------------------------

class MivuTest : public ::testing::Test {
 protected:
  void SetUp() override { start(RtProjectSettings{}); }
  void TearDown() override { mivu_reset(); }

  // Restarts the runtime with other settings (screen size, frame rate) and
  // puts the toolkit back at its start.
  static void start(const RtProjectSettings& settings) {
    rt_headless_start(settings);
    mivu_reset();
    rt_headless_set_debugger(true);
  }

  // The debug text collected since the last call, and cleared.
  static std::string take_debug() {
    std::string s = rt_headless_debug_output().bytes();
    rt_headless_clear_debug_output();
    return s;
  }
};

// The code a program end carries, or kNoProgramEnd when f returns normally. The
// runtime allows one end per start, so after an end it is started again
// (same settings, debugger attached); the toolkit's state is kept.
template <class F>
int32_t program_end_code(F&& f) {
  const int32_t code = program_end_code_of(f);
  if (code != kNoProgramEnd) {
    const RtProjectSettings settings = rt_project_settings();
    rt_headless_start(settings);
    rt_headless_set_debugger(true);
  }
  return code;
}

// ---- the frame ---------------------------------------------------------------------

// 0xBBGGRR colour of a pixel of the frame under construction.
inline int32_t frame_colour(int32_t x, int32_t y) {
  return rt_colour_of_pixel(rt_frame().at(x, y));
}

// Number of pixels of a colour in the rectangle x0..x0+w-1, y0..y0+h-1.
inline int32_t count_colour(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t colour) {
  int32_t n = 0;
  for (int32_t y = y0; y < y0 + h; ++y)
    for (int32_t x = x0; x < x0 + w; ++x)
      if (frame_colour(x, y) == colour) ++n;
  return n;
}

// Saves an image as a PNG a person may look at, in the test output folder.
inline void save_for_a_person(const RtImage& image, const std::string& name) {
  const std::filesystem::path dir(HEXQUILL_TEST_OUTPUT);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / name).string();
  ASSERT_TRUE(rt_headless_save_png(image, RtStr(path)));
  EXPECT_TRUE(std::filesystem::exists(path));
}

// ---- driving the show engine ---------------------------------------------------------

// Starts a new frame, then shows the stack into it: rt_frame() holds what
// this pass drew until the next call.
inline void pass(int32_t only_show_current = 0) {
  rt_present_frame();
  Mvshow(only_show_current);
}

inline void mouse(int32_t x, int32_t y, bool left = false) { rt_headless_mouse(x, y, left); }

// A property of the current dialog (id "") or of one of its widgets.
inline int32_t prop(const char* id, const char* name) {
  return rt_int(Mivu_get(RtStr(std::string(id)), RtStr(std::string(name))));
}

inline MIVU_WDG& rec(const char* id) {
  MIVU_DLG& d = mivu_current_dialog();
  return d.widgets[mivu_index_widget(d, RtStr(std::string(id)), 0)];
}

// Centre of a widget of the current dialog, as last laid out.
inline void centre_of(const char* id, int32_t& x, int32_t& y) {
  x = prop(id, "XPOS") + prop(id, "WIDTH") / 2;
  y = prop(id, "YPOS") + prop(id, "HEIGHT") / 2;
}

// The application's own dialog beneath a popup.
inline void main_dialog() {
  Mivu_pushdialog(0, 0, 640, 480);
  Mivu_widget("status", "Ready", 0, 0);
}

// A movable, scalable dialog at (40, 20), 560 x h, with a caption and every
// widget kind: a label with a two-line tip, a tab bar, a button, a colour
// swatch, a checkbox, a radio group, a slider slider_w wide, a combo box, a
// file field, a framed group with a list and a text field holding the
// focus, then whatever `more` adds and rows that overflow the dialog.
inline void every_kind_dialog(int32_t h, int32_t slider_w, const std::function<void()>& more = {}) {
  Mivu_pushdialog(40, 20, 560, h);
  Mivu_set("", "TEXT", "Every kind");
  Mivu_set("", "MOVEABLE", "1");
  Mivu_set("", "SCALEABLE", "1");
  Mivu_widget("tip", "Rest the pointer here", 0, 0);
  Mivu_set("tip", "TIPTEXT", "A tooltip\nwith two lines");
  Mivu_tab("tabs", "One,tip,chk|Two,sld");
  Mivu_button("btn", "Button", 0, 0);
  Mivu_button("swatch", "SPR_C255", 0, 0);
  Mivu_checkbox("chk", "Check", 0, 0);
  Mivu_radio("rad", "One|Two|Three", 0);
  Mivu_slider("sld", 0.25, slider_w, 0);
  Mivu_combo("cmb", "red|SPR_C65280|blue", 0, 0);
  Mivu_file("fil", "/a/folder/name.png", "", 0, 0);
  Mivu_frame("grp", "Group", 0);
  Mivu_list("lst", "a|b|c|d|e|f|g|h", 80, 24);
  Mivu_text("txt", "one two three four five six seven", 80, 20);
  Mivu_unframe();
  Mivu_spacer(10000, 0);
  if (more) more();
  for (int i = 0; i < 12; ++i) Mivu_widget("", RtStr("Row ") + i, 300, 0);
  Mivu_set("", "FOCUS", "txt");
}

// Place, size, MOVEABLE and caption of a dialog, as a popup showed them.
struct DialogBox {
  int32_t x = 0, y = 0, w = 0, h = 0, moveable = 0;
  RtStr caption;

  // Reads them from the current dialog.
  void read_box() {
    x = prop("", "XPOS");
    y = prop("", "YPOS");
    w = prop("", "WIDTH");
    h = prop("", "HEIGHT");
    moveable = prop("", "MOVEABLE");
    caption = Mivu_get_Str("", "TEXT");
  }
};

// ---- a user widget kind ---------------------------------------------------------------
// It records its input calls and fills its box when drawn, so that tests see
// where the layout put it.

struct UserInput {
  std::string id;
  int32_t mx;
  int32_t my;
  int32_t b1;
  int32_t b2;
};

struct UserDraw {
  std::string id;
  int32_t width;
  int32_t height;
  int32_t ytop;
};

struct UserKind {
  std::vector<UserInput> inputs;
  std::vector<UserDraw> draws;
  // Box colour per id; ids not listed are drawn in kDefaultFill.
  std::map<std::string, int32_t> fill;
  // Runs after each recorded input call (may create records, post popups).
  std::function<void(const RtStr& id)> on_input;

  static constexpr int32_t kDefaultFill = 0x00A000;

  int32_t inputs_of(const std::string& id) const {
    int32_t n = 0;
    for (const UserInput& u : inputs) n += u.id == id ? 1 : 0;
    return n;
  }
  const UserInput* last_input_of(const std::string& id) const {
    for (auto it = inputs.rbegin(); it != inputs.rend(); ++it)
      if (it->id == id) return &*it;
    return nullptr;
  }
};

inline UserKind& user_kind() {
  static UserKind k;
  return k;
}

inline void user_kind_handle(const RtStr& id, int32_t mx, int32_t my, int32_t b1, int32_t b2) {
  UserKind& k = user_kind();
  k.inputs.push_back({id.bytes(), mx, my, b1, b2});
  if (k.on_input) k.on_input(id);
}

inline void user_kind_draw(const RtStr& id, int32_t width, int32_t height, int32_t ytop) {
  UserKind& k = user_kind();
  k.draws.push_back({id.bytes(), width, height, ytop});
  const auto it = k.fill.find(id.bytes());
  rt_draw_rect(0, ytop, width, height, it == k.fill.end() ? UserKind::kDefaultFill : it->second);
}

// A user widget of exactly that size, also below the automatic minimum.
inline void block(const char* id, int32_t w, int32_t h) {
  const RtStr i{std::string(id)};
  Mivu_user(i, "block", w, h);
  Mivu_set(i, "WIDTH", rt_str_from_int(w));
  Mivu_set(i, "HEIGHT", rt_str_from_int(h));
}

// ---- popup targets -------------------------------------------------------------------

// Dialogs that stand in for the toolkit's own behind its popup requests: the
// requests still read the widget and write the answer back as they do for
// the real dialogs. nullptr members keep the toolkit's own.
struct PopupTargets {
  MivuColourPickerFn colorpicker = nullptr;
  MivuTextInputFn input = nullptr;
  MivuDropDownFn combo = nullptr;
};
inline PopupTargets& popup_targets() {
  static PopupTargets t;
  return t;
}
// Until the next mivu_reset.
inline void use_popup_targets(const PopupTargets& t) {
  popup_targets() = t;
  mivu_set_popup_handler(
      MivuPopup::kColourPicker,
      t.colorpicker ? +[](const RtStr& id) { mivu_colour_request(id, popup_targets().colorpicker); }
                    : nullptr);
  mivu_set_popup_handler(
      MivuPopup::kTextInput,
      t.input ? +[](const RtStr& id) { mivu_input_request(id, popup_targets().input); } : nullptr);
  mivu_set_popup_handler(
      MivuPopup::kDropDown,
      t.combo ? +[](const RtStr& id) { mivu_dropdown_request(id, popup_targets().combo); }
              : nullptr);
}

// What the logged popup targets below were asked, and what they answer.
struct PopupLog {
  int calls = 0;
  int32_t colour = 0;
  RtStr text;
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t answer = -1;
};
inline PopupLog& popup_log() {
  static PopupLog log;
  return log;
}

// Popup targets that log the request and answer popup_log().answer.
inline int32_t logged_colorpicker(int32_t colour) {
  PopupLog& l = popup_log();
  ++l.calls;
  l.colour = colour;
  return l.answer;
}
inline int32_t logged_combo(int32_t x, int32_t y, int32_t w, int32_t h, const RtStr& texts) {
  PopupLog& l = popup_log();
  ++l.calls;
  l.x = x;
  l.y = y;
  l.w = w;
  l.h = h;
  l.text = texts;
  return l.answer;
}

// ---- fixtures of the show engine and the widgets ----------------------------------------

// The user kind installed and empty.
class ShowTest : public MivuTest {
 protected:
  void SetUp() override {
    MivuTest::SetUp();
    use_user_kind();
  }
  void TearDown() override {
    user_kind() = UserKind{};
    MivuTest::TearDown();
  }

  static void use_user_kind() {
    user_kind() = UserKind{};
    mivu_set_draw_user(user_kind_draw);
    mivu_set_handle_user(user_kind_handle);
  }

  // A fresh runtime and toolkit inside one test (for tables of cases).
  static void restart(const RtProjectSettings& settings = {}) {
    start(settings);
    use_user_kind();
  }
};

// A 640 x 480 dialog at (0, 0) without caption, drawn in flat bands: the
// layout puts its first widget at (3, 3).
class WidgetTest : public ShowTest {
 protected:
  static constexpr int32_t kX = 3;
  static constexpr int32_t kY = 3;

  void SetUp() override {
    ShowTest::SetUp();
    Mivu_pushdialog(0, 0, 640, 480);
    gMivuPolyShading = 0;  // flat bands: exact pixels
  }

  static MIVU_DLG& dlg() { return mivu_current_dialog(); }

  // The pointer relative to the first widget, with the left button as given.
  static void at(int32_t mx, int32_t my, bool left) {
    mouse(kX + mx, kY + my, left);
    pass();
  }
  // A press and a release at the same point; the release pass is the last
  // one shown.
  static void click(int32_t mx, int32_t my) {
    at(mx, my, true);
    at(mx, my, false);
  }
  static void away() { at(400, 400, false); }
  // Pixel (x, y) of the first widget.
  static int32_t px(int32_t x, int32_t y) { return frame_colour(kX + x, kY + y); }
  static void set(const char* id, const char* name, const char* value) {
    Mivu_set(RtStr(std::string(id)), RtStr(std::string(name)), RtStr(std::string(value)));
  }
};

// The dialog in colours of its own, and an 8 x 8 font whose "I" is one inked
// column at the cell's left edge, so that a caption's x can be read off the
// frame.
class CaptionWidgetTest : public WidgetTest {
 protected:
  static constexpr int32_t kFill = 0xE0E0E0;  // COL_BRIGHT: the client area
  static constexpr int32_t kNorm = 0x606060;
  static constexpr int32_t kHotBright = 0x00FFFF;
  static constexpr int32_t kHotNorm = 0x0000FF;
  static constexpr int32_t kInk = 0;

  void SetUp() override {
    WidgetTest::SetUp();
    RtImage grid(16 * 8, 16 * 8, 0);
    for (int32_t y = 0; y < 8; ++y) grid.at(('I' % 16) * 8, ('I' / 16) * 8 + y) = 0xFF000000u;
    ASSERT_TRUE(rt_font_from_grid(grid));
    Mivu_set("", "COL_BRIGHT", rt_str_from_int(kFill));
    Mivu_set("", "COL_NORM", rt_str_from_int(kNorm));
    Mivu_set("", "COL_HOVER_BRIGHT", rt_str_from_int(kHotBright));
    Mivu_set("", "COL_HOVER_NORM", rt_str_from_int(kHotNorm));
  }

  // The n x n outline at widget pixel (x, y) without its corners, in colour c.
  static void expect_square_outline(int32_t x, int32_t y, int32_t n, int32_t c) {
    for (int32_t i = 1; i < n - 1; ++i) {
      EXPECT_EQ(px(x + i, y), c) << i;
      EXPECT_EQ(px(x + i, y + n - 1), c) << i;
      EXPECT_EQ(px(x, y + i), c) << i;
      EXPECT_EQ(px(x + n - 1, y + i), c) << i;
    }
    EXPECT_EQ(px(x, y), kFill);
    EXPECT_EQ(px(x + n - 1, y + n - 1), kFill);
  }
};

// A font of cw x ch cells in which 'X' inks its whole cell black.
inline void block_font(int32_t cw = 8, int32_t ch = 8) {
  RtImage grid(16 * cw, 16 * ch, 0);
  const int32_t c = 'X';
  for (int32_t y = 0; y < ch; ++y)
    for (int32_t x = 0; x < cw; ++x) grid.at((c % 16) * cw + x, (c / 16) * ch + y) = 0xFF000000u;
  ASSERT_TRUE(rt_font_from_grid(grid));
}

// Source over destination at 80 % opacity, per channel, rounded.
inline int32_t faded(int32_t src, int32_t dst) {
  int32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double s = (src >> shift) & 0xFF;
    const double d = (dst >> shift) & 0xFF;
    out |= rt_int(d + (s - d) * 0.8 + 0.5) << shift;
  }
  return out;
}
