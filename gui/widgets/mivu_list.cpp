// The list widget: a column of items, one per row, picked with the mouse and
// scrolled by the bar along its right edge. Its items live in TEXT joined by
// "|"; COUNT is refreshed from TEXT whenever the list is drawn.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "mivu.h"
#include "mivu_internal.h"

// ---- creation ----------------------------------------------------------------

void Mivu_list(const RtStr& id_Str, const RtStr& texts_Str, int32_t width, int32_t height) {
  static RtArray<RtStr> opt_Str;
  const RtStr id = mivu_widget_id(id_Str);
  const int32_t num = rt_str_split(texts_Str, opt_Str, "|");
  // Before the creation: a new empty list starts deselected, an existing one
  // is deselected.
  if (num == 0) Mivu_set(id, "SELECT", "-1");

  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  // Whole rows plus a 4-pixel margin.
  if (height == 0) {
    height = rt_clamp_int(int64_t{4} * ty + 4);
  } else {
    height = rt_clamp_int(int64_t{height} - rt_mod_int(height, ty) + 4);
  }
  if (width == 0) {
    int32_t longest = 0;
    for (int32_t i = 0; i < num; ++i) longest = std::max(longest, opt_Str[i].len());
    width = rt_clamp_int((int64_t{longest} + 3) * tx);
  }

  Mivu_widget(id, texts_Str, width, height);
  Mivu_set(id, "TYPE", "LIST");
  Mivu_set(id, "COUNT", rt_str_from_int(num));
  MIVU_DLG& d = mivu_current_dialog();
  d.widgets[mivu_index_widget(d, id, 0)].smax = num;
}

// ---- drawing -----------------------------------------------------------------

void mivu_draw_list(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  static RtArray<RtStr> opt_Str;
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  wdg.count = rt_str_split(wdg.text_Str, opt_Str, "|");

  // Rows above item 0 (a SCROLL the application set below 0) stay empty, and
  // rows past the box's bottom lie outside the widget's viewport.
  const int64_t bottom = int64_t{ytop} + wdg.height;
  for (int32_t i = std::max(wdg.scroll, 0); i < wdg.count; ++i) {
    const int64_t y64 = (int64_t{i} - wdg.scroll) * ty + ytop;
    if (y64 >= bottom) break;
    const int32_t y = static_cast<int32_t>(y64);
    const bool selected = wdg.select == i;
    const bool hovered = wdg.hover == i && wdg.readonly == 0;
    if (selected) {
      if (hovered) {
        mivu_draw_box(mivu_vals.col_hover_bright, mivu_vals.col_hover_norm, 0, y, wdg.width - 1,
                      ty - 1);
      } else {
        mivu_draw_box(mivu_vals.col_hover_norm, mivu_vals.col_hover_bright, 0, y, wdg.width - 1,
                      ty - 1);
      }
    } else if (hovered) {
      mivu_draw_border(1, y, wdg.width - 2, ty - 1, mivu_vals.col_hover_bright);
    }
    Mivu_print(opt_Str[i], 4, y, selected ? 1 : 0);
  }

  mivu_draw_border(0, ytop, wdg.width, wdg.height, mivu_vals.col_norm);
  mivu_draw_scrollbar(mivu_vals, wdg, wdg.width, wdg.height, wdg.height / ty, ytop);
}

// ---- input -------------------------------------------------------------------

void mivu_handle_list(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                      int32_t b2) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  // Not clamped: 0 or less means no bar. COUNT is that of the last drawing.
  wdg.smax = rt_clamp_int(int64_t{wdg.count} - wdg.height / ty);
  // The release that ends a drag of the bar is no row click, though it may
  // fall on the rows: the drag was a scroll, and the rows moved under it.
  const bool bar_drag = mivu_scrollbar_dragged(mivu_vals, wdg);
  // SCROLL is read after the bar, so a drag in this frame already counts.
  const int32_t sb = mivu_handle_scrollbar(mivu_vals, wdg, mx, my, b1, b2, wdg.height);
  if (wdg.readonly != 0) return;

  wdg.clicked = 0;
  wdg.hover = -1;
  // The strip along the bar belongs to it, not to the rows.
  if (my > 0 && my <= wdg.height && mx > 0 && mx < wdg.width - sb * 1.5 * tx) {
    int32_t row = rt_clamp_int(int64_t{my / ty} + wdg.scroll);
    // Only the release counts, wherever the press was (unless it ended a
    // drag of the bar); a release past the last item deselects.
    if (b1 == 1 && !bar_drag && wdg.select != row) {
      if (row >= wdg.count) row = -1;
      wdg.select = row;
      wdg.clicked = 1;
    }
    wdg.hover = row;
  }
}
