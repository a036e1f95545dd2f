// The checkbox: a caption with a tick box toggled by a click.
#include "mivu_checkbox.h"

#include <cstdint>

#include "mivu_internal.h"
#include "mivu_widget.h"
#include "mivu_widgets_internal.h"

void Mivu_checkbox(const RtStr& id_Str, const RtStr& caption_Str, int32_t width, int32_t height) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  if (width == 0) width = rt_clamp_int(int64_t{Mivu_textwidth(caption_Str)} + 2 * int64_t{tx});
  const RtStr id = mivu_widget_id(id_Str);
  Mivu_widget(id, caption_Str, width, height);
  Mivu_set(id, "TYPE", "CHECKBOX");
}

namespace {

void mivu_draw_checkbox(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  const int32_t ticked = wdg.select != 0 ? 1 : 0;
  const int64_t top = ytop;

  // Only the first row is drawn on; the outline marks it while hovered.
  if (wdg.hover != 0 && wdg.readonly == 0)
    mivu_draw_border(1, rt_clamp_int(top + 1), rt_clamp_int(int64_t{wdg.width} - 1), ty - 1,
                     mivu_vals.col_hover_bright);
  Mivu_print(wdg.text_Str, rt_int(tx * 1.7 + 1), rt_clamp_int(top + 1), ticked);

  const int32_t c1 = ticked != 0 ? mivu_vals.col_hover_bright : mivu_vals.col_bright;
  const int32_t c2 = ticked != 0 ? mivu_vals.col_hover_norm : mivu_vals.col_norm;
  mivu_draw_box(c1, c2, 3, rt_clamp_int(top + 3), ty - 4, ty - 4);
  mivu_draw_border(2, rt_clamp_int(top + 2), ty - 2, ty - 2, c2);
}

void mivu_handle_checkbox(MIVU_DLG& /*mivu_vals*/, MIVU_WDG& wdg, int32_t /*mx*/, int32_t /*my*/,
                          int32_t b1, int32_t /*b2*/) {
  if (wdg.readonly != 0) return;
  wdg.clicked = 0;
  // The dispatcher passes a release only while the pointer is over the box.
  if (b1 == 1) {
    wdg.select = rt_clamp_int(1 - int64_t{wdg.select});
    wdg.clicked = 1;
  }
}

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"CHECKBOX", mivu_draw_checkbox, mivu_handle_checkbox});

}  // namespace
