// Widget flow layout: rows that wrap at the group's width, framed groups laid
// out by their FRAME entry, clipping to the client area, tooltips; and the
// two small layout operations Mivu_sizedialog and Mivu_hide.
#include <algorithm>
#include <cstdint>

#include "mivu_core.h"
#include "mivu_internal.h"

namespace {

// The visible part of a box at (xpos, ypos), dx x dy, in the clip rectangle;
// the left edge is not clipped. ytop is the box's top seen from vptop.
struct Visible {
  int32_t vpx;
  int32_t vpy;
  int32_t vptop;
  int32_t ytop;
};

Visible clip_box(int32_t xpos, int32_t ypos, int32_t dx, int32_t dy, int32_t xclip, int32_t yclip,
                 int32_t ybclip) {
  Visible v{dx, dy, ypos, 0};
  if (ypos < yclip) {
    v.ytop = rt_clamp_int(int64_t{ypos} - yclip);
    v.vptop = yclip;
    v.vpy = rt_clamp_int(int64_t{v.vpy} + v.ytop);
  }
  if (int64_t{xpos} + v.vpx > xclip) v.vpx = rt_clamp_int(int64_t{xclip} - xpos);
  if (int64_t{v.vptop} + v.vpy > ybclip) v.vpy = rt_clamp_int(int64_t{ybclip} - v.vptop);
  return v;
}

// ---- tooltip -----------------------------------------------------------------

struct Scratch {
  RtArray<RtStr> tip_lines;     // a tooltip split at line feeds, empty pieces dropped
  RtArray<int32_t> tip_widths;  // the width of each line
} g_scratch;

void draw_tooltip(const MIVU_DLG& d, const MIVU_WDG& wdg, int32_t xpos, int32_t ypos, int32_t vpx) {
  constexpr int32_t frame = 1;
  rt_set_viewport(0, 0, 0, 0);
  int32_t fx = 0;
  int32_t fy = 0;
  rt_font_char_size(fx, fy);
  double boxx = fx;
  double boxy = fy;

  const RtStr& tip = wdg.tiptext_Str;
  int32_t nlines = 0;
  int32_t truew = 0;
  RtArray<RtStr>& lines = g_scratch.tip_lines;
  RtArray<int32_t>& widths = g_scratch.tip_widths;
  const bool multi = rt_str_find(tip, "\n", 0) >= 0;
  if (multi) {
    nlines = rt_str_split(tip, lines, "\n");
    boxy *= nlines;
    widths.resize(nlines);
    for (int32_t i = 0; i < nlines; ++i) {
      widths[i] = Mivu_textwidth(lines[i]);
      truew = std::max(truew, widths[i]);
    }
    boxx = truew;
  } else {
    // A one-line box is at least as wide as the widget's visible part.
    truew = Mivu_textwidth(tip);
    boxx = std::max<double>(vpx, truew);
  }

  // Centred over the widget, its bottom edge on the widget's laid-out top;
  // kept on screen at the left and top only.
  int32_t bx = std::max(0, rt_int(xpos + (vpx - boxx) * 0.5 - frame));
  int32_t by = std::max(0, rt_int(ypos - boxy - 2 * frame));
  const int32_t bw = rt_int(boxx + 2 * frame);
  const int32_t bh = rt_int(boxy + 2 * frame);
  rt_set_alpha_mode(-0.7);
  rt_draw_rect(bx, by, bw, bh, d.col_hover_bright);
  rt_set_alpha_mode(0);
  mivu_draw_border(bx, by, bw, bh, d.col_norm);

  bx += frame;
  by += frame;
  if (!multi) {
    Mivu_print(tip, rt_int(bx + (boxx - truew) * 0.5), by, 0);
  } else if (nlines > 0) {
    for (int32_t i = 0; i < nlines; ++i) {
      Mivu_print(lines[i], rt_int(bx + (boxx - widths[i]) * 0.5), by, 0);
      by = rt_clamp_int(int64_t{by} + fy);
    }
  } else {
    // Nothing but line feeds: the text as it is.
    Mivu_print(tip, rt_int(bx + (boxx - truew) * 0.5), by, 0);
  }
}

// ---- framed group --------------------------------------------------------------

// Lays out the members of the FRAME at order_index (the caller's cursor has
// already wrapped and aligned it), then writes the frame's size and puts the
// cursor back at the frame's own place. False, touching nothing more, when a
// member's input routine changed the dialog stack under the pass.
bool show_frame(MIVU_DLG& d, MIVU_WDG& frm, int32_t& order_index, int32_t& xpos, int32_t& ypos,
                int32_t is_current, int32_t spacing, int32_t xclip, int32_t yclip, int32_t ybclip,
                int32_t mx, int32_t my, int32_t b1, int32_t b2, int32_t show_tips) {
  int32_t border = 0;
  int32_t dy_line_frame = 0;
  int32_t xstart = xpos;
  const int32_t ystart = ypos;
  int32_t fr_width = 0;

  if (!frm.text_Str.empty()) {
    border = 4;
    int32_t fx = 0;
    int32_t fy = 0;
    rt_font_char_size(fx, fy);
    // Drawn with the size of the previous pass.
    const Visible v = clip_box(xpos, ypos, frm.width, frm.height, xclip, yclip, ybclip);
    if (v.vpx > 0 && v.vpy > 0) {
      rt_set_viewport(xpos, v.vptop, v.vpx, v.vpy);
      const int32_t half = fy / 2;
      rt_set_alpha_mode(-0.5);
      mivu_draw_border(1, v.ytop + half + 1, frm.width - 2, frm.height - half - 2, d.col_norm);
      rt_set_alpha_mode(0);
      // The lines start half a font height down, so the caption strip covers
      // the top line where the caption stands.
      mivu_draw_border(0, v.ytop + half, frm.width, frm.height - half, d.col_norm);
      rt_draw_rect(4, v.ytop, rt_clamp_int(int64_t{Mivu_textwidth(frm.text_Str)} + 16), fy,
                   d.col_bright);
      Mivu_print(frm.text_Str, 8, v.ytop, 0);
    }
    ypos = rt_clamp_int(int64_t{ypos} + border + fy + border);
    xpos = rt_clamp_int(int64_t{xpos} + border);
    xstart = rt_clamp_int(int64_t{xstart} + border);
  }

  // The members share the cursor with the frame and keep a row height of
  // their own. frm stays valid while they run: records live in stable nodes,
  // so a member's input routine creating a record does not move it.
  bool closed = false;
  int32_t iord = order_index + 1;
  while (iord < d.order.size()) {
    const int32_t icur = iord;
    const int32_t inner = rt_clamp_int(int64_t{frm.width} - 2 * border);
    const int32_t simple =
        mivu_show_widget(d, iord, xpos, ypos, dy_line_frame, inner, is_current, spacing, xclip,
                         yclip, ybclip, mx, my, b1, b2, xstart, show_tips);
    if (simple < 0) return false;
    fr_width = std::max(fr_width, d.widgets[d.order[icur].index].width);
    if (simple == 0) {
      order_index = iord;
      closed = true;
      break;
    }
    ++iord;
  }
  // A frame never closed ends its group at the last entry, so that no entry
  // is laid out, handled and drawn a second time in the pass.
  if (!closed) order_index = d.order.size() - 1;

  if (frm.width == 0) frm.width = rt_clamp_int(int64_t{fr_width} + 2 * border);
  frm.height = rt_clamp_int(int64_t{ypos} - ystart + dy_line_frame + 2 * border);
  xpos = xstart;
  ypos = ystart;
  return true;
}

}  // namespace

// ---- one entry -----------------------------------------------------------------

int32_t mivu_show_widget(MIVU_DLG& mivu_vals, int32_t& order_index, int32_t& xpos, int32_t& ypos,
                         int32_t& dy_line, int32_t width, int32_t is_current, int32_t spacing,
                         int32_t xclip, int32_t yclip, int32_t ybclip, int32_t mx, int32_t my,
                         int32_t b1, int32_t b2, int32_t x, int32_t show_tips) {
  // A reference into a stable node: it survives records being created by the
  // input routines below.
  MIVU_WDG& wdg = mivu_vals.widgets[mivu_vals.order[order_index].index];
  if (wdg.hide != 0) return 1;

  // The size as stored now; what the input routine or a frame's members
  // change shows in the next pass.
  const int32_t dx = wdg.width;
  const int32_t dy = wdg.height;

  if (int64_t{xpos} + dx > int64_t{x} + width) {
    xpos = x;
    ypos = rt_clamp_int(int64_t{ypos} + dy_line + spacing);
    dy_line = dy;
  }
  if (wdg.align == 0) {
    xpos = rt_clamp_int(int64_t{xpos} + (int64_t{width} - dx) / 2);
  } else if (wdg.align > 0) {
    xpos = rt_clamp_int(int64_t{xpos} + (int64_t{width} - dx));
  }

  if (wdg.type_Str == "FRAME") {
    if (!show_frame(mivu_vals, wdg, order_index, xpos, ypos, is_current, spacing, xclip, yclip,
                    ybclip, mx, my, b1, b2, show_tips))
      return -1;
  } else if (wdg.type_Str == "UNFRAME") {
    return 0;
  }

  // Input runs for every laid-out entry, also one scrolled out of sight.
  if (is_current != 0) {
    // The routine may pop or rebuild this dialog, or push another over it:
    // then wdg may be gone, and nothing of this pass may run on.
    const MivuStackWatch watch;
    mivu_handle_widget(mivu_vals, wdg, rt_clamp_int(int64_t{mx} - xpos),
                       rt_clamp_int(int64_t{my} - ypos), b1, b2);
    if (watch.changed()) return -1;
  }

  const Visible v = clip_box(xpos, ypos, dx, dy, xclip, yclip, ybclip);
  wdg.xpos = xpos;
  wdg.ypos = v.vptop;
  if (v.vpx > 0 && v.vpy > 0) {
    rt_set_viewport(xpos, v.vptop, v.vpx, v.vpy);
    mivu_draw_widget(mivu_vals, wdg, v.ytop);
  }

  if (show_tips != 0 && wdg.hover != 0 && !wdg.tiptext_Str.empty())
    draw_tooltip(mivu_vals, wdg, xpos, ypos, v.vpx);

  // The visible width, but the full height.
  xpos = rt_clamp_int(int64_t{xpos} + v.vpx + spacing);
  dy_line = std::max(dy_line, dy);
  return 1;
}

// ---- sizing and hiding -----------------------------------------------------------

void Mivu_sizedialog(int32_t x, int32_t y, int32_t w, int32_t h) {
  int32_t scx = 0;
  int32_t scy = 0;
  rt_screen_size(scx, scy);
  if (w > 0 && h > 0) {
    Mivu_set("", "XPOS", rt_str_from_int(x));
    Mivu_set("", "YPOS", rt_str_from_int(y));
    Mivu_set("", "WIDTH", rt_str_from_int(std::min(scx, w)));
    Mivu_set("", "HEIGHT", rt_str_from_int(std::min(scy, h)));
  }

  MIVU_DLG& d = mivu_current_dialog();
  for (int32_t i = 0; i < d.widgets.size(); ++i) {
    MIVU_WDG& wdg = d.widgets[i];
    const int32_t n = d.widgets.size();
    // A routine that pops, rebuilds or covers the dialog ends the round.
    const MivuStackWatch watch;
    mivu_handle_widget(d, wdg, -1, -1, 0, 0);
    if (watch.changed()) return;
    // A record created by the routine may have moved this one further up;
    // go on after it, so that each record is handled once.
    if (d.widgets.size() != n) i = mivu_index_widget(d, wdg.id_Str, 0);
  }
}

void Mivu_hide(const RtStr& id_Str, int32_t bHide) {
  Mivu_set(id_Str, "HIDE", rt_str_from_int(bHide));
  if (Mivu_get_Str(id_Str, "TYPE") != "FRAME") return;

  // The depth counter reaches 2 at the frame's own entry, so the walk stops
  // at the frame's own UNFRAME and leaves it visible.
  MIVU_DLG& d = mivu_current_dialog();
  int32_t inframe = 0;
  for (int32_t i = 0; i < d.order.size(); ++i) {
    if (inframe == 0 && d.order[i].id_Str == id_Str) inframe = 1;
    if (inframe == 0) continue;
    MIVU_WDG& w = d.widgets[d.order[i].index];
    if (w.type_Str == "UNFRAME") {
      --inframe;
      if (inframe <= 1) break;
    }
    if (w.type_Str == "FRAME") ++inframe;
    w.hide = bHide;
    if (bHide != 0) w.clicked = 0;
  }
}
