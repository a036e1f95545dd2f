// The vertical scroll bar drawn and handled on behalf of an owner record (a
// list in rows, a text field in lines, a dialog in pixels). No arrows, no
// paging: a press or drag on the column sets the position from the pointer.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "mivu_core.h"
#include "mivu_internal.h"

// FOCUS == "SB" + id, compared without building the text on every frame.
bool mivu_scrollbar_dragged(const MIVU_DLG& mivu_vals, const MIVU_WDG& wdg) {
  const std::string_view f = mivu_vals.focus_Str.view();
  return f.size() == wdg.id_Str.view().size() + 2 && f.substr(0, 2) == "SB" &&
         f.substr(2) == wdg.id_Str.view();
}

int32_t mivu_scrollbar_width() {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  return std::max(tx, 20);
}

int32_t mivu_handle_scrollbar(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my,
                              int32_t /*b1*/, int32_t /*b2*/, int32_t height) {
  const int32_t bw = mivu_scrollbar_width();
  const int32_t x = rt_clamp_int(int64_t{wdg.width} - bw);
  if (wdg.smax <= 0) {
    wdg.smax = 0;
    wdg.scroll = 0;
    return 0;
  }
  // Only too large a position is pulled back here; the owner keeps a negative
  // one.
  if (wdg.scroll > wdg.smax) wdg.scroll = wdg.smax;

  // The raw button, not the edges: sliding onto the column with the button
  // held starts a drag too.
  int32_t px = 0;
  int32_t py = 0;
  int32_t down = 0;
  int32_t right = 0;
  rt_mouse_state(px, py, down, right);

  bool hasfocus = mivu_scrollbar_dragged(mivu_vals, wdg);
  if ((down != 0 && rt_boxes_overlap(x, 0, bw, height, mx, my, 1, 1) != 0) || hasfocus) {
    hasfocus = true;
    if (!mivu_scrollbar_dragged(mivu_vals, wdg)) mivu_vals.focus_Str = RtStr("SB") + wdg.id_Str;
    const int32_t hsb = std::max(2, height / wdg.smax);
    const int64_t div = int64_t{height} - hsb;
    if (div > 0) {
      const int64_t s = int64_t{my} * wdg.smax / div;
      wdg.scroll = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(wdg.smax, s)));
    } else {
      wdg.scroll = 0;
    }
  }
  if (hasfocus && down == 0) mivu_vals.focus_Str = RtStr();
  return 1;
}

void mivu_draw_scrollbar(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t width, int32_t height,
                         int32_t page_height, int32_t ytop) {
  const int32_t bw = mivu_scrollbar_width();
  const int32_t x = rt_clamp_int(int64_t{width} - bw - 1);
  const int32_t smax = wdg.smax;
  if (smax <= 0) return;

  int32_t c1 = mivu_vals.col_bright;
  int32_t c2 = mivu_vals.col_norm;
  if (mivu_scrollbar_dragged(mivu_vals, wdg)) {
    c1 = mivu_vals.col_hover_bright;
    c2 = mivu_vals.col_hover_norm;
  }
  const int32_t pos = std::clamp(wdg.scroll, 0, smax);

  rt_draw_rect(x, ytop, bw, height, c1);
  mivu_draw_border(x, ytop, bw, height, c2);

  const int32_t y1 = rt_clamp_int(int64_t{ytop} + 1);
  const int64_t h1 = int64_t{height} - 2;
  const int32_t x1 = x + 1;
  const int32_t w1 = bw - 2;

  // Thumb height in fixed point with 7 fractional bits. A page shorter than
  // one unit counts as one, so the ratio never divides by zero.
  const int64_t page = std::max(1, page_height);
  const int64_t d = ((smax + page) * 128 - 128) / page;
  int64_t hsb = std::max<int64_t>(2, h1 * 128 / d);
  // At least 20 pixels of travel; a bar too short for that would leave the
  // thumb no height at all, so it keeps its minimum height.
  if (hsb > h1 - 20) hsb = h1 - 20;
  if (hsb <= 0) hsb = 2;
  const int64_t off = std::max<int64_t>(0, (h1 - hsb) * pos / smax);

  const int32_t thumb_y = rt_clamp_int(y1 + off);
  const int32_t thumb_h = rt_clamp_int(hsb);
  mivu_draw_box(mivu_vals.col_bright, mivu_vals.col_norm, x1 + 3, thumb_y, w1 - 6, thumb_h);
  mivu_draw_border(x1 + 2, rt_clamp_int(int64_t{thumb_y} - 1), w1 - 4, rt_clamp_int(hsb + 2), c2);
}
