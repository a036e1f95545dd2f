// The colour picker: a modal dialog with sliders for red, green, blue and
// brightness, a read-only number beside each and a preview of the colour.
#include "mivu_colorpicker.h"

#include <cstdint>

#include "mivu_button.h"
#include "mivu_dialogs_internal.h"
#include "mivu_internal.h"
#include "mivu_slider.h"
#include "mivu_textfield.h"
#include "mivu_widget.h"

namespace {

struct Picker {
  int32_t color = 0;
  double r = 0;
  double g = 0;
  double b = 0;
  double h = 0.5;
};

// One row: label, slider and its read-only number, then a line break.
void slider_row(const RtStr& caption, const RtStr& slider, const RtStr& field, double value,
                int32_t field_value, int32_t tx) {
  Mivu_widget("", caption, 0, 0);
  Mivu_slider(slider, value, 0, 0);
  Mivu_text(field, rt_str_from_int(field_value), 3 * tx, 0);
  Mivu_set(field, "READONLY", "1");
  Mivu_spacer(10000, 0);
}

// ---- recompute ---------------------------------------------------------------------
// The colour sliders give the components; the brightness slider's lower half
// darkens them, its upper half mixes them towards white. The sliders keep
// what the user set; only the colour and the numbers follow.

void recompute(Picker& p) {
  p.r = Mivu_get("sl_R", "TEXT");
  p.g = Mivu_get("sl_G", "TEXT");
  p.b = Mivu_get("sl_B", "TEXT");
  p.h = 2 * Mivu_get("sl_H", "TEXT");

  if (p.h <= 1) {
    p.r *= p.h;
    p.g *= p.h;
    p.b *= p.h;
  } else {
    p.h -= 1;
    for (double* v : {&p.r, &p.g, &p.b}) *v = rt_min_float(1, rt_max_float(0, *v + (1 - *v) * p.h));
  }

  // 255 for the colour, 255.01 for the numbers shown.
  p.color = (rt_int(p.r * 255) & 255) | ((rt_int(p.g * 255) & 255) << 8) |
            ((rt_int(p.b * 255) & 255) << 16);
  Mivu_set("tx_R", "TEXT", rt_str_from_int(rt_int(p.r * 255.01)));
  Mivu_set("tx_G", "TEXT", rt_str_from_int(rt_int(p.g * 255.01)));
  Mivu_set("tx_B", "TEXT", rt_str_from_int(rt_int(p.b * 255.01)));
  Mivu_set("tx_H", "TEXT", rt_str_from_int(rt_int(p.h * 100.0001)));
}

}  // namespace

int32_t Mivu_colorpicker(int32_t color) {
  const int32_t oldcolor = color;
  Picker p;
  p.color = color;
  p.r = (color & 0xFF) / 255.0;
  p.g = (color & 0xFF00) / 65280.0;
  p.b = (color & 0xFF0000) / 16711680.0;
  p.h = 0.5;

  int32_t tx = 0;
  int32_t ty = 0;
  rt_font_char_size(tx, ty);

  Mivu_pushdialog(0, 0, 240, 240);
  Mivu_set("", "MOVEABLE", "1");
  Mivu_set("", "TEXT", "Color Picker");

  Mivu_spacer(10000, 80);  // the preview's place
  slider_row("R", "sl_R", "tx_R", p.r, rt_int(p.r * 255.01), tx);
  slider_row("G", "sl_G", "tx_G", p.g, rt_int(p.g * 255.01), tx);
  slider_row("B", "sl_B", "tx_B", p.b, rt_int(p.b * 255.01), tx);
  slider_row("H", "sl_H", "tx_H", p.h, rt_int(p.h * 100.0001), tx);
  Mivu_frame("fr_center", "", 200);
  Mivu_button("bt_ok", "OK", 64, 32);
  Mivu_button("bt_cancel", "Cancel", 128, 32);
  Mivu_unframe();
  Mivu_set("fr_center", "ALIGN", "0");

  // The frame is presented before OK and Cancel are tested; the dialog then
  // closes without another frame.
  for (;;) {
    Mvshow(0);
    // A slider keeps CLICKED once dragged, so from then on every pass
    // recomputes.
    if (Mivu_get("sl_R", "CLICKED") != 0 || Mivu_get("sl_G", "CLICKED") != 0 ||
        Mivu_get("sl_B", "CLICKED") != 0 || Mivu_get("sl_H", "CLICKED") != 0) {
      recompute(p);
    }

    // In screen coordinates, following the dialog when it is dragged.
    const int32_t x = rt_int(Mivu_get("", "XPOS")) + 2 * tx;
    const int32_t y = rt_int(Mivu_get("", "YPOS")) + 2 * ty;
    rt_draw_rect(x, y, 128, 64, p.color);
    mivu_draw_border(x, y, 128, 64, 0);

    rt_present_frame();
    if (Mivu_get("bt_ok", "CLICKED") != 0) break;
    if (Mivu_get("bt_cancel", "CLICKED") != 0) {
      p.color = oldcolor;
      break;
    }
    rt_idle_until_input();
  }
  Mivu_popdialog();
  return p.color;
}

// ---- the request -----------------------------------------------------------------

void mivu_colour_request(const RtStr& id_Str, MivuColourPickerFn picker) {
  // At most 64 characters after "SPR_C".
  const int32_t old = rt_str_to_int(rt_str_mid(Mivu_get_Str(id_Str, "TEXT"), 5, 64));
  const int32_t col = picker(old);
  Mivu_set(id_Str, "TEXT", RtStr("SPR_C") + col);
  // Set even when the picker was cancelled.
  Mivu_set(id_Str, "CLICKED", "1");
}

namespace {

[[maybe_unused]] const bool kRequestRegistered =
    mivu_register_popup(MivuPopup::kColourPicker,
                        [](const RtStr& id_Str) { mivu_colour_request(id_Str, Mivu_colorpicker); });

}  // namespace
