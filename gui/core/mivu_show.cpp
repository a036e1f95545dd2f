// The show engine: one frame of the whole dialog stack, and the frame of one
// dialog (button edges, moving, resizing, caption and grip, its scroll bar,
// the flow layout, dimming, popup requests).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "mivu_core.h"
#include "mivu_internal.h"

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
}

[[maybe_unused]] const bool kResetRegistered = mivu_register_reset(reset_engine);

constexpr int32_t kSpacing = 2;
constexpr int32_t kFar = 1 << 28;

bool is_captioned(const MIVU_DLG& d) { return d.moveable != 0 || !d.main.text_Str.empty(); }

bool point_in(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mx, int32_t my) {
  return rt_boxes_overlap(x, y, w, h, mx, my, 1, 1) != 0;
}

// Runs inside this frame, after the drawing; the popup pushes and pops a
// dialog of its own, so property access by id addresses the requesting
// dialog again, and d keeps its place meanwhile. No request survives its
// frame; a code without a handler does nothing.
void run_popup_request(MIVU_DLG& d) {
  const int32_t code = d.kick;
  d.kick = 0;
  if (!is_request(static_cast<MivuPopup>(code))) return;
  const MivuPopupHandler handler = g_installed[code] ? g_installed[code] : g_registered[code];
  if (handler != nullptr) handler(RtStr(d.kickid_Str));
}

}  // namespace

// ---- one dialog ----------------------------------------------------------------

int32_t mivu_show_dialog(MIVU_DLG& mivu_vals, int32_t is_current) {
  MIVU_DLG& d = mivu_vals;
  int32_t mx = 0;
  int32_t my = 0;
  int32_t down = 0;
  int32_t right = 0;
  rt_mouse_state(mx, my, down, right);
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  int32_t b1 = 0;
  const int32_t b2 = 0;

  // Rest timer: the tooltips wait for a pointer that stays within 4 pixels.
  if (std::abs(mx - ToolTipMx) > 4 || std::abs(my - ToolTipMy) > 4) {
    ToolTipDelay = std::trunc(rt_time_ms());
    ToolTipMx = mx;
    ToolTipMy = my;
  }

  // Edges, sampled by current passes only. A press and release that both
  // fall between two frames reach them as one frame held (the runtime keeps
  // quick clicks), so they give one press and one release too.
  if (is_current != 0) {
    if (down != 0 && mouse_down == 0) {
      b1 = -1;
      mouse_down = 1;
      movemousex = mx;
      movemousey = my;
    }
    if (down == 0 && mouse_down > 0) {
      b1 = 1;
      mouse_down = 0;
      if (mivu_is_handheld()) {
        rt_set_mouse(0, 0);
        movemousex = 0;
        movemousey = 0;
      }
    }
  }

  rt_set_viewport(0, 0, 0, 0);
  const int32_t c1 = d.col_bright;
  const int32_t c2 = d.col_norm;
  // Places and sizes come from application text unchecked; far beyond the
  // screen every one of them looks the same, and the sums below stay in range.
  int32_t x = std::clamp(d.xpos, -kFar, kFar);
  int32_t y = std::clamp(d.ypos, -kFar, kFar);
  int32_t w = std::clamp(d.main.width, -kFar, kFar);
  int32_t h = std::clamp(d.main.height, -kFar, kFar);

  // ---- moving ----
  if (is_current != 0 && d.moveable != 0) {
    if (down != 0) {
      const bool hit = point_in(x, y, w, ty, mx, my);
      if ((hit || d.moving != 0) && d.focus_Str.empty()) {
        d.moving = 1;
        x = std::max(0, rt_clamp_int(int64_t{x} + mx - movemousex));
        y = std::max(0, rt_clamp_int(int64_t{y} + my - movemousey));
        d.xpos = x;
        d.ypos = y;
      } else if (hit) {
        // A press on the strip while a widget holds the focus only takes the
        // focus; the move starts next frame if the button is still down.
        d.focus_Str = RtStr();
      }
    } else {
      d.moving = 0;
    }
  }

  // ---- caption, outline and client, with the old size ----
  const bool captioned = is_captioned(d);
  if (captioned) {
    y = rt_clamp_int(int64_t{y} + ty + 4);
    mivu_draw_box(c1, c2, x + 1, y - ty - 3, w - 2, ty + 4);
    Mivu_print(d.main.text_Str, x + 3, y - ty - 2, 1);
    mivu_draw_border(x, y - ty - 4, w, rt_clamp_int(int64_t{h} + ty + 4), c2);
  } else {
    mivu_draw_border(x, y, w, h, c2);
  }
  mivu_draw_box(c1, c1, x + 1, y + 1, w - 2, h - 2);
  int32_t ytop = y;
  int32_t yclip = y;

  // ---- resizing ----
  const int32_t grip = ty + 4;
  if (is_current != 0 && d.scaleable != 0) {
    if (down != 0) {
      const bool hit = point_in(rt_clamp_int(int64_t{x} + w - grip), rt_clamp_int(int64_t{y} + h - grip), grip,
                                grip, mx, my);
      if (hit || d.scaling != 0) {
        d.scaling = 1;
        w = std::max(0, rt_clamp_int(int64_t{w} + mx - movemousex));
        h = std::max(0, rt_clamp_int(int64_t{h} + my - movemousey));
        d.main.width = w;
        d.main.height = h;
      }
    } else {
      d.scaling = 0;
    }
  }

  // ---- grip ----
  if (d.scaleable != 0) {
    const int32_t gx = rt_clamp_int(int64_t{x} + w);
    const int32_t gyb = rt_clamp_int(int64_t{y} + h);
    const bool hot = point_in(gx - grip, gyb - grip, grip, grip, mx, my);
    const int32_t col = hot ? d.col_hover_norm : d.col_norm;
    const int32_t gy = gyb - ty - 3;
    const int32_t t3 = ty / 3;
    const int32_t t23 = (2 * ty) / 3;
    rt_draw_rect(gx - t3 - 5, gy, t3, 2, col);
    rt_draw_rect(gx - t23 - 5, gy + t3, t23, 2, col);
    rt_draw_rect(gx - ty - 5, gy + 2 * t3, ty, 2, col);
  }

  // Per-frame deltas for moving and resizing.
  if (is_current != 0) {
    movemousex = mx;
    movemousey = my;
  }

  // ---- client area ----
  x += 3;
  y += 3;
  ytop += 3;
  yclip += 3;
  w -= 6;
  h -= 6;
  int32_t xpos = x;
  int32_t ypos = y;

  // The dialog's own scroll bar, from the content height of its previous
  // current frame; content up to 12 pixels taller is clipped instead.
  if (is_current != 0) {
    MIVU_WDG& m = d.main;
    m.smax = std::max(0, rt_clamp_int(int64_t{d.contentheight} - h - 12));
    if (m.smax != 0) m.smax = rt_clamp_int(int64_t{m.smax} + 24);
    const int32_t hgrp = d.scaleable != 0 ? std::max(32, 2 * ty) : 0;
    if (mivu_handle_scrollbar(d, m, rt_clamp_int(int64_t{mx} - x + 10), rt_clamp_int(int64_t{my} - y), b1, b2,
                              h - hgrp) != 0) {
      rt_set_viewport(x, y, w, h);
      mivu_draw_scrollbar(d, m, w, h - hgrp, h, 0);
      rt_set_viewport(0, 0, 0, 0);
      w -= tx + 4;
      ypos = rt_clamp_int(int64_t{ypos} - m.scroll);
      ytop = rt_clamp_int(int64_t{ytop} - m.scroll);
    }
  }

  // ---- entries ----
  int32_t dy_line = 0;
  if (d.order.size() != d.widgets.size() && rt_debug_attached())
    rt_debug_print(RtStr("Draw order is messed up ") + d.order.size() + "/" + d.widgets.size() +
                   "\n");
  const int32_t show_tips = rt_time_ms() - ToolTipDelay > 500 ? 1 : 0;
  const int32_t xclip = rt_clamp_int(int64_t{xpos} + w);
  const int32_t ybclip = rt_clamp_int(int64_t{yclip} + h);
  // The count is read afresh: an input routine may create records. One that
  // popped, rebuilt or covered this dialog ends its pass here, before
  // anything touches records that may be gone.
  for (int32_t od = 0; od < d.order.size(); ++od) {
    if (mivu_show_widget(d, od, xpos, ypos, dy_line, w, is_current, kSpacing, xclip, yclip, ybclip,
                         mx, my, b1, b2, x, show_tips) < 0) {
      rt_set_viewport(0, 0, 0, 0);
      return 0;
    }
  }

  rt_set_viewport(0, 0, 0, 0);
  if (is_current == 0) {
    rt_set_alpha_mode(-0.5);
    const int32_t dh = is_captioned(d) ? rt_clamp_int(int64_t{d.main.height} + ty + 4) : d.main.height;
    rt_draw_rect(d.xpos, d.ypos, d.main.width, dh, 0);
    rt_set_alpha_mode(0);
  }
  rt_show_system_pointer(1);

  run_popup_request(d);

  const int32_t content = rt_clamp_int(int64_t{kSpacing} + ypos + dy_line - ytop);
  if (is_current != 0) d.contentheight = content;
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

// ---- the whole stack ---------------------------------------------------------------

double Mvshow(int32_t only_show_current) {
  if (mivu_stack.empty()) {
    if (rt_debug_attached()) rt_debug_print("Mvshow: No active dialog!\n");
    return 0;
  }
  if (only_show_current == 0) {
    // The top dialog too: it is drawn dimmed here, then live below.
    for (int32_t i = 0; i < mivu_stack.size(); ++i) mivu_show_dialog(mivu_stack[i], 0);
  }
  mivu_show_dialog(mivu_stack[-1], 1);
  // Its input routines may have popped the last dialog.
  if (mivu_stack.empty()) return 0;

  MIVU_DLG& top = mivu_stack[-1];
  for (int32_t i = 0; i < top.autom.size(); ++i) {
    const MIVU_AUTO& a = top.autom[i];
    Mivu_set(a.idto_Str, a.whatto_Str, Mivu_get_Str(a.idfrom_Str, a.whatfrom_Str));
  }
  return 0;
}
