// Shared set-up of the widget, layout, show, scroll bar and dialog tests: the
// show engine's shared pointer state reset, the popup targets back at the
// toolkit's own, and a user widget kind that records its input calls and
// fills its box when drawn, so that tests see where the layout put it; with
// the helpers popup tests share (widget centres, a popup's box, logged
// popup targets).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/mivu_test_support.h"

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

// A user widget of exactly that size, also below the automatic minimum.
inline void block(const char* id, int32_t w, int32_t h) {
  const RtStr i{std::string(id)};
  Mivu_user(i, "block", w, h);
  Mivu_set(i, "WIDTH", rt_str_from_int(w));
  Mivu_set(i, "HEIGHT", rt_str_from_int(h));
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

// Popup targets in place of the toolkit's own: they log the request and
// answer popup_log().answer.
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

class ShowTest : public MivuTest {
 protected:
  void SetUp() override {
    MivuTest::SetUp();
    reset_engine();
  }
  void TearDown() override {
    reset_engine();
    MivuTest::TearDown();
  }

  static void reset_engine() {
    mivu_show_reset_state();
    mivu_set_popup_targets({});
    user_kind() = UserKind{};
    mivu_set_draw_user(user_kind_draw);
    mivu_set_handle_user(user_kind_handle);
  }

  // A fresh runtime and engine inside one test (for tables of cases).
  static void restart() {
    start(RtProjectSettings{});
    reset_engine();
  }
};
