// The combo box: the chosen item of a list in a one-row box with a drop-down
// button beside it. A release over the box asks the show engine for the
// drop-down (a popup request), a modal dialog of one button per item.
#include "mivu_combo.h"

#include <algorithm>
#include <cstdint>

#include "mivu_button.h"
#include "mivu_internal.h"
#include "mivu_list.h"
#include "mivu_widgets_internal.h"

namespace {

struct Scratch {
  RtArray<RtStr> items;  // the box's TEXT split at "|", empty pieces dropped
} g_scratch;

const RtStr kNoItem;

}  // namespace

// ---- creation ----------------------------------------------------------------

void Mivu_combo(const RtStr& id_Str, const RtStr& texts_Str, int32_t width, int32_t height) {
  // The TYPE write below needs the record's own id: an empty one would
  // address the dialog.
  const RtStr id = mivu_widget_id(id_Str);
  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);
  if (height == 0) height = ty;
  Mivu_list(id, texts_Str, width, height);
  Mivu_set(id, "TYPE", "COMBO");
}

// ---- drawing -----------------------------------------------------------------

namespace {

void mivu_draw_combo(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  RtArray<RtStr>& opt_Str = g_scratch.items;
  int32_t fx = 0;
  int32_t fy = 0;
  rt_font_char_size(fx, fy);
  // COUNT is the creator's; drawing leaves it alone.
  const int32_t num = rt_str_split(wdg.text_Str, opt_Str, "|");

  const bool hot = wdg.hover > 0 && wdg.readonly == 0;
  const int32_t c1 = hot ? mivu_vals.col_hover_bright : mivu_vals.col_bright;
  const int32_t c2 = hot ? mivu_vals.col_hover_norm : mivu_vals.col_norm;
  const int32_t bw = rt_clamp_int(int64_t{2} * fx);
  mivu_draw_box(c1, c2, 1, ytop + 1, wdg.width - 2, wdg.height - 2);
  // The drop-down button always wears the highlight pair.
  mivu_draw_box(mivu_vals.col_hover_bright, mivu_vals.col_hover_norm,
                rt_clamp_int(int64_t{wdg.width} - bw), ytop + 1, bw, wdg.height - 2);

  // The arrow, pointing down.
  const double w = wdg.width;
  const double h = wdg.height;
  rt_poly_begin(-1, 0);
  rt_poly_vertex(w - 1.7 * fx, ytop + 0.2 * h, 0, 0, c1);
  rt_poly_vertex(w - fx, ytop + 0.8 * h, 0, 0, c1);
  rt_poly_vertex(w - 0.3 * fx, ytop + 0.2 * h, 0, 0, c1);
  rt_poly_end();

  // Any choice but the first item takes the pressed look of a button.
  int32_t x = 1;
  int32_t y = ytop + 1;
  int32_t cw = rt_clamp_int(int64_t{wdg.width} - bw - 2);
  int32_t ch = wdg.height - 2;
  mivu_caption_inset(wdg.select, x, y, cw, ch);

  if (wdg.hover == 0) rt_set_alpha_mode(-0.8);
  const RtStr& a = wdg.select >= 0 && wdg.select < num ? opt_Str[wdg.select] : kNoItem;
  if (!mivu_draw_caption_code(a, x, y, cw, ch)) {
    // Centred in the content box's width, counted from the widget's edge.
    Mivu_print(a, (cw - Mivu_textwidth(a)) / 2, (wdg.height - fy) / 2 + ytop, 0);
  }
  rt_set_alpha_mode(0);

  mivu_draw_border(0, ytop, wdg.width, wdg.height, c2);
}

// ---- input -------------------------------------------------------------------

// Only posts the request: the show engine runs the drop-down after the frame
// is drawn. READONLY does not stop it.
void mivu_handle_combo(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t /*mx*/, int32_t /*my*/,
                       int32_t b1, int32_t /*b2*/) {
  if (b1 == 1) mivu_post_popup(mivu_vals, MivuPopup::kDropDown, wdg.id_Str);
}

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"COMBO", mivu_draw_combo, mivu_handle_combo});

}  // namespace

// ---- drop-down -----------------------------------------------------------------

int32_t mivu_popup_combo(int32_t x, int32_t y, int32_t w, int32_t h, const RtStr& texts_Str) {
  RtArray<RtStr> vals_Str;
  const int32_t num = rt_str_split(texts_Str, vals_Str, "|");
  const int32_t tx = mivu_scrollbar_width();
  if (num == 0) return -1;

  Mivu_pushdialog(x, y, w, h);
  // The button ids, made once for the whole loop.
  RtArray<RtStr> ids;
  int64_t toth = 0;
  for (int32_t i = 0; i < num; ++i) {
    ids.append(RtStr("b") + i);
    Mivu_button(ids[i], vals_Str[i], rt_clamp_int(int64_t{w} - 8), 0);
    toth += rt_int(Mivu_get(ids[i], "HEIGHT") + 2);
  }
  if (toth > h) Mivu_set("", "WIDTH", rt_str_from_int(rt_clamp_int(int64_t{w} + tx)));
  if (toth + 4 < h) Mivu_set("", "HEIGHT", rt_str_from_int(rt_clamp_int(toth + 4)));

  // Set by the first press seen here: the release that opened the drop-down
  // has already happened and must not close it.
  int32_t down = 0;
  for (;;) {
    // Read before the pass: the state changes only at presentations, so the
    // pass sees the same, except that a colour item's picker runs inside it
    // and leaves the pointer up on its own buttons, outside this dialog.
    int32_t mx = 0;
    int32_t my = 0;
    int32_t left = 0;
    int32_t right = 0;
    rt_mouse_state(mx, my, left, right);
    Mvshow(0);
    if (left != 0) {
      down = 1;
    } else if (down != 0) {
      const int32_t dx = rt_int(Mivu_get("", "XPOS"));
      const int32_t dy = rt_int(Mivu_get("", "YPOS"));
      const int32_t dw = rt_int(Mivu_get("", "WIDTH"));
      const int32_t dh = rt_int(Mivu_get("", "HEIGHT"));
      if (rt_boxes_overlap(dx, dy, dw, dh, mx, my, 1, 1) == 0) {
        Mivu_popdialog();
        return -1;
      }
    }
    // The lowest clicked item wins.
    for (int32_t i = 0; i < num; ++i) {
      if (Mivu_get(ids[i], "CLICKED") != 0) {
        Mivu_popdialog();
        return i;
      }
    }
    rt_present_frame();
  }
}

// ---- the request ---------------------------------------------------------------

void mivu_dropdown_request(const RtStr& id_Str, MivuDropDownFn dropdown) {
  int32_t sw = 0;
  int32_t sh = 0;
  rt_screen_size(sw, sh);
  // The last layout's place: the list opens over the box itself.
  const int32_t wx = rt_int(Mivu_get(id_Str, "XPOS"));
  const int32_t wy = rt_int(Mivu_get(id_Str, "YPOS"));
  const int32_t ww = rt_int(Mivu_get(id_Str, "WIDTH"));
  const int32_t i =
      dropdown(std::min(sw - 16, wx), wy, ww, std::max(16, rt_clamp_int(int64_t{sh} - wy)),
               Mivu_get_Str(id_Str, "TEXT"));
  if (i >= 0) {
    Mivu_set(id_Str, "SELECT", rt_str_from_int(i));
    Mivu_set(id_Str, "CLICKED", "1");
  }
}

namespace {

[[maybe_unused]] const bool kRequestRegistered = mivu_register_popup(
    MivuPopup::kDropDown,
    [](const RtStr& id_Str) { mivu_dropdown_request(id_Str, mivu_popup_combo); });

}  // namespace
