// Text layout: a widget's TEXT as wrapped lines, drawn (with selection band
// and caret), measured, or searched for the character at a point.
#include <cstdint>

#include "mivu_core.h"
#include "mivu_internal.h"

namespace {

// The laid-out text is TEXT followed by one space; read it in place rather
// than building the longer string on every frame.
int32_t laid_out_byte(const RtStr& text, int32_t pos) {
  return pos < text.len() ? text.byte(pos) : ' ';
}

bool is_blank(int32_t c) { return c == ' ' || c == '\t'; }

}  // namespace

int32_t mivu_layout_text(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t x, int32_t y, int32_t wx,
                         int32_t do_draw, int32_t find_pos) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  const int32_t selcol = mivu_current_dialog().col_hover_norm;
  const MIVU_KERNING& k = mivu_font_kerning;

  int32_t xseek = 0;
  int32_t yseek = 0;
  int32_t caretpos = 0;
  bool has_caret = false;
  if (find_pos != 0) {
    do_draw = 0;
    xseek = x;
    yseek = y;
    x = 0;
    y = 0;
  } else {
    caretpos = wdg.selend;
    if (mivu_vals.focus_Str == wdg.id_Str) {
      has_caret = true;
    } else {
      // Only the focused widget keeps a selection.
      wdg.selstart = -1;
      wdg.selend = -1;
    }
  }

  const RtStr& text = wdg.text_Str;
  const int32_t slen = text.len() + 1;
  int64_t cx = x;
  int64_t cy = y;
  int32_t cpos = 0;
  while (cpos < slen) {
    const int32_t c = laid_out_byte(text, cpos);
    const int32_t adv = k.width[c];

    if (find_pos != 0 && cy >= int64_t{yseek} - ty &&
        (static_cast<double>(cx) >= xseek - 1.5 * adv || c == '\n'))
      return cpos;

    if (do_draw != 0) {
      const int32_t ss = wdg.selstart;
      const int32_t se = wdg.selend;
      if (ss != se && ((ss <= cpos && cpos < se) || (se <= cpos && cpos < ss)))
        rt_draw_rect(rt_clamp_int(cx), rt_clamp_int(cy), adv, ty, selcol);
      if (c != '\n')
        rt_print(rt_str_chr(c), static_cast<double>(cx - k.left[c]), static_cast<double>(cy));

      if (has_caret && cpos == caretpos) {
        const bool blink = mivu_caret_blink();
        if (blink) rt_set_alpha_mode(-0.5);
        rt_draw_rect(rt_clamp_int(cx - 1), rt_clamp_int(cy), 2, ty, gMivuCaretColour);
        if (blink) rt_set_alpha_mode(0);
        wdg.caretx = rt_clamp_int(cx + adv / 2 - x);
        wdg.carety = rt_clamp_int(cy + ty / 2 - y);
      }
    }

    if (c == '\n') {
      // A line feed takes no advance and starts no word test.
      ++cpos;
      cy += ty;
      cx = x;
      continue;
    }
    cx += adv;
    ++cpos;

    if (is_blank(c)) {
      // Width of the next word, up to the next space or tab; a line feed
      // does not end it.
      int64_t next_w_len = 0;
      for (int32_t j = cpos; j < slen; ++j) {
        const int32_t cj = laid_out_byte(text, j);
        if (is_blank(cj)) {
          if (cx + next_w_len - x > wx) {
            cy += ty;
            cx = x;
          }
          break;
        }
        next_w_len += k.width[cj];
      }
    }
  }

  if (find_pos != 0) return slen;
  return rt_clamp_int(cy + ty - y);
}
