// The slider: a groove with a pentagon knob dragged with the left button.
// The value lives in TEXT, so it is read and written like any property.
#include "mivu_slider.h"

#include <cmath>
#include <cstdint>

#include "mivu_internal.h"
#include "mivu_widget.h"
#include "mivu_widgets_internal.h"

// ---- creation ------------------------------------------------------------------

void Mivu_slider(const RtStr& id_Str, double value, int32_t width, int32_t height) {
  if (width == 0) width = 100;
  if (height == 0) height = 16;
  const RtStr id = mivu_widget_id(id_Str);
  Mivu_widget(id, "0", width, height);
  Mivu_set(id, "TYPE", "SLIDER");
  Mivu_set(id, "TEXT", rt_str_from_float(value));
}

// ---- drawing ---------------------------------------------------------------------

namespace {

void mivu_draw_slider(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  const bool hover = wdg.hover > 0;
  const int32_t groove = hover ? mivu_vals.col_hover_norm : mivu_vals.col_norm;
  const int64_t top = ytop;
  const int64_t half = wdg.height / 2;
  rt_draw_rect(0, rt_clamp_int(top + half), wdg.width, 3, groove);

  // Not clamped: a value outside the range is drawn where it falls and the
  // viewport clips it. An empty range has no position; its knob stays at the
  // left end.
  const double range = wdg.maxval - wdg.minval;
  const double v = rt_str_to_float(wdg.text_Str);
  double x = 6;
  if (range != 0) x = (static_cast<double>(wdg.width) - 12) * (v - wdg.minval) / range + 6;

  // Always in the highlight pair, bright at the point and the base centre.
  const int32_t c1 = mivu_vals.col_hover_bright;
  const int32_t c2 = mivu_vals.col_hover_norm;
  const double shoulder = static_cast<double>(rt_clamp_int(top + half + 1));
  const double base = static_cast<double>(rt_clamp_int(top + wdg.height - 2));
  rt_poly_begin(-1, RT_POLY_FAN);
  rt_poly_vertex(x, ytop, 0, 0, c1);
  rt_poly_vertex(x - 5, shoulder, 0, 0, c2);
  rt_poly_vertex(x - 5, base, 0, 0, c2);
  rt_poly_vertex(x, base, 0, 0, c1);
  rt_poly_vertex(x + 5, base, 0, 0, c2);
  rt_poly_vertex(x + 5, shoulder, 0, 0, c2);
  rt_poly_end();

  mivu_draw_border(0, ytop, wdg.width, wdg.height,
                   hover ? mivu_vals.col_hover_norm : mivu_vals.col_norm);
}

// ---- input -----------------------------------------------------------------------

void mivu_handle_slider(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                        int32_t /*b2*/) {
  if (wdg.readonly != 0) return;

  // Strict on all four sides: the leftmost column and the top row do not
  // take the focus although the dispatcher counts them inside.
  if (b1 == -1 && mx > 0 && mx < wdg.width && my > 0 && my < wdg.height)
    mivu_vals.focus_Str = wdg.id_Str;

  const bool focused = mivu_vals.focus_Str == wdg.id_Str;
  // The held button, read from the platform: the slider follows the pointer
  // wherever it is, also outside its box where the edges are masked. A
  // slider exactly 9 wide has no travel to map the pointer onto and keeps
  // its value.
  const double travel = static_cast<double>(wdg.width) - 9;
  if (focused && rt_mouse_axis(3) != 0 && travel != 0) {
    const double pos = rt_min_float(1, rt_max_float(0, (static_cast<double>(mx) - 5) / travel));
    double v = wdg.minval + (wdg.maxval - wdg.minval) * pos;
    if (wdg.step > 0) {
      // Whole steps from 0, truncated toward zero: a remaining fraction
      // counts from 0.6 of a step upward. Kept as a number, so a range of
      // more steps than an integer holds still snaps.
      const double steps = std::trunc(v / wdg.step + 0.4);
      v = steps * wdg.step;
      wdg.text_Str = rt_str_from_float(v);
    } else {
      wdg.text_Str = rt_format_number(0, 2, v);
    }
    wdg.clicked = 1;
  }

  if (b1 == 1 && mivu_vals.focus_Str == wdg.id_Str) mivu_vals.focus_Str = RtStr();
}

[[maybe_unused]] const bool kRegistered =
    mivu_register_kind({"SLIDER", mivu_draw_slider, mivu_handle_slider});

}  // namespace
