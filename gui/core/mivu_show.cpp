// The show engine: one frame of the whole dialog stack, and the frame of one
// dialog in its phases (button edges, moving, caption and outline, resizing,
// grip, its scroll bar, the flow layout of its entries, dimming, a popup
// request). A frame whose inputs equal those of the last frame drawn is not
// drawn again: the frame on screen is kept.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "mivu_core.h"
#include "mivu_internal.h"
#include "mivu_test_hooks.h"

namespace {

// ---- shared pointer state ------------------------------------------------------
// One set for the whole program: a popup's nested frames use it too, so a
// press seen by one dialog is released by whichever dialog is current then.

int32_t mouse_down = 0;
int32_t movemousex = 0;
int32_t movemousey = 0;
// Whole milliseconds as a double: an int32 would saturate after 24.8 days of
// uptime, and from then on every tooltip would show at once.
double ToolTipDelay = 0;
int32_t ToolTipMx = 0;
int32_t ToolTipMy = 0;

// ---- the clock and the time-based phases ---------------------------------------------
// Every reading of the clock during a frame goes through mivu_clock, so the
// engine knows when in the frame, counted from its first reading, each
// phase that its drawing depends on was read. A frame that reads them at
// the same points of its course as the last frame drawn, with the same
// answers, draws the same.

double g_first_reading = 0;  // the first reading of the Mvshow under way
bool g_read_once = false;
// Read by the frame's own test before its passes: handed to their first
// reading, so the frame reads the clock no more often than when drawn.
double g_read_ahead = 0;
bool g_ahead = false;

// One phase as the passes read it: -1 not read, 0 or 1, 2 both; and the
// first and last time it was read, from the frame's first reading.
struct PhaseRead {
  int8_t phase = -1;
  double from = 0;
  double to = 0;

  void note(bool on, double t) {
    const int8_t p = on ? 1 : 0;
    const double at = t - g_first_reading;
    if (phase < 0) {
      from = at;
      to = at;
    }
    from = std::min(from, at);
    to = std::max(to, at);
    phase = phase < 0 || phase == p ? p : 2;
  }
};

struct PhasesRead {
  PhaseRead blink;  // the caret half transparent
  PhaseRead tips;   // the pointer rested long enough for tooltips

  bool mixed() const { return blink.phase == 2 || tips.phase == 2; }
  bool same_phases(const PhasesRead& o) const {
    return blink.phase == o.blink.phase && tips.phase == o.tips.phase;
  }
};
PhasesRead g_read;

// Whole milliseconds as a double: an int32 would saturate after 24.8 days
// of uptime and leave the caret half transparent for good.
bool blink_phase(double t) { return std::fmod(std::trunc(t), 1024.0) > 512; }
bool tips_phase(double t) { return t - ToolTipDelay > 500; }

bool read_tips_phase() {
  const double t = mivu_clock();
  const bool tips = tips_phase(t);
  g_read.tips.note(tips, t);
  return tips;
}

// ---- the last frame drawn ------------------------------------------------------------

// What a frame is drawn from besides the dialog stack and the character
// tables: the show routine's argument, the pointer, the engine's and the
// toolkit's globals, the widget kinds and the runtime's drawing setup.
struct FrameStart {
  int32_t only_show_current = 0;
  int32_t mx = 0;
  int32_t my = 0;
  int32_t left = 0;
  int32_t right = 0;
  int32_t mouse_down = 0;
  int32_t movemousex = 0;
  int32_t movemousey = 0;
  double tooltip_delay = 0;
  int32_t tooltip_mx = 0;
  int32_t tooltip_my = 0;
  double auto_input_dlg = 0;
  double in_input_dlg = 0;
  int32_t min_control = 0;
  int32_t caret_colour = 0;
  int32_t poly_shading = 0;
  int32_t kinds = 0;
  int64_t setup_serial = 0;

  bool operator==(const FrameStart&) const = default;
};

// The last frame drawn on a fresh frame, from what it started: a later frame
// that starts the same, with nothing drawn since, would draw the same
// pixels. Copies are assigned into storage that keeps its capacity.
struct LastDrawn {
  bool reusable = false;
  FrameStart start;
  RtArray<MIVU_DLG> stack;
  MIVU_KERNING kerning;
  PhasesRead read;
};
LastDrawn g_last;
int64_t g_serial_after = 0;  // the draw serial at the end of the latest Mvshow
int64_t g_shows = 0;         // Mvshow calls so far; one inside another shows as a jump
bool g_reuse = true;         // tests switch it off
bool g_dim_ring = false;     // the dialog's inside is held: dim only its edges

// Holds drawing in a box (RtDrawHold{}: nothing) while it lives; the hold
// before it comes back however the scope ends (a program end under the
// headless backend throws through the passes).
class HoldScope {
 public:
  explicit HoldScope(const RtDrawHold& box) : before_(rt_draw_hold()) { rt_set_draw_hold(box); }
  ~HoldScope() { rt_set_draw_hold(before_); }
  HoldScope(const HoldScope&) = delete;
  HoldScope& operator=(const HoldScope&) = delete;

 private:
  RtDrawHold before_;
};

void reset_reuse() {
  g_last.reusable = false;
  g_read = PhasesRead{};
  g_read_once = false;
  g_ahead = false;
  g_serial_after = 0;
  g_reuse = true;
  g_dim_ring = false;
}

// ---- popup handlers ------------------------------------------------------------

// Indexed by request; constant-initialised, so the order in which the
// owners' registrations run does not matter.
constinit MivuPopupHandler g_registered[kMivuPopupCount] = {};
constinit MivuPopupHandler g_installed[kMivuPopupCount] = {};

bool is_request(MivuPopup request) {
  const int32_t i = static_cast<int32_t>(request);
  return i > 0 && i < kMivuPopupCount;
}

void reset_engine() {
  mouse_down = 0;
  movemousex = 0;
  movemousey = 0;
  ToolTipDelay = 0;
  ToolTipMx = 0;
  ToolTipMy = 0;
  std::fill(std::begin(g_installed), std::end(g_installed), nullptr);
  reset_reuse();
}

[[maybe_unused]] const bool kResetRegistered = mivu_register_reset(reset_engine);

constexpr int32_t kSpacing = 2;
constexpr int32_t kFar = 1 << 28;

bool is_captioned(const MIVU_DLG& d) { return d.moveable != 0 || !d.main.text_Str.empty(); }

bool point_in(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mx, int32_t my) {
  return rt_boxes_overlap(x, y, w, h, mx, my, 1, 1) != 0;
}

// ---- one dialog's frame ----------------------------------------------------------

// What the phases of one dialog's frame hand on to each other: the pointer
// and its edge, the font cell, the box (outside, then the client area) and
// the layout's cursor.
struct DialogFrame {
  MIVU_DLG& d;
  bool current;  // the top dialog: it gets the input
  int32_t mx = 0;
  int32_t my = 0;
  int32_t down = 0;  // the raw left button
  int32_t tx = 0;
  int32_t ty = 0;
  int32_t b1 = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t ytop = 0;   // the client area's top, less the scroll offset
  int32_t yclip = 0;  // the client area's top
  int32_t xpos = 0;
  int32_t ypos = 0;
  int32_t dy_line = 0;
};
constexpr int32_t kB2 = 0;  // the engine never reports the right button

void read_pointer(DialogFrame& f) {
  int32_t right = 0;
  rt_mouse_state(f.mx, f.my, f.down, right);
  rt_font_char_size(f.tx, f.ty);
}

// Tooltips wait for a pointer that stays within 4 pixels; every pass watches
// it, current or not.
void run_rest_timer(const DialogFrame& f) {
  if (std::abs(f.mx - ToolTipMx) > 4 || std::abs(f.my - ToolTipMy) > 4) {
    ToolTipDelay = std::trunc(mivu_clock());
    ToolTipMx = f.mx;
    ToolTipMy = f.my;
  }
}

// Sampled by current passes only. A press and release that both fall between
// two frames reach them as one frame held (the runtime keeps quick clicks),
// so they give one press and one release too.
void take_button_edges(DialogFrame& f) {
  if (f.down != 0 && mouse_down == 0) {
    f.b1 = -1;
    mouse_down = 1;
    movemousex = f.mx;
    movemousey = f.my;
  }
  if (f.down == 0 && mouse_down > 0) {
    f.b1 = 1;
    mouse_down = 0;
    if (mivu_is_handheld()) {
      rt_set_mouse(0, 0);
      movemousex = 0;
      movemousey = 0;
    }
  }
}

// Places and sizes come from application text unchecked; far beyond the
// screen every one of them looks the same, and the sums below stay in range.
void place_dialog(DialogFrame& f) {
  f.x = std::clamp(f.d.xpos, -kFar, kFar);
  f.y = std::clamp(f.d.ypos, -kFar, kFar);
  f.w = std::clamp(f.d.main.width, -kFar, kFar);
  f.h = std::clamp(f.d.main.height, -kFar, kFar);
}

// A drag on the strip along the top moves the dialog by the pointer's
// per-frame movement.
void move_dialog(DialogFrame& f) {
  MIVU_DLG& d = f.d;
  if (f.down == 0) {
    d.moving = 0;
    return;
  }
  const bool hit = point_in(f.x, f.y, f.w, f.ty, f.mx, f.my);
  if ((hit || d.moving != 0) && d.focus_Str.empty()) {
    d.moving = 1;
    f.x = std::max(0, rt_clamp_int(int64_t{f.x} + f.mx - movemousex));
    f.y = std::max(0, rt_clamp_int(int64_t{f.y} + f.my - movemousey));
    d.xpos = f.x;
    d.ypos = f.y;
  } else if (hit) {
    // A press on the strip while a widget holds the focus only takes the
    // focus; the move starts next frame if the button is still down.
    d.focus_Str = RtStr();
  }
}

// Caption bar, outline and client fill, with the size before resizing.
void draw_caption_and_outline(DialogFrame& f) {
  const MIVU_DLG& d = f.d;
  const int32_t c1 = d.col_bright;
  const int32_t c2 = d.col_norm;
  const int32_t ty = f.ty;
  if (is_captioned(d)) {
    f.y = rt_clamp_int(int64_t{f.y} + ty + 4);
    mivu_draw_box(c1, c2, f.x + 1, f.y - ty - 3, f.w - 2, ty + 4);
    Mivu_print(d.main.text_Str, f.x + 3, f.y - ty - 2, 1);
    mivu_draw_border(f.x, f.y - ty - 4, f.w, rt_clamp_int(int64_t{f.h} + ty + 4), c2);
  } else {
    mivu_draw_border(f.x, f.y, f.w, f.h, c2);
  }
  mivu_draw_box(c1, c1, f.x + 1, f.y + 1, f.w - 2, f.h - 2);
  f.ytop = f.y;
  f.yclip = f.y;
}

int32_t grip_size(const DialogFrame& f) { return f.ty + 4; }

// A drag on the grip sizes the dialog by the pointer's per-frame movement,
// down to 0.
void resize_dialog(DialogFrame& f) {
  MIVU_DLG& d = f.d;
  if (f.down == 0) {
    d.scaling = 0;
    return;
  }
  const int32_t grip = grip_size(f);
  const bool hit = point_in(rt_clamp_int(int64_t{f.x} + f.w - grip),
                            rt_clamp_int(int64_t{f.y} + f.h - grip), grip, grip, f.mx, f.my);
  if (hit || d.scaling != 0) {
    d.scaling = 1;
    f.w = std::max(0, rt_clamp_int(int64_t{f.w} + f.mx - movemousex));
    f.h = std::max(0, rt_clamp_int(int64_t{f.h} + f.my - movemousey));
    d.main.width = f.w;
    d.main.height = f.h;
  }
}

// Three bars in the bottom-right corner, hot under the pointer.
void draw_grip(const DialogFrame& f) {
  const MIVU_DLG& d = f.d;
  const int32_t grip = grip_size(f);
  const int32_t ty = f.ty;
  const int32_t gx = rt_clamp_int(int64_t{f.x} + f.w);
  const int32_t gyb = rt_clamp_int(int64_t{f.y} + f.h);
  const bool hot = point_in(gx - grip, gyb - grip, grip, grip, f.mx, f.my);
  const int32_t col = hot ? d.col_hover_norm : d.col_norm;
  const int32_t gy = gyb - ty - 3;
  const int32_t t3 = ty / 3;
  const int32_t t23 = (2 * ty) / 3;
  rt_draw_rect(gx - t3 - 5, gy, t3, 2, col);
  rt_draw_rect(gx - t23 - 5, gy + t3, t23, 2, col);
  rt_draw_rect(gx - ty - 5, gy + 2 * t3, ty, 2, col);
}

// The client area proper, 3 pixels in on every side; the layout starts at
// its top-left corner.
void inset_client_area(DialogFrame& f) {
  f.x += 3;
  f.y += 3;
  f.ytop += 3;
  f.yclip += 3;
  f.w -= 6;
  f.h -= 6;
  f.xpos = f.x;
  f.ypos = f.y;
}

// The dialog's own scroll bar, from the content height of its previous
// current frame; content up to 12 pixels taller is clipped instead. With a
// bar the layout is narrower and shifted up by SCROLL pixels.
void run_scroll_bar(DialogFrame& f) {
  MIVU_DLG& d = f.d;
  MIVU_WDG& m = d.main;
  m.smax = std::max(0, rt_clamp_int(int64_t{d.contentheight} - f.h - 12));
  if (m.smax != 0) m.smax = rt_clamp_int(int64_t{m.smax} + 24);
  const int32_t hgrp = d.scaleable != 0 ? std::max(32, 2 * f.ty) : 0;
  if (mivu_handle_scrollbar(d, m, rt_clamp_int(int64_t{f.mx} - f.x + 10),
                            rt_clamp_int(int64_t{f.my} - f.y), f.b1, kB2, f.h - hgrp) == 0)
    return;
  rt_set_viewport(f.x, f.y, f.w, f.h);
  mivu_draw_scrollbar(d, m, f.w, f.h - hgrp, f.h, 0);
  rt_set_viewport(0, 0, 0, 0);
  f.w -= f.tx + 4;
  f.ypos = rt_clamp_int(int64_t{f.ypos} - m.scroll);
  f.ytop = rt_clamp_int(int64_t{f.ytop} - m.scroll);
}

// Lays out, handles and draws every entry in creation order. False when an
// input routine popped, rebuilt or covered the dialog: its pass ends there,
// before anything touches records that may be gone.
bool show_entries(DialogFrame& f) {
  MIVU_DLG& d = f.d;
  if (d.order.size() != d.widgets.size() && rt_debug_attached())
    rt_debug_print(RtStr("Draw order is messed up ") + d.order.size() + "/" + d.widgets.size() +
                   "\n");
  const int32_t show_tips = read_tips_phase() ? 1 : 0;
  const int32_t xclip = rt_clamp_int(int64_t{f.xpos} + f.w);
  const int32_t ybclip = rt_clamp_int(int64_t{f.yclip} + f.h);
  // The count is read afresh: an input routine may create records.
  for (int32_t od = 0; od < d.order.size(); ++od) {
    if (mivu_show_widget(d, od, f.xpos, f.ypos, f.dy_line, f.w, f.current ? 1 : 0, kSpacing, xclip,
                         f.yclip, ybclip, f.mx, f.my, f.b1, kB2, f.x, show_tips) < 0)
      return false;
  }
  return true;
}

// A dialog below the top is drawn at half brightness, its size read afresh.
// Where its inside is held only the edges around it need it.
void dim_dialog(const DialogFrame& f) {
  const MIVU_DLG& d = f.d;
  rt_set_alpha_mode(-0.5);
  const int32_t dh =
      is_captioned(d) ? rt_clamp_int(int64_t{d.main.height} + f.ty + 4) : d.main.height;
  if (g_dim_ring) {
    const int32_t w = d.main.width;
    rt_draw_rect(d.xpos, d.ypos, w, 1, 0);
    rt_draw_rect(d.xpos, d.ypos + dh - 1, w, 1, 0);
    rt_draw_rect(d.xpos, d.ypos + 1, 1, dh - 2, 0);
    rt_draw_rect(d.xpos + w - 1, d.ypos + 1, 1, dh - 2, 0);
  } else {
    rt_draw_rect(d.xpos, d.ypos, d.main.width, dh, 0);
  }
  rt_set_alpha_mode(0);
}

// Runs inside the current dialog's frame, after the drawing; the popup
// pushes and pops a dialog of its own, so property access by id addresses
// the requesting dialog again, and d keeps its place meanwhile. A request of
// a pass cut short waits until its dialog is current again, where the ids
// name its own widgets; a code without a handler does nothing.
void run_popup_request(MIVU_DLG& d) {
  const int32_t code = d.kick;
  d.kick = 0;
  if (!is_request(static_cast<MivuPopup>(code))) return;
  const MivuPopupHandler handler = g_installed[code] ? g_installed[code] : g_registered[code];
  if (handler == nullptr) return;
  // The popup's own frames are drawn, whatever this one holds.
  const HoldScope drawn(RtDrawHold{});
  handler(RtStr(d.kickid_Str));
}

}  // namespace

int32_t mivu_show_dialog(MIVU_DLG& mivu_vals, int32_t is_current) {
  MIVU_DLG& d = mivu_vals;
  DialogFrame f{d, is_current != 0};
  read_pointer(f);
  run_rest_timer(f);
  if (f.current) take_button_edges(f);

  rt_set_viewport(0, 0, 0, 0);
  place_dialog(f);
  if (f.current && d.moveable != 0) move_dialog(f);
  draw_caption_and_outline(f);
  if (f.current && d.scaleable != 0) resize_dialog(f);
  if (d.scaleable != 0) draw_grip(f);
  // Per-frame deltas for moving and resizing.
  if (f.current) {
    movemousex = f.mx;
    movemousey = f.my;
  }

  inset_client_area(f);
  if (f.current) run_scroll_bar(f);
  const bool whole = show_entries(f);
  rt_set_viewport(0, 0, 0, 0);
  if (!whole) return 0;

  if (!f.current) dim_dialog(f);
  rt_show_system_pointer(1);
  if (f.current) run_popup_request(d);

  const int32_t content = rt_clamp_int(int64_t{kSpacing} + f.ypos + f.dy_line - f.ytop);
  if (f.current) d.contentheight = content;
  return std::max(content, d.main.height);
}

// ---- popup requests ---------------------------------------------------------------

void mivu_post_popup(MIVU_DLG& mivu_vals, MivuPopup request, const RtStr& id_Str) {
  mivu_vals.kick = static_cast<int32_t>(request);
  mivu_vals.kickid_Str = id_Str;
}

bool mivu_register_popup(MivuPopup request, MivuPopupHandler handler) {
  if (is_request(request)) g_registered[static_cast<int32_t>(request)] = handler;
  return true;
}

void mivu_set_popup_handler(MivuPopup request, MivuPopupHandler handler) {
  if (is_request(request)) g_installed[static_cast<int32_t>(request)] = handler;
}

// ---- frames that change nothing ---------------------------------------------------

namespace {

FrameStart read_frame_start(int32_t only_show_current) {
  FrameStart s;
  s.only_show_current = only_show_current;
  rt_mouse_state(s.mx, s.my, s.left, s.right);
  s.mouse_down = mouse_down;
  s.movemousex = movemousex;
  s.movemousey = movemousey;
  s.tooltip_delay = ToolTipDelay;
  s.tooltip_mx = ToolTipMx;
  s.tooltip_my = ToolTipMy;
  s.auto_input_dlg = MIVU_AUTO_INPUT_DLG;
  s.in_input_dlg = MIVU_IN_INPUT_DLG;
  s.min_control = gMivuMinControlDimension;
  s.caret_colour = gMivuCaretColour;
  s.poly_shading = gMivuPolyShading;
  s.kinds = mivu_kind_count();
  s.setup_serial = rt_draw_setup_serial();
  return s;
}

// The application's routines draw and handle some widget: what they do is
// beyond the toolkit's sight.
bool user_kinds_in_use() {
  if (!mivu_user_hooks_installed()) return false;
  for (int32_t i = 0; i < mivu_stack.size(); ++i) {
    const MivuWdgArray& widgets = mivu_stack[i].widgets;
    for (int32_t k = 0; k < widgets.size(); ++k)
      if (mivu_is_user_kind(widgets[k].type_Str)) return true;
  }
  return false;
}

void remember(const FrameStart& start) {
  LastDrawn& l = g_last;
  l.start = start;
  l.stack.resize(mivu_stack.size());
  for (int32_t i = 0; i < mivu_stack.size(); ++i) l.stack[i] = mivu_stack[i];
  l.kerning = mivu_font_kerning;
}

bool same_stack(const RtArray<MIVU_DLG>& stack) {
  if (stack.size() != mivu_stack.size()) return false;
  for (int32_t i = 0; i < stack.size(); ++i)
    if (!(stack[i] == mivu_stack[i])) return false;
  return true;
}

// The cheap tests first; the clock is read only when all else is the same.
bool same_as_last(const FrameStart& start) {
  const LastDrawn& l = g_last;
  if (!l.reusable || rt_draw_serial() != g_serial_after || !(start == l.start)) return false;
  if (!(mivu_font_kerning == l.kerning) || !same_stack(l.stack)) return false;
  if (l.read.blink.phase < 0 && l.read.tips.phase < 0) return true;
  // This frame's passes read the clock where the last one's did, from
  // this reading on: each phase must come out the same wherever read.
  const double t = rt_time_ms();
  g_read_ahead = t;
  g_ahead = true;
  const PhaseRead& b = l.read.blink;
  const PhaseRead& p = l.read.tips;
  const bool blink =
      b.phase < 0 || (blink_phase(t + b.from) == (b.phase == 1) &&
                      blink_phase(t + b.to) == (b.phase == 1) && b.to - b.from < 511);
  const bool tips = p.phase < 0 || (tips_phase(t + p.from) == (p.phase == 1) &&
                                    tips_phase(t + p.to) == (p.phase == 1));
  return blink && tips;
}

// Places far beyond the screen never hold; sums in range.
constexpr int32_t kPlaceLimit = 1 << 26;

// The inside of the top dialog's box (all of it but its outline) when its
// live pass is sure to paint every pixel of that inside opaquely, before it
// draws anything else: the same box (it cannot move or resize in this
// frame: held still, or a press whose first frame moves it by nothing), an
// opaque caption bar and client fill. Empty otherwise.
RtDrawHold inside_covered_by_live_pass(const MIVU_DLG& d, const FrameStart& start) {
  const RtDrawHold none;
  const RtDrawHold held = rt_draw_hold();
  if (!g_reuse || held.w > 0 || held.h > 0 || gMivuPolyShading < 0) return none;
  const bool fixed = d.moveable == 0 && d.scaleable == 0;
  const bool still = start.left == 0 && start.mouse_down == 0 && d.xpos >= 0 && d.ypos >= 0;
  if (!fixed && !still) return none;
  const int32_t w = d.main.width;
  const int32_t h = d.main.height;
  if (std::abs(d.xpos) >= kPlaceLimit || std::abs(d.ypos) >= kPlaceLimit || w <= 2 ||
      w >= kPlaceLimit || h <= 2 || h >= kPlaceLimit)
    return none;
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  int32_t full = h;
  if (is_captioned(d)) {
    if (ty >= kPlaceLimit ||
        !mivu_box_fills(d.col_bright, d.col_norm, d.xpos + 1, d.ypos + 1, w - 2, ty + 4))
      return none;
    full = h + ty + 4;
  }
  return RtDrawHold{d.xpos + 1, d.ypos + 1, w - 2, full - 2};
}

void show_stack(int32_t only_show_current, const FrameStart& start, bool user_kinds) {
  if (only_show_current == 0) {
    // The top dialog too: it is drawn dimmed here, then live below. Where
    // the live pass paints over all of it, only the edges of its dimmed
    // image are drawn; the pass still runs for all else it does.
    for (int32_t i = 0; i < mivu_stack.size(); ++i) {
      MIVU_DLG& d = mivu_stack[i];
      const RtDrawHold inside = i == mivu_stack.size() - 1 && !user_kinds
                                    ? inside_covered_by_live_pass(d, start)
                                    : RtDrawHold{};
      if (inside.w <= 0) {
        mivu_show_dialog(d, 0);
        continue;
      }
      const HoldScope held(inside);
      g_dim_ring = true;
      mivu_show_dialog(d, 0);
      g_dim_ring = false;
    }
  }
  mivu_show_dialog(mivu_stack[-1], 1);
  // Its input routines may have popped the last dialog.
  if (mivu_stack.empty()) return;

  MIVU_DLG& top = mivu_stack[-1];
  for (int32_t i = 0; i < top.autom.size(); ++i) {
    const MIVU_AUTO& a = top.autom[i];
    Mivu_set(a.idto_Str, a.whatto_Str, Mivu_get_Str(a.idfrom_Str, a.whatfrom_Str));
  }
}

}  // namespace

double mivu_clock() {
  const double t = g_ahead ? g_read_ahead : rt_time_ms();
  g_ahead = false;
  if (!g_read_once) g_first_reading = t;
  g_read_once = true;
  return t;
}

bool mivu_caret_blink() {
  const double t = mivu_clock();
  const bool blink = blink_phase(t);
  g_read.blink.note(blink, t);
  return blink;
}

void mivu_set_frame_reuse(bool on) {
  g_reuse = on;
  if (!on) g_last.reusable = false;
}

// ---- the whole stack ---------------------------------------------------------------

double Mvshow(int32_t only_show_current) {
  if (mivu_stack.empty()) {
    if (rt_debug_attached()) rt_debug_print("Mvshow: No active dialog!\n");
    return 0;
  }
  const int64_t show = ++g_shows;
  // However the passes end: no reading of the clock is left over for later.
  struct Done {
    ~Done() {
      g_ahead = false;
      g_dim_ring = false;
    }
  } done;
  const FrameStart start = read_frame_start(only_show_current);
  const bool user_kinds = user_kinds_in_use();
  // A frame that may stand for later ones: drawn on a fresh frame, with no
  // key down and no application routine drawing.
  const bool base = g_reuse && rt_frame_untouched() != 0 && rt_key_any() == 0 && !user_kinds;
  g_read_once = false;
  const bool keep = base && same_as_last(start) && rt_frame_keep() != 0;
  g_read = PhasesRead{};
  // Until the passes are through: a frame cut short stands for nothing.
  g_last.reusable = false;
  if (keep) {
    // The frame on screen is this frame's image: the passes run for all
    // they do but drawing.
    int32_t sw = 0;
    int32_t sh = 0;
    rt_screen_size(sw, sh);
    const HoldScope held(RtDrawHold{0, 0, sw, sh});
    show_stack(only_show_current, start, user_kinds);
  } else {
    if (base) remember(start);
    show_stack(only_show_current, start, user_kinds);
  }

  // Another Mvshow inside this one (a popup's frames) drew and presented
  // frames of its own.
  const bool alone = g_shows == show;
  if (keep) {
    g_last.reusable = alone && g_read.same_phases(g_last.read);
  } else {
    g_last.reusable = base && alone && !g_read.mixed();
    g_last.read = g_read;
  }
  g_serial_after = rt_draw_serial();
  return 0;
}
