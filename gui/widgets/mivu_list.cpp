// The list widget: a column of items, one per row, picked with the mouse and
// scrolled by the bar along its right edge. Its items live in TEXT joined by
// "|"; COUNT is refreshed from TEXT whenever the list is drawn. And the item
// helpers that read, insert and delete the items of a list, a combo box or a
// radio group.
#include "mivu_list.h"

#include <algorithm>
#include <cstdint>

#include "mivu_internal.h"
#include "mivu_widget.h"
#include "mivu_widgets_internal.h"

namespace {

struct Scratch {
  RtArray<RtStr> items;  // a list's TEXT split at "|", empty pieces dropped
} g_scratch;

}  // namespace

// ---- creation ----------------------------------------------------------------

void Mivu_list(const RtStr& id_Str, const RtStr& texts_Str, int32_t width, int32_t height) {
  RtArray<RtStr>& opt_Str = g_scratch.items;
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

namespace {

void mivu_draw_list(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  RtArray<RtStr>& opt_Str = g_scratch.items;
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
  // fall on the rows: the drag was a scroll, and the rows moved under it. A
  // bar that went away under the drag (fewer items) holds no drag.
  const bool bar_drag = wdg.smax > 0 && mivu_scrollbar_dragged(mivu_vals, wdg);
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

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"LIST", mivu_draw_list, mivu_handle_list});

}  // namespace

// ---- item helpers --------------------------------------------------------------
// They reach the widget only through its properties, so an id without a
// widget is reported by the readers and created by the writers like any
// property access.

namespace {

int32_t select_of(const RtStr& id_Str) { return rt_int(Mivu_get(id_Str, "SELECT")); }

void set_int(const RtStr& id_Str, const RtStr& name_Str, int64_t v) {
  Mivu_set(id_Str, name_Str, rt_str_from_int(rt_clamp_int(v)));
}

}  // namespace

RtStr Mivu_getitemtext_Str(const RtStr& id_Str, int32_t index) {
  const RtStr text = Mivu_get_Str(id_Str, "TEXT");
  if (index < 0) index = select_of(id_Str);
  if (index >= 0 && !text.empty()) {
    RtArray<RtStr> items;
    if (index < rt_str_split(text, items, "|")) return items[index];
  }
  return RtStr();
}

void Mivu_insertitem(const RtStr& id_Str, const RtStr& text_Str, int32_t before_index) {
  // An empty item would vanish from TEXT.
  const RtStr item = text_Str.empty() ? RtStr("<null>") : text_Str;
  RtArray<RtStr> items;
  const int32_t n = rt_str_split(Mivu_get_Str(id_Str, "TEXT"), items, "|");
  if (before_index >= n) before_index = -1;
  if (before_index < 0) {
    items.append(item);
  } else {
    items.insert(before_index, item);
  }
  Mivu_set(id_Str, "TEXT", rt_str_join(items, "|", 0, items.size()));
  set_int(id_Str, "COUNT", int64_t{n} + 1);
  // The chosen item stays chosen; an append leaves SELECT alone.
  if (before_index >= 0) {
    const int32_t sel = select_of(id_Str);
    if (sel >= before_index) set_int(id_Str, "SELECT", int64_t{sel} + 1);
  }
  Mivu_sizedialog(0, 0, 0, 0);
}

void Mivu_deleteitem(const RtStr& id_Str, int32_t index) {
  RtArray<RtStr> items;
  rt_str_split(Mivu_get_Str(id_Str, "TEXT"), items, "|");
  if (index < 0) {
    items.clear();
  } else if (items.size() > 0) {
    // Past the end: the last item goes.
    items.remove(index < items.size() ? index : items.size() - 1);
  }
  Mivu_set(id_Str, "TEXT", rt_str_join(items, "|", 0, items.size()));
  set_int(id_Str, "COUNT", items.size());
  // Compared with the index passed in: deleting the chosen item moves SELECT
  // to the one before it; an index past the end never moves it.
  if (index < 0) {
    Mivu_set(id_Str, "SELECT", "-1");
  } else {
    const int32_t sel = select_of(id_Str);
    if (sel >= index) set_int(id_Str, "SELECT", int64_t{sel} - 1);
  }
  Mivu_sizedialog(0, 0, 0, 0);
}
