// The radio group: a column of options of which one is selected.
#include "mivu_radio.h"

#include <algorithm>
#include <cstdint>

#include "mivu_internal.h"
#include "mivu_widget.h"
#include "mivu_widgets_internal.h"

namespace {

struct Scratch {
  RtArray<RtStr> options;  // a group's TEXT split at "|", empty pieces dropped
} g_scratch;

int32_t split_options(const RtStr& text) { return rt_str_split(text, g_scratch.options, "|"); }

}  // namespace

void Mivu_radio(const RtStr& id_Str, const RtStr& texts_Str, int32_t width) {
  const RtStr id = mivu_widget_id(id_Str);
  const int32_t n = split_options(texts_Str);
  // Before the creation step: a new id is created by this write and then
  // completed by Mivu_widget.
  if (n == 0) Mivu_set(id, "SELECT", "-1");
  if (width == 0) {
    int32_t tx = 0;
    int32_t ty = 0;
    rt_font_char_size(tx, ty);
    int32_t longest = 0;
    for (int32_t i = 0; i < n; ++i) longest = std::max(longest, g_scratch.options[i].len());
    width = rt_clamp_int((int64_t{longest} + 2) * tx);
  }
  // HEIGHT is the label's until the first input pass counts the rows.
  Mivu_widget(id, texts_Str, width, 0);
  Mivu_set(id, "TYPE", "RADIO");
}

namespace {

void mivu_draw_radio(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  const int32_t text_x = rt_int(tx * 1.7);
  // Every row whatever HEIGHT holds; the viewport clips them.
  const int32_t n = split_options(wdg.text_Str);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t y = rt_clamp_int(int64_t{ytop} + int64_t{i} * ty);
    if (wdg.hover == i && wdg.readonly == 0)
      mivu_draw_border(0, y, rt_clamp_int(int64_t{wdg.width} - 1), ty - 1,
                       mivu_vals.col_hover_norm);
    const bool selected = wdg.select == i;
    Mivu_print(g_scratch.options[i], text_x, y, selected ? 1 : 0);
    const int32_t c1 = selected ? mivu_vals.col_hover_bright : mivu_vals.col_bright;
    const int32_t c2 = selected ? mivu_vals.col_hover_norm : mivu_vals.col_norm;
    mivu_draw_box(c1, c2, 3, rt_clamp_int(int64_t{y} + 2), ty - 6, ty - 6);
    mivu_draw_border(2, rt_clamp_int(int64_t{y} + 1), ty - 4, ty - 4, c2);
  }
}

void mivu_handle_radio(MIVU_DLG& /*mivu_vals*/, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                       int32_t /*b2*/) {
  if (wdg.readonly != 0) return;
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  const int32_t n = split_options(wdg.text_Str);
  // The layout reads the stored HEIGHT before this pass, so a changed
  // option count shows one pass later.
  const int32_t h = rt_clamp_int(int64_t{n} * ty);
  wdg.height = h;
  wdg.clicked = 0;
  wdg.hover = -1;
  // Its own box, one pixel in at the top and left; the first pixel row below
  // the last option still counts and hovers the row past the end.
  if (my > 0 && my <= h && mx > 0 && mx < wdg.width) {
    const int32_t row = my / ty;
    // A selected option cannot be deselected; a row past the last option
    // (HEIGHT still taller from before) selects the last one.
    if (b1 == 1 && row != wdg.select) {
      wdg.select = std::min(row, n - 1);
      wdg.clicked = 1;
    }
    wdg.hover = row;
  }
}

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"RADIO", mivu_draw_radio, mivu_handle_radio});

}  // namespace
