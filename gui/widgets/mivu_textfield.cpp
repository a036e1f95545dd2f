// The text edit widget: a box showing its TEXT wrapped to its width, with
// caret, selection, a vertical scroll bar in lines, and keyboard editing:
// every keystroke in the order typed, and a key repeat of its own for held
// keys. All text geometry comes from the text layout engine: drawing, the
// text's height, the character under the pointer and the caret's moves up
// and down.
#include "mivu_textfield.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mivu_internal.h"
#include "mivu_widget.h"
#include "mivu_widgets_internal.h"

namespace {

// ---- shared key-repeat state -------------------------------------------------
// One set for all fields of all dialogs: the first field that polls in a
// frame sets it for the others.

// Whole milliseconds of the last key poll, kept as a double: an int32 would
// saturate after 24.8 days of uptime and the repeat gate would never hold.
double st_lasttime = 0;
int32_t st_lastkey = 0;  // key recorded at that poll, 0 for none

constexpr double kRepeatMs = 150;

// ---- geometry -------------------------------------------------------------------

// Narrower by 1.5 cells while the field has a scroll bar.
int32_t wrap_width(const MIVU_WDG& w, int32_t tx) {
  if (w.smax != 0) return rt_int(static_cast<double>(w.width) - tx - 1.5 * tx);
  return rt_clamp_int(int64_t{w.width} - tx);
}

// Index of the character the layout finds at a point relative to the first
// cell of the unscrolled text.
int32_t find_at(MIVU_DLG& d, MIVU_WDG& w, int64_t x, int64_t y, int32_t wrap) {
  return mivu_layout_text(d, w, rt_clamp_int(x), rt_clamp_int(y), wrap, 0, 1);
}

int32_t clamp_index(int64_t i, int32_t len) {
  return static_cast<int32_t>(std::clamp<int64_t>(i, 0, len));
}

// ---- keys ------------------------------------------------------------------------

struct Keys {
  int32_t xkey = 0;
  int32_t ykey = 0;
  int32_t del = 0;
  int32_t backsp = 0;
  int32_t shift = 0;
};

// Home (x 0) and End (x WIDTH) move the stored caret point to x one line
// down and then ask for a move one line up, which lands on the caret's own
// line.
void to_line_edge(MIVU_WDG& w, int32_t x, int32_t ty, Keys& k) {
  w.caretx = x;
  w.carety = rt_clamp_int(int64_t{w.carety} + ty);
  k.ykey = -1;
}

// One poll of the held keys (skipped while the pending repeat key is still
// down and its 150 ms are not over).
void poll_keys(MIVU_WDG& w, int32_t ty, int32_t lastkey, Keys& k, RtStr& a_Str) {
  if (lastkey != 0 && rt_key_down(lastkey) != 0) return;
  const auto down = [](int32_t code) { return rt_key_down(code); };
  k.ykey = down(RT_KEY_DOWN) - down(RT_KEY_UP);
  k.xkey = down(RT_KEY_RIGHT) - down(RT_KEY_LEFT);
  k.del = down(RT_KEY_DELETE);
  const int32_t tab = down(RT_KEY_TAB);
  if (down(RT_KEY_BACKSPACE) != 0) k.backsp = 1;
  k.shift = down(RT_KEY_LSHIFT) + down(RT_KEY_RSHIFT);
  const bool ctrl = down(RT_KEY_CTRL) != 0;
  const bool keycopy = ctrl && down(RT_KEY_C) != 0;
  const bool keypaste = ctrl && down(RT_KEY_V) != 0;

  // The key recorded at this poll; each later key wins.
  lastkey = 0;
  if (k.ykey > 0) lastkey = RT_KEY_DOWN;
  if (k.ykey < 0) lastkey = RT_KEY_UP;
  if (k.xkey < 0) lastkey = RT_KEY_LEFT;
  if (k.xkey > 0) lastkey = RT_KEY_RIGHT;
  if (k.del != 0) lastkey = RT_KEY_DELETE;
  if (tab != 0) {
    lastkey = RT_KEY_TAB;
    a_Str = "\t";  // held Tab repeats; its typed character came only once
  }
  if (k.backsp != 0) lastkey = RT_KEY_BACKSPACE;
  // Ctrl+C / Ctrl+V do nothing but hold the repeat gate.
  if (keycopy || keypaste) lastkey = RT_KEY_CTRL;
  if (down(RT_KEY_HOME) != 0) {
    lastkey = RT_KEY_HOME;
    to_line_edge(w, 0, ty, k);
  }
  if (down(RT_KEY_END) != 0) {
    lastkey = RT_KEY_END;
    to_line_edge(w, w.width, ty, k);
  }
  st_lastkey = lastkey;
  st_lasttime = std::trunc(mivu_clock());
}

// What one keystroke does, as a poll that saw its key down would: moves,
// Delete and Backspace with the Shift held at the press, typed text (a
// typed 8 is Backspace). Answers the key's repeat code, 0 for a key the
// field does not repeat or a typed character.
int32_t stroke_keys(const RtKeyStroke& s, Keys& k, RtStr& a_Str) {
  k.shift = s.shift ? 1 : 0;
  if (s.ch == 8) {
    k.backsp = 1;
  } else if (s.ch >= 0) {
    a_Str = rt_str_chr(s.ch);  // Enter's line feed and Tab's tab among them
  }
  switch (s.code) {
    case RT_KEY_DOWN:
      k.ykey = 1;
      return s.code;
    case RT_KEY_UP:
      k.ykey = -1;
      return s.code;
    case RT_KEY_LEFT:
      k.xkey = -1;
      return s.code;
    case RT_KEY_RIGHT:
      k.xkey = 1;
      return s.code;
    case RT_KEY_DELETE:
      k.del = 1;
      return s.code;
    case RT_KEY_TAB:
    case RT_KEY_BACKSPACE:
    case RT_KEY_HOME:
    case RT_KEY_END:
      return s.code;
    case RT_KEY_C:
    case RT_KEY_V:
      // Ctrl+C / Ctrl+V do nothing but hold the repeat gate.
      return s.ctrl ? RT_KEY_CTRL : 0;
    default:
      return 0;
  }
}

// ---- editing ---------------------------------------------------------------------

// Shift with a move: only the caret end of the selection moves.
void shift_move(MIVU_DLG& d, MIVU_WDG& w, const Keys& k, int32_t ty, int32_t wrap) {
  int64_t se = int64_t{w.selend} + k.xkey;
  if (k.ykey != 0) se = find_at(d, w, w.caretx, int64_t{w.carety} + int64_t{ty} * k.ykey, wrap);
  w.selend = clamp_index(se, w.text_Str.len());
}

// Typing, Delete, Backspace and plain moves. The text is split once, at the
// old SELSTART, so a move starts from the anchor and drops the selection;
// without the focus (SELSTART -1) the left part is the whole text.
void edit(MIVU_DLG& d, MIVU_WDG& w, Keys k, const RtStr& a_Str, int32_t ty, int32_t wrap) {
  int64_t ss = w.selstart;
  int64_t se = w.selend;
  RtStr text = w.text_Str;

  if (ss != se && (k.del != 0 || k.backsp != 0 || !a_Str.empty())) {
    if (ss > se) std::swap(ss, se);
    // An anchor below 0 would take the whole text as the part before the
    // selection and double it; the selection starts at the first character.
    ss = std::max<int64_t>(ss, 0);
    text = rt_str_mid(text, 0, rt_clamp_int(ss)) + rt_str_mid(text, rt_clamp_int(se), -1);
    k.del = 0;
    k.backsp = 0;
  }

  RtStr l_Str = rt_str_mid(text, 0, rt_clamp_int(ss));  // a negative count takes the rest
  RtStr r_Str = rt_str_mid(text, rt_clamp_int(ss), -1);

  ss += k.xkey;
  if (k.ykey != 0) ss = find_at(d, w, w.caretx, int64_t{w.carety} + int64_t{ty} * k.ykey, wrap);
  if (k.del != 0) r_Str = rt_str_mid(r_Str, 1, -1);
  if (k.backsp != 0) {
    if (!l_Str.empty()) l_Str.bytes().pop_back();
    ss -= 1;
  }
  if (!a_Str.empty()) {
    l_Str += a_Str;
    ss += 1;  // by one, whatever the length of the text handed in
  }

  w.text_Str = l_Str + r_Str;
  const int32_t caret = clamp_index(ss, w.text_Str.len());
  w.selstart = caret;
  w.selend = caret;
}

// One action of a pass: typed text, Delete, Backspace or a move; false when
// there is none (READONLY 1 takes away the edits).
bool act(MIVU_DLG& d, MIVU_WDG& w, Keys k, RtStr a_Str, int32_t ty, int32_t wrap) {
  if (w.readonly == 1) {
    a_Str = RtStr();
    k.del = 0;
    k.backsp = 0;
  }
  if (a_Str.empty() && k.del == 0 && k.backsp == 0 && k.xkey == 0 && k.ykey == 0) return false;
  if (k.shift != 0 && (k.xkey != 0 || k.ykey != 0))
    shift_move(d, w, k, ty, wrap);
  else
    edit(d, w, k, a_Str, ty, wrap);
  return true;
}

// Typed text handed in as one piece; a single 8 is Backspace.
Keys text_keys(RtStr& a_Str) {
  Keys k;
  if (a_Str.len() == 1 && a_Str.byte(0) == 8) {
    a_Str = RtStr();
    k.backsp = 1;
  }
  return k;
}

// One line at most, from the caret point of the last drawing (or of Home and
// End in this frame).
void auto_scroll(MIVU_WDG& w, int32_t ty) {
  const int64_t top = int64_t{ty} * w.scroll;
  if (int64_t{w.carety} + ty > top + w.height && w.scroll < w.smax) ++w.scroll;
  if (int64_t{w.carety} - ty < int64_t{ty} * w.scroll && w.scroll > 0) --w.scroll;
}

// Every keystroke of the frame, in order from the first (already taken),
// each one action as a poll that saw its key would make it, after the
// dialog's text. The held-key poll is skipped: a key acts once per press,
// and a held one repeats from the press on. Up, Down, Home and End search
// from the caret point of the last drawing, which an earlier action of
// the frame has made stale: such a key waits, with the strokes after it,
// for the next frame.
void take_strokes(MIVU_DLG& d, MIVU_WDG& w, RtStr inkey, RtKeyStroke stroke, int32_t ty,
                  int32_t wrap) {
  bool acted = false;
  if (!inkey.empty()) {
    const Keys k = text_keys(inkey);
    acted = act(d, w, k, inkey, ty, wrap);
  }
  int32_t repeat = 0;  // the repeat code to record, 0 for none
  do {
    Keys k;
    RtStr a_Str;
    const int32_t code = stroke_keys(stroke, k, a_Str);
    const bool searches = k.ykey != 0 || stroke.code == RT_KEY_HOME || stroke.code == RT_KEY_END;
    if (searches && acted) {
      rt_key_stroke_defer();
      break;
    }
    if (stroke.code == RT_KEY_HOME) to_line_edge(w, 0, ty, k);
    if (stroke.code == RT_KEY_END) to_line_edge(w, w.width, ty, k);
    acted = act(d, w, k, a_Str, ty, wrap) || acted;
    if (code != 0) repeat = code;
  } while (rt_key_stroke(stroke));
  if (repeat != 0) {
    st_lastkey = repeat;
    st_lasttime = std::trunc(mivu_clock());
  }
  if (acted) auto_scroll(w, ty);
}

// A runtime started afresh starts its clock at 0 again.
void reset_key_repeat() {
  st_lasttime = 0;
  st_lastkey = 0;
}

[[maybe_unused]] const bool kResetRegistered = mivu_register_reset(reset_key_repeat);

}  // namespace

// ---- creation ----------------------------------------------------------------------

void Mivu_text(const RtStr& id_Str, const RtStr& text_Str, int32_t width, int32_t height) {
  const RtStr id = mivu_widget_id(id_Str);
  Mivu_widget(id, text_Str, width, height);
  Mivu_set(id, "TYPE", "TEXT");
}

// ---- drawing -----------------------------------------------------------------------

namespace {

void mivu_draw_text(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);  // ty >= 1: every font cell is at least 1 x 1
  const int32_t c2 = mivu_vals.col_norm;
  // An editable field has no fill: the dialog's background shows through.
  if (wdg.readonly != 0)
    mivu_draw_box(c2, c2, 1, rt_clamp_int(int64_t{ytop} + 1), wdg.width - 2, wdg.height - 2);
  mivu_layout_text(mivu_vals, wdg, tx / 2, rt_clamp_int(int64_t{ytop} - int64_t{ty} * wdg.scroll),
                   wrap_width(wdg, tx), 1, 0);
  mivu_draw_scrollbar(mivu_vals, wdg, wdg.width, wdg.height, wdg.height / ty, ytop);
  mivu_draw_border(0, ytop, wdg.width, wdg.height, c2);
}

// ---- input ---------------------------------------------------------------------------

void mivu_handle_text(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                      int32_t b2) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);  // ty >= 1: every font cell is at least 1 x 1
  // Follows the scroll bar of the previous pass.
  const int32_t wrap = wrap_width(wdg, tx);

  // Scroll range in lines.
  const int32_t txheight = mivu_layout_text(mivu_vals, wdg, 0, 0, wrap, 0, 0);
  int64_t smax = std::max<int64_t>(0, (int64_t{txheight} - wdg.height) / ty);
  if (smax != 0) smax += 1;
  wdg.smax = rt_clamp_int(smax);

  const int32_t scroll_before = wdg.scroll;
  const int32_t sb = mivu_handle_scrollbar(mivu_vals, wdg, mx, my, b1, b2, wdg.height);

  // Pointer over the text area: a press or release takes the focus, a press
  // puts anchor and caret at the pointer, holding or releasing moves the
  // caret with it.
  const bool over = mx >= 0 && mx < wdg.width - sb * 1.5 * tx && my >= 0 && my < wdg.height;
  if (over) {
    if (b1 != 0 && mivu_vals.focus_Str != wdg.id_Str) mivu_vals.focus_Str = wdg.id_Str;
    if (b1 == 1 && wdg.readonly == 0 && MIVU_IN_INPUT_DLG == 0 && MIVU_AUTO_INPUT_DLG != 0)
      mivu_post_popup(mivu_vals, MivuPopup::kTextInput, wdg.id_Str);
    if (b1 == 0 && rt_mouse_axis(3) != 0) b1 = 1;
    if (b1 != 0) {
      // SCROLL as it was before the bar moved it; mx from the widget's edge.
      const int32_t i =
          find_at(mivu_vals, wdg, mx, int64_t{my} + int64_t{ty} * scroll_before, wrap);
      if (b1 == -1) {
        wdg.selstart = i;
        b1 = 1;
      }
      if (b1 == 1) wdg.selend = i;
    }
  }
  if (!over && mivu_vals.focus_Str != wdg.id_Str) return;

  // Repeat gate: the pending key counts only within 150 ms of the last poll.
  int32_t lastkey = mivu_clock() - st_lasttime > kRepeatMs ? 0 : st_lastkey;

  // Text handed in by the dialog (the on-screen keyboard) comes first.
  RtStr inkey;
  if (!mivu_vals.inkey_Str.empty()) {
    inkey = mivu_vals.inkey_Str;
    mivu_vals.inkey_Str = RtStr();
    lastkey = 0;
  }

  RtKeyStroke stroke;
  if (rt_key_stroke(stroke)) {
    take_strokes(mivu_vals, wdg, inkey, stroke, ty, wrap);
    return;
  }

  // No keystroke this frame: the held keys, with their repeat.
  RtStr a_Str = inkey;
  Keys k = text_keys(a_Str);
  poll_keys(wdg, ty, lastkey, k, a_Str);
  if (act(mivu_vals, wdg, k, a_Str, ty, wrap)) auto_scroll(wdg, ty);
}

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"TEXT", mivu_draw_text, mivu_handle_text});

}  // namespace
