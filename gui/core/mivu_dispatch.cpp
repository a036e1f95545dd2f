// The two dispatchers from a widget's TYPE word to its kind's routines; the
// label is drawn and handled here. Any word without an entry, "" included,
// goes to the application's user hooks.
#include <cstdint>

#include "mivu.h"
#include "mivu_internal.h"

void mivu_draw_widget(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t ytop) {
  const RtStr& t = wdg.type_Str;
  if (t == "SPACER") return;
  if (t == "WIDGET") {
    rt_set_alpha_mode(-0.7);
    mivu_layout_text(mivu_vals, wdg, 0, ytop, wdg.width, 1, 0);
    rt_set_alpha_mode(0);
    return;
  }
  if (t == "BUTTON") return mivu_draw_button(mivu_vals, wdg, ytop);
  if (t == "SLIDER") return mivu_draw_slider(mivu_vals, wdg, ytop);
  if (t == "RADIO") return mivu_draw_radio(mivu_vals, wdg, ytop);
  if (t == "CHECKBOX") return mivu_draw_checkbox(mivu_vals, wdg, ytop);
  if (t == "FILE") return mivu_draw_file(mivu_vals, wdg, ytop);
  if (t == "LIST") return mivu_draw_list(mivu_vals, wdg, ytop);
  if (t == "TEXT") return mivu_draw_text(mivu_vals, wdg, ytop);
  if (t == "TAB") return mivu_draw_tab(mivu_vals, wdg, ytop);
  // The layout draws a frame's border and caption itself.
  if (t == "FRAME" || t == "UNFRAME") return;
  if (t == "COMBO") return mivu_draw_combo(mivu_vals, wdg, ytop);
  mivu_draw_user(wdg.id_Str, wdg.width, wdg.height, ytop);
}

void mivu_handle_widget(MIVU_DLG& mivu_vals, MIVU_WDG& wdg, int32_t mx, int32_t my, int32_t b1,
                        int32_t b2) {
  // No kind ever sees an edge while the pointer is outside it.
  if (mx >= 0 && mx < wdg.width && my >= 0 && my < wdg.height) {
    wdg.hover = 1;
  } else {
    wdg.hover = 0;
    b1 = 0;
    b2 = 0;
  }

  const RtStr& t = wdg.type_Str;
  if (t == "WIDGET") {
    wdg.clicked = b1 == 1 ? 1 : 0;
    wdg.height = mivu_layout_text(mivu_vals, wdg, 0, 0, wdg.width, 0, 0);
    return;
  }
  if (t == "BUTTON") return mivu_handle_button(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "SLIDER") return mivu_handle_slider(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "RADIO") return mivu_handle_radio(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "CHECKBOX") return mivu_handle_checkbox(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "FILE") return mivu_handle_file(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "LIST") return mivu_handle_list(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "TEXT") return mivu_handle_text(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "TAB") return mivu_handle_tab(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "COMBO") return mivu_handle_combo(mivu_vals, wdg, mx, my, b1, b2);
  if (t == "SPACER" || t == "FRAME" || t == "UNFRAME") return;
  mivu_handle_user(wdg.id_Str, mx, my, b1, b2);
}
